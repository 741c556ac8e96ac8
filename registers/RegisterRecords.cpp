/*
 * Reads a register text file line by line into rows of exactly fieldCount fields, and turns the
 * reason a read stopped early into an outcome for the clerk. ReadRegisterFile pulls each line with
 * ReadRecordLine, passes it through the optional filter, splits and sizes it with FieldsOfLine,
 * and stops at the first problem, keeping the stop kind and its line number. RegisterReadOutcome
 * then maps that stop to a failed Outcome. A missing file is an empty, complete read.
 */
#include "registers/RegisterRecords.h"

#include "framework/FileUtil.h"
#include "framework/ProgramDirectory.h"
#include "shell/TextHelpers.h"
#include "shell/TextRecords.h"

#include <QFile>

namespace vlt {

namespace {

// After an empty line: true when nothing but line ends follows, so that no record is left
// unread.
bool OnlyLineEndsFollow(QIODevice* file) {
    char buffer[4096];
    for (;;) {
        const qint64 n = file->read(buffer, sizeof buffer);
        // A read error (n < 0) gives false, so the file counts as having records after the empty
        // line.
        if (n <= 0)
            return n == 0;
        for (qint64 i = 0; i < n; ++i) {
            if (buffer[i] != '\r' && buffer[i] != '\n')
                return false;
        }
    }
}

// The line's fields under the rule, exactly fieldCount of them; false when the line does not
// meet the rule.
bool FieldsOfLine(const QString& line, int fieldCount, FieldRule rule, int olderFieldCount,
                  QStringList* fields) {
    *fields = SplitRecordFields(line);
    const qsizetype count = fields->size();
    // This older-layout case is checked before the rule. A line with exactly olderFieldCount
    // fields that ends in "|" is padded with empty fields up to fieldCount, whatever the rule.
    if (olderFieldCount > 0 && count == olderFieldCount && line.endsWith(QLatin1Char('|'))) {
        while (fields->size() < fieldCount)
            fields->append(QString());
        return true;
    }
    switch (rule) {
    case FieldRule::Exact:
        if (count != fieldCount)
            return false;
        break;
    case FieldRule::AtLeast:
        if (count < fieldCount)
            return false;
        break;
    case FieldRule::UpTo:
        // Text after the last "|" counts only when it stands where a field is still expected.
        if (count < fieldCount && !line.endsWith(QLatin1Char('|')))
            return false;
        break;
    }
    // AtLeast and UpTo can leave extra fields. They are cut here so that every row holds exactly
    // fieldCount fields.
    if (count > fieldCount)
        fields->erase(fields->begin() + fieldCount, fields->end());
    while (fields->size() < fieldCount)
        fields->append(QString());
    return true;
}

} // namespace

QString RegisterFilePath(const char* fileName) {
    return ProgramFile(QString::fromUtf8(fileName));
}

RegisterFileRead ReadRegisterFile(const QString& path, int fieldCount, FieldRule rule, int rowLimit,
                                  int olderFieldCount, const RegisterLineFilter& filter) {
    RegisterFileRead read;
    read.path = path;
    QFile file;
    if (!QFile::exists(path))
        return read;
    if (!OpenRegularFile(file, path, QIODevice::ReadOnly)) {
        read.stop = RegisterReadStop::Unreadable;
        read.stopLine = 1;
        return read;
    }
    for (int lineNo = 1;; ++lineNo) {
        QString line;
        const RecordLine got = ReadRecordLine(&file, &line);
        RegisterReadStop stop = RegisterReadStop::None;
        QStringList fields;
        if (got == RecordLine::End) {
            // The rest of the file is consumed here. Only trailing line ends, or a true end, make
            // the read complete.
            if (!file.atEnd() && !OnlyLineEndsFollow(&file))
                stop = RegisterReadStop::EmptyLine;
            else
                return read;
        } else if (got == RecordLine::ReadError) {
            stop = RegisterReadStop::Unreadable;
        } else if (got == RecordLine::Ok && filter && !filter(line)) {
            continue;
        } else if (got == RecordLine::Malformed ||
                   !FieldsOfLine(line, fieldCount, rule, olderFieldCount, &fields)) {
            stop = RegisterReadStop::BadLine;
        } else if (rowLimit > 0 && static_cast<int>(read.rows.size()) >= rowLimit) {
            stop = RegisterReadStop::RowLimit;
        }
        if (stop != RegisterReadStop::None) {
            read.stop = stop;
            read.stopLine = lineNo;
            return read;
        }
        read.rows.push_back(std::move(fields));
    }
}

Outcome RegisterReadOutcome(const RegisterFileRead& read) {
    QString message;
    switch (read.stop) {
    case RegisterReadStop::None:
        return {};
    case RegisterReadStop::BadLine:
        message = QStringLiteral("导入文件格式错误，导入失败！");
        break;
    case RegisterReadStop::RowLimit:
        message = QStringLiteral("已超过代发工具上限五千条!导入终止");
        break;
    case RegisterReadStop::EmptyLine:
    // These stops still give a failed outcome, but with an empty message.
    case RegisterReadStop::Unreadable:
        break;
    }
    return Outcome::Failed(message, read.path);
}

} // namespace vlt
