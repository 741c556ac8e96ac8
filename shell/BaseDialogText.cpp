#include "shell/BaseDialog.h"

// The shared text record export and imports.

#include "framework/FileUtil.h"
#include "framework/Prompter.h"
#include "framework/WaitCursor.h"
#include "shell/RefusedLines.h"
#include "shell/TextHelpers.h"
#include "shell/TextRecords.h"

#include <QDir>
#include <QFile>
#include <algorithm>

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
    QFile file;
    // The reader takes the file in blocks of its own: no second buffer between. What is not a
    // regular file (a device, a pipe, a folder) could be read for ever, and is not opened.
    if (!OpenRegularFile(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        // A file the clerk chose is named; a caller's own file stays silent.
        if (fileName.isEmpty())
            MessageBox(
                page,
                QStringLiteral("无法打开文件“%1”，导入失败。").arg(QDir::toNativeSeparators(path)));
        return -2;
    }
    WaitCursor wait;

    const int columns = list->GetColumnCount();
    const int fieldCount = lineHasNumberField ? columns : columns - 1;
    const QString formatError = QStringLiteral("导入文件格式错误，导入失败！");
    int lines = 0;
    int stored = 0;
    int emptyLine = 0; // the empty line that ended the records while lines followed it
    int unread = 0;    // the non-empty lines after it
    // No line is shorter than its bars and CR LF, and no more rows are taken than the limit.
    const qint64 mostLines = file.size() / std::max(fieldCount + 2, 1) + 1;
    const int room = std::max(0, rules.rowLimit - list->GetItemCount());
    const int expected = int(std::min<qint64>(mostLines, room));
    // The rows are in the list before any message of the import shows.
    ImportedRows rows(page, list, expected);
    auto flush = [&] { rows.Flush(); };
    RefusedLines refused(page);
    auto goOnAfterRefused = [&] {
        flush();
        return refused.Refused();
    };
    // A line that does not fit: with row numbers it is skipped, without them the import ends.
    // False when the import is to end.
    auto badLine = [&](int lineNo) {
        flush();
        if (lineHasNumberField) {
            if (refused.Telling())
                MessageBox(page,
                           QStringLiteral("导入文件中第%1行格式错误，导入失败！").arg(lineNo));
            return goOnAfterRefused();
        }
        MessageBox(page, formatError);
        return false;
    };
    RecordLineReader reader(&file);
    QString field; // each field of each line in turn, in the room it keeps
    for (;;) {
        QStringView line;
        const RecordLine got = reader.Next(&line);
        if (got == RecordLine::End) {
            // The records end at the first empty line; what follows it is counted, not read.
            if (!reader.AtEnd()) {
                unread = reader.CountNonEmptyLines();
                if (unread > 0)
                    emptyLine = lines + 1;
            }
            break;
        }
        if (got == RecordLine::ReadError) {
            flush();
            MessageBox(page, QStringLiteral("读取导入文件出错，导入终止。"));
            break;
        }
        ++lines;
        if (got == RecordLine::Malformed || CountBarFields(line) != fieldCount) {
            if (badLine(lines))
                continue;
            break;
        }
        if (rows.Count() + page->RowsBesides(list) >= rules.rowLimit) {
            flush();
            MessageBox(page, rules.limitMessage);
            break;
        }
        if (!SplitLineIntoRow(line, page, fieldCount, lineHasNumberField, &field)) {
            if (badLine(lines))
                continue;
            break;
        }
        if (amountColumn != 0 && !refused.RecordPasses(page, lines)) {
            if (goOnAfterRefused())
                continue;
            break;
        }
        ++stored;
        rows.Store();
    }
    flush();
    file.close();

    const QString refusedLine = refused.SummaryLine();
    if (amountColumn != 0) {
        SumListColumn(amountColumn, total, list, count);
        QString summary =
            QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(lines).arg(stored);
        if (emptyLine > 0)
            summary += QStringLiteral("\r\n文件第%1行为空行，读取到此结束，其后%2行未导入")
                           .arg(emptyLine)
                           .arg(unread);
        if (!refusedLine.isEmpty())
            summary += QStringLiteral("\r\n") + refusedLine;
        MessageBox(page, summary);
    } else {
        if (count)
            *count = QString::number(stored);
        if (!refusedLine.isEmpty())
            MessageBox(page, refusedLine);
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
    RecordFault fault;
    std::optional<QByteArray> bytes = EncodeRecords(list->Model()->rows, 1, columns - 1, &fault);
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
