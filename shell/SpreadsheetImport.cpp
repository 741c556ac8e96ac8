#include "shell/SpreadsheetImport.h"

#include "framework/Prompter.h"
#include "framework/WorkbookReader.h"
#include "shell/BaseDialog.h"
#include "shell/TextHelpers.h"

namespace vlt {

namespace {

struct ImportVariant {
    int headerRows;   // rows skipped below the first used row
    int columnOffset; // field k is read from sheet column k + 1 + columnOffset
    int keyColumn;    // list column of the duplicate check; 0 for none
    int rowLimit;
    QString limitMessage;
    bool ownRefusalMessage; // a refused row also gets the import's own line message
    int amountColumn;
};

QString ReadErrorMessage(WorkbookReadError error) {
    switch (error) {
    case WorkbookReadError::CannotOpen:
        return QStringLiteral("无法打开Excel文件，请确认文件存在并且可以读取。");
    case WorkbookReadError::NotAWorkbook:
        return QStringLiteral("无法读取该文件：它不是Excel工作簿（.xlsx或.xls）。");
    case WorkbookReadError::EtNotXls:
        return QStringLiteral(
            "无法读取该.et文件：只能读取以Excel 97-2003格式（.xls）保存的.et文件，"
            "请在表格软件中另存为.xlsx或.xls后再导入。");
    case WorkbookReadError::Encrypted:
        return QStringLiteral("该Excel文件设有密码，无法读取，请取消密码后再导入。");
    case WorkbookReadError::TooLarge:
        return QStringLiteral("Excel文件过大，超出可导入的范围，导入终止。");
    // The reader process failed on the file: a crash or a limit.
    case WorkbookReadError::ReaderCrashed:
        return QStringLiteral("导入Excel文件失败：读取该文件时读取程序异常终止，文件可能已损坏。");
    case WorkbookReadError::ReaderOutOfMemory:
        return QStringLiteral(
            "导入Excel文件失败：读取该文件所需的内存超出了限制，文件可能已损坏或过大。");
    case WorkbookReadError::ReaderOutOfTime:
        return QStringLiteral(
            "导入Excel文件失败：读取该文件超出了时间限制，文件可能已损坏或过大。");
    case WorkbookReadError::ReaderMissing:
        return QStringLiteral(
            "导入Excel文件失败：无法启动工作簿读取程序（veltrane-workbook-reader），"
            "请重新安装本程序。");
    case WorkbookReadError::Damaged:
    case WorkbookReadError::None:
        break;
    }
    return QStringLiteral("Excel文件已损坏或内容无法识别，导入失败。");
}

// A cell as the field text the page receives: numbers with two decimals.
QString FieldText(const SheetCell& cell) {
    switch (cell.kind) {
    case CellKind::Text:
        return cell.text;
    case CellKind::Number:
        return QString::asprintf("%.2f", cell.number);
    default:
        return QString();
    }
}

bool Importable(CellKind kind) {
    return kind == CellKind::Text || kind == CellKind::Number || kind == CellKind::Empty;
}

int RunImport(CBaseDialog* page, CListCtrl* list, CListCtrl* mainList, QString* count,
              QString* total, const ImportVariant& v) {
    const std::optional<QString> path = Prompter::Instance().OpenFileName(
        page, FileDialogRequest{QStringLiteral("打开"), QString(),
                                QStringLiteral("Excel 工作簿(*.xls *.xlsx *.et)"), QString()});
    if (!path)
        return -1;
    const WorkbookReadResult read = ReadActiveSheet(*path);
    if (!read.Ok()) {
        MessageBox(page, ReadErrorMessage(read.error), QString(), Buttons::Ok, Icon::Warning);
        return -1;
    }
    const SheetContent& sheet = read.sheet;
    const int fields = list->GetColumnCount();
    const int firstRow = sheet.FirstRow() + v.headerRows;
    const int lastRow = sheet.LastRow();

    // Every cell to be read is checked before anything is stored.
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int k = 0; k < fields; ++k) {
            const int col = k + 1 + v.columnOffset;
            if (!Importable(sheet.Cell(row, col).kind)) {
                MessageBox(page,
                           QStringLiteral("excel格式错误，请将第%1行,第%2列单元格设置成文本格式")
                               .arg(row)
                               .arg(col));
                return -1;
            }
        }
    }

    const bool intoSearchList = mainList && mainList != list;
    const int listRowsBefore = list->GetItemCount();
    auto rowsHeld = [&] {
        return intoSearchList ? mainList->GetItemCount() + list->GetItemCount() - listRowsBefore
                              : list->GetItemCount();
    };
    int rowsRead = 0;
    int rowsStored = 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        QStringList texts;
        bool present = false;
        for (int k = 0; k < fields; ++k) {
            const SheetCell& cell = sheet.Cell(row, k + 1 + v.columnOffset);
            texts << FieldText(cell);
            present = present || (cell.kind == CellKind::Text && !cell.text.isEmpty());
        }
        if (!present)
            continue; // empty, or numbers only
        bool duplicate = false;
        for (int k = 0; k < fields && !duplicate; ++k) {
            if (v.keyColumn > 0 && k == v.keyColumn - 1) {
                for (int r = 0; r < list->GetItemCount() && !duplicate; ++r)
                    duplicate = list->GetItemText(r, v.keyColumn) == texts[k];
                if (duplicate)
                    break;
            }
            page->SetField(k, texts[k]);
        }
        if (duplicate) {
            ++rowsRead;
            MessageBox(page, QStringLiteral("导入文件中第%1行内容重复，导入失败！").arg(row - 1));
            continue;
        }
        if (rowsHeld() >= v.rowLimit) {
            MessageBox(page, v.limitMessage);
            break;
        }
        ++rowsRead;
        page->UpdateData(false);
        if (!page->ValidateRecord(rowsRead, true)) {
            if (v.ownRefusalMessage)
                MessageBox(page,
                           QStringLiteral("导入文件中第%1行格式错误，导入失败！").arg(rowsRead));
            continue;
        }
        const int before = list->GetItemCount();
        const int at = list->InsertItem(before, QString::number(NextRowNumber(list)));
        page->StoreRecordInRow(at);
        if (list->GetItemCount() > before)
            ++rowsStored;
    }

    list->SelectRow(0, false);
    list->setFocus();
    SumListColumn(v.amountColumn, total, list, count);
    MessageBox(
        page, QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(rowsRead).arg(rowsStored));
    return rowsStored;
}

// Runs an import; nothing escapes as an exception.
int Import(CBaseDialog* page, CListCtrl* list, CListCtrl* mainList, QString* count, QString* total,
           const ImportVariant& variant) {
    if (!page || !list)
        return -1;
    try {
        return RunImport(page, list, mainList, count, total, variant);
    } catch (const std::exception&) {
        MessageBox(page, QStringLiteral("导入Excel文件失败"), QString(), Buttons::Ok,
                   Icon::Warning);
        return -1;
    }
}

const QString kLimit5000 = QStringLiteral("笔数超限，最多支持5000笔录入，录入终止。");

} // namespace

int ImportExcel(CBaseDialog* page, CListCtrl* list, int amountColumn, QString* count,
                QString* total, bool rowNumberInFirstColumn, int keyColumn, CListCtrl* mainList) {
    const int offset = rowNumberInFirstColumn ? 1 : 0;
    return Import(page, list, mainList, count, total,
                  {2 - offset, offset, amountColumn == 0 ? keyColumn : 0, 5000, kLimit5000, true,
                   amountColumn});
}

int ImportPayrollExcel(CBaseDialog* page, CListCtrl* list, QString* count, QString* total,
                       CListCtrl* mainList) {
    return Import(
        page, list, mainList, count, total,
        {1, 1, 0, 50000, QStringLiteral("笔数超限，最多支持50000笔录入，录入终止。"), false, 6});
}

int ImportCollectionExcel(CBaseDialog* page, CListCtrl* list, QString* count, QString* total,
                          CListCtrl* mainList) {
    return Import(page, list, mainList, count, total,
                  {1, 0, 0, 5000, QStringLiteral("已超过代发工具上限五千条!导入终止"), false, 4});
}

} // namespace vlt
