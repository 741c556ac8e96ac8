#include "shell/BaseDialog.h"

// The shared text record export and imports.

#include "framework/FileUtil.h"
#include "framework/Prompter.h"
#include "framework/WaitCursor.h"
#include "shell/TextHelpers.h"
#include "shell/TextRecords.h"

#include <QFile>

namespace vlt {

namespace {

struct ImportRules {
    int rowLimit;
    QString limitMessage;
};

int ImportRecordFile(CBaseDialog* page, CListCtrl* list, const QString& fileName, int amountColumn,
                     QString* count, QString* total, bool lineHasNumberField,
                     const ImportRules& rules) {
    if (!list)
        return -2;
    QString path = fileName;
    if (path.isEmpty()) {
        std::optional<QString> chosen = Prompter::Instance().OpenFileName(
            page, FileDialogRequest{QStringLiteral("打开"), QString(), kTextFileFilter, QString()});
        if (!chosen)
            return -1;
        path = *chosen;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -2;
    WaitCursor wait;

    const int columns = list->GetColumnCount();
    const int fieldCount = lineHasNumberField ? columns : columns - 1;
    const QString formatError = QStringLiteral("导入文件格式错误，导入失败！");
    int lines = 0;
    int stored = 0;
    // A line that does not fit: with row numbers it is skipped, without them the import ends.
    auto badLine = [&](int lineNo) {
        if (lineHasNumberField) {
            MessageBox(page, QStringLiteral("导入文件中第%1行格式错误，导入失败！").arg(lineNo));
            return true;
        }
        MessageBox(page, formatError);
        return false;
    };
    for (;;) {
        QString line;
        const RecordLine got = ReadRecordLine(&file, &line);
        if (got == RecordLine::End)
            break;
        if (got == RecordLine::ReadError) {
            MessageBox(page, QStringLiteral("读取导入文件出错，导入终止。"));
            break;
        }
        ++lines;
        if (got == RecordLine::Malformed || CountBarFields(line) != fieldCount) {
            if (badLine(lines))
                continue;
            break;
        }
        if (list->GetItemCount() + page->RowsBesides(list) >= rules.rowLimit) {
            MessageBox(page, rules.limitMessage);
            break;
        }
        if (!SplitLineIntoRow(line, page, fieldCount, lineHasNumberField)) {
            if (badLine(lines))
                continue;
            break;
        }
        if (amountColumn != 0 && !page->ValidateRecord(lines, true))
            continue;
        ++stored;
        const int row =
            list->InsertItem(list->GetItemCount(), QString::number(NextRowNumber(list)));
        page->StoreRecordInRow(row);
    }
    file.close();

    if (amountColumn != 0) {
        SumListColumn(amountColumn, total, list, count);
        MessageBox(page,
                   QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(lines).arg(stored));
    } else if (count) {
        *count = QString::number(stored);
    }
    return stored;
}

} // namespace

bool CBaseDialog::ExportText(CListCtrl* list, const QString& name, bool askFileName) {
    if (!list)
        return false;
    const std::optional<QString> path = TextExportPath(this, name, askFileName);
    if (!path)
        return false;
    WaitCursor wait;

    // Every column but the row number, in column order.
    const int columns = list->GetColumnCount();
    std::vector<QStringList> rows;
    rows.reserve(static_cast<size_t>(list->GetItemCount()));
    for (int r = 0; r < list->GetItemCount(); ++r) {
        QStringList cells = list->GetRowTexts(r); // padded to the column count
        rows.push_back(cells.mid(1, columns - 1));
    }
    RecordFault fault;
    std::optional<QByteArray> bytes = EncodeRecords(rows, &fault);
    if (!bytes) {
        MessageBox(this, RecordFaultMessage(fault, list->GetColumnHeading(fault.field + 1)));
        return false;
    }
    return WriteFileAtomic(*path, *bytes);
}

int CBaseDialog::ImportText(CListCtrl* list, const QString& fileName, int amountColumn,
                            QString* count, QString* total, bool lineHasNumberField) {
    return ImportRecordFile(this, list, fileName, amountColumn, count, total, lineHasNumberField,
                            {5000, QStringLiteral("已超过代发工具上限五千条!导入终止")});
}

int CBaseDialog::ImportPayrollText(CListCtrl* list, const QString& fileName, int amountColumn,
                                   QString* count, QString* total, bool lineHasNumberField) {
    return ImportRecordFile(this, list, fileName, amountColumn, count, total, lineHasNumberField,
                            {50000, QStringLiteral("笔数超限，最多支持50000笔录入，录入终止。")});
}

} // namespace vlt
