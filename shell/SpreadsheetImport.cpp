#include "shell/SpreadsheetImport.h"

#include "framework/Prompter.h"
#include "framework/WaitCursor.h"
#include "framework/WorkbookReader.h"
#include "shell/BaseDialog.h"
#include "shell/RefusedLines.h"
#include "shell/TextHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

namespace vlt {

namespace {

struct ImportVariant {
    int headerRows;      // rows skipped below the first used row
    int columnOffset;    // field k is read from sheet column k + 1 + columnOffset
    bool duplicateCheck; // rows whose account repeats a row of the list are skipped
    int rowLimit;
    QString limitMessage;
    bool ownRefusalMessage; // a refused row also gets the import's own line message
    int amountColumn;       // list columns; 0: the record has none
    int accountColumn;
    bool numberAccountRefused = false; // a number account arrives as "%.2f" for the page to refuse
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

// A number cell in the amount column as the amount's text: its value in whole fen with two
// decimals ("0.30"), when it is one. A spreadsheet keeps and shows at most 15 significant digits;
// what lies beyond them is the noise of binary fractions (0.1 + 0.2 is stored as
// 0.30000000000000004), so the value is read to 15 significant digits. Any other value (a part
// of a fen, a negative or an enormous number) gives its shortest exact text ("1234567.891"),
// which the page's amount check refuses, in its order and with its wording; never a rounded fen.
QString AmountCellText(double number) {
    if (std::isfinite(number) && number >= 0) {
        if (const std::optional<qint64> fen = AmountTextToFen(QString::number(number, 'g', 15)))
            return FenToAmountText(*fen);
    }
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

// A number cell in any other column (an account, a contract or identity number typed as a
// number): its digits when it is a whole number of at most 15 digits, which the spreadsheet
// holds exactly ("8001"). Nothing for a fraction or a longer number: the spreadsheet has already
// rounded those digits away, and no text of ours would be the number the clerk typed.
std::optional<QString> WholeNumberText(double number) {
    constexpr double kLargest = 999'999'999'999'999.0; // 15 digits
    if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) > kLargest)
        return std::nullopt;
    return QString::number(static_cast<qint64>(number));
}

// The cell as the text of field k; nothing when the cell cannot be imported as a field
// ("excel格式错误，..."): a date, a truth value, an error value, or a number that is no amount
// and no whole number.
std::optional<QString> FieldText(const SheetCellView& cell, int k, const ImportVariant& v) {
    switch (cell.kind) {
    case CellKind::Empty:
        return QString();
    case CellKind::Text:
        return cell.text.toString();
    case CellKind::Number:
        if (k + 1 == v.amountColumn)
            return AmountCellText(cell.number);
        if (k + 1 == v.accountColumn && v.numberAccountRefused)
            return QString::asprintf("%.2f", cell.number);
        return WholeNumberText(cell.number);
    default:
        return std::nullopt;
    }
}

// Whether the cell can be imported as field k (FieldText gives a text).
bool Importable(const SheetCellView& cell, int k, const ImportVariant& v) {
    return cell.kind == CellKind::Empty || cell.kind == CellKind::Text ||
           FieldText(cell, k, v).has_value();
}

int SheetColumn(int k, const ImportVariant& v) {
    return k + 1 + v.columnOffset;
}

// Whether a row that the layout skips as a title or header row holds a record after all (a
// sheet that begins with its header row, or with its first payee): an amount in the amount
// column and something in the account column. No title or header of a sheet has both.
bool HoldsRecord(const SheetContent& sheet, int row, const ImportVariant& v) {
    if (v.amountColumn <= 0 || v.accountColumn <= 0)
        return false;
    const SheetCellView account = sheet.CellView(row, SheetColumn(v.accountColumn - 1, v));
    const SheetCellView amount = sheet.CellView(row, SheetColumn(v.amountColumn - 1, v));
    const bool hasAccount = account.kind != CellKind::Empty &&
                            !(account.kind == CellKind::Text && TrimSpaces(account.text).isEmpty());
    const bool hasAmount = amount.kind == CellKind::Number ||
                           (amount.kind == CellKind::Text &&
                            AmountTextToFen(TrimSpaces(amount.text).toString()).has_value());
    return hasAccount && hasAmount;
}

// The sheet rows to import, in order: the data rows below the title and header rows, and any
// of those skipped rows that holds a record.
std::vector<int> RowsToImport(const SheetContent& sheet, const ImportVariant& v) {
    std::vector<int> rows;
    const int firstData = sheet.FirstRow() + v.headerRows;
    for (int row = std::max(1, sheet.FirstRow()); row < firstData && row <= sheet.LastRow();
         ++row) {
        if (HoldsRecord(sheet, row, v))
            rows.push_back(row);
    }
    for (int row = firstData; row <= sheet.LastRow(); ++row)
        rows.push_back(row);
    return rows;
}

// The workbook the clerk chooses; nothing when none is chosen, or what is chosen is no file.
std::optional<QString> ChosenWorkbook(CBaseDialog* page) {
    const std::optional<QString> path = Prompter::Instance().OpenFileName(
        page, FileDialogRequest{QStringLiteral("打开"), QString(),
                                QStringLiteral("Excel 工作簿(*.xls *.xlsx *.et)"), QString()});
    if (!path)
        return std::nullopt;
    // What is there but is not a regular file (a pipe, a device, a folder) could be read for
    // ever, and is refused as the text import refuses it, before a reader starts.
    if (const QFileInfo chosen(*path); chosen.exists() && !chosen.isFile()) {
        MessageBox(
            page,
            QStringLiteral("无法打开文件“%1”，导入失败。").arg(QDir::toNativeSeparators(*path)));
        return std::nullopt;
    }
    return path;
}

// The workbook's active sheet; nothing, with the clerk told why, when it cannot be read.
std::optional<WorkbookReadResult> ReadSheet(CBaseDialog* page, const QString& path) {
    WorkbookReadResult read = ReadActiveSheet(path);
    if (!read.Ok()) {
        MessageBox(page, ReadErrorMessage(read.error), QString(), Buttons::Ok, Icon::Warning);
        return std::nullopt;
    }
    return read;
}

// Whether every cell of the rows to import that a field is read from can be imported, checked
// before anything is stored, in the sheet's order; the first that cannot is told. A text cell
// is importable as it stands (an empty cell is not held).
bool CellsImportable(CBaseDialog* page, const SheetContent& sheet, const std::vector<int>& rows,
                     int fields, const ImportVariant& v) {
    const int firstColumn = SheetColumn(0, v);
    const int lastColumn = SheetColumn(fields - 1, v);
    const SheetEntry* entries = sheet.Entries();
    for (qsizetype i = 0; !sheet.HoldsTextsOnly() && i < sheet.CellCount(); ++i) {
        const SheetEntry& e = entries[i];
        const int row = int(e.row);
        const int col = int(e.col);
        if (CellKind(e.kind) == CellKind::Text || col < firstColumn || col > lastColumn ||
            !std::binary_search(rows.begin(), rows.end(), row))
            continue;
        if (!Importable(sheet.ViewOfEntry(e), col - firstColumn, v)) {
            MessageBox(page, QStringLiteral("excel格式错误，请将第%1行,第%2列单元格设置成文本格式")
                                 .arg(row)
                                 .arg(col));
            return false;
        }
    }
    return true;
}

// The record of a sheet row: the text of each field in record order, into *texts (which keep
// their room from row to row); a field without a cell is empty. False when the row holds no
// text (empty, or numbers only), which is not imported.
bool RowRecord(const SheetContent& sheet, int row, const ImportVariant& v,
               std::vector<QString>* texts) {
    // The row's cells are in column order: one pass puts each into its field.
    const std::span<const SheetEntry> cells = sheet.RowEntries(row);
    auto cell = cells.begin();
    const int firstColumn = SheetColumn(0, v);
    while (cell != cells.end() && int(cell->col) < firstColumn)
        ++cell;
    bool present = false;
    for (size_t k = 0; k < texts->size(); ++k) {
        QString& text = (*texts)[k];
        if (cell == cells.end() || int(cell->col) != firstColumn + int(k)) {
            AssignText(&text, QStringView());
            continue;
        }
        const SheetCellView view = sheet.ViewOfEntry(*cell++);
        if (view.kind == CellKind::Text) {
            AssignText(&text, view.text);
            present = present || !text.isEmpty();
        } else {
            text = FieldText(view, int(k), v).value_or(QString());
        }
    }
    return present;
}

int RunImport(CBaseDialog* page, CListCtrl* list, CListCtrl* mainList, QString* count,
              QString* total, const ImportVariant& v) {
    const std::optional<QString> path = ChosenWorkbook(page);
    if (!path)
        return -1;
    WaitCursor wait;
    const std::optional<WorkbookReadResult> read = ReadSheet(page, *path);
    if (!read)
        return -1;
    const SheetContent& sheet = read->sheet;
    const int fields = std::max(list->GetColumnCount(), 0);
    const std::vector<int> rows = RowsToImport(sheet, v);
    if (!CellsImportable(page, sheet, rows, fields, v))
        return -1;

    const bool intoSearchList = mainList && mainList != list;
    const int listRowsBefore = list->GetItemCount();
    const int room =
        std::max(0, v.rowLimit - (intoSearchList ? mainList->GetItemCount() : 0) - listRowsBefore);
    ImportedRows stored(page, list, std::min(int(rows.size()), room));
    auto rowsHeld = [&] {
        return intoSearchList ? mainList->GetItemCount() + stored.Count() - listRowsBefore
                              : stored.Count();
    };
    int rowsRead = 0;
    int rowsStored = 0;
    RefusedLines refused(page);
    std::vector<QString> texts(static_cast<size_t>(fields));
    // The field whose text repeats a row already stored, when it does, and the fields before it.
    const size_t accountField = size_t(v.accountColumn - 1);
    const bool duplicateCheck =
        v.duplicateCheck && v.accountColumn >= 1 && v.accountColumn <= fields;
    for (int row : rows) {
        if (!RowRecord(sheet, row, v, &texts))
            continue;
        // The fields are set in their order; a row that repeats one stored sets those before
        // its account only.
        const bool duplicate = duplicateCheck && stored.Holds(v.accountColumn, texts[accountField]);
        const size_t setting = duplicate ? accountField : texts.size();
        for (size_t k = 0; k < setting; ++k)
            page->SetField(int(k), texts[k]);
        if (duplicate) {
            ++rowsRead;
            stored.Flush();
            if (refused.Telling())
                MessageBox(page,
                           QStringLiteral("导入文件中第%1行内容重复，导入失败！").arg(row - 1));
            if (refused.Refused())
                continue;
            break;
        }
        if (rowsHeld() >= v.rowLimit) {
            stored.Flush();
            MessageBox(page, v.limitMessage);
            break;
        }
        ++rowsRead;
        // Checked and stored on its values, as a text line is: the controls show the fields
        // once, when the rows are in.
        if (!refused.RecordPasses(page, rowsRead)) {
            stored.Flush();
            if (v.ownRefusalMessage && refused.Telling())
                MessageBox(page,
                           QStringLiteral("导入文件中第%1行格式错误，导入失败！").arg(rowsRead));
            if (refused.Refused())
                continue;
            break;
        }
        if (stored.Store())
            ++rowsStored;
    }
    stored.Flush();
    page->ShowImportedRecord();

    list->SelectRow(0, false);
    list->setFocus();
    SumListColumn(v.amountColumn, total, list, count);
    QString summary =
        QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(rowsRead).arg(rowsStored);
    if (const QString refusedLine = refused.SummaryLine(); !refusedLine.isEmpty())
        summary += QStringLiteral("\r\n") + refusedLine;
    MessageBox(page, summary);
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
                QString* total, bool rowNumberInFirstColumn, int accountColumn, CListCtrl* mainList,
                bool numberAccountRefused) {
    const int offset = rowNumberInFirstColumn ? 1 : 0;
    return Import(page, list, mainList, count, total,
                  {2 - offset, offset, amountColumn == 0, 5000, kLimit5000, true, amountColumn,
                   accountColumn, numberAccountRefused});
}

int ImportPayrollExcel(CBaseDialog* page, CListCtrl* list, int accountColumn, QString* count,
                       QString* total, CListCtrl* mainList) {
    return Import(page, list, mainList, count, total,
                  {1, 1, false, 50000, QStringLiteral("笔数超限，最多支持50000笔录入，录入终止。"),
                   false, 6, accountColumn});
}

int ImportCollectionExcel(CBaseDialog* page, CListCtrl* list, int accountColumn, QString* count,
                          QString* total, CListCtrl* mainList) {
    return Import(page, list, mainList, count, total,
                  {1, 0, false, 5000, QStringLiteral("已超过代发工具上限五千条!导入终止"), false, 4,
                   accountColumn});
}

} // namespace vlt
