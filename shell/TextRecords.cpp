#include "shell/TextRecords.h"

#include "framework/Codec.h"
#include "framework/FileUtil.h"
#include "shell/BaseDialog.h"
#include "shell/ExportPath.h"
#include "shell/TextHelpers.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <utility>

namespace vlt {

namespace {

// Register files are read whole before an append; far above any real register.
constexpr qint64 kMaxRegisterFileBytes = 256 * 1024 * 1024;

bool HoldsLineBreak(QStringView text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// A NUL would end the field for every reader that takes text as C strings.
bool HoldsNul(QStringView text) {
    return text.contains(QChar(u'\0'));
}

// Whether the text holds a "|", a CR, an LF or a NUL: looked at once for all four.
bool HoldsRecordStopper(QStringView text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return StopsRecordText(c.unicode()); });
}

// Field `field` (from 1) of a record: its text between the separators around it. The first
// field of a record without a "|" is the whole record; a field the record lacks is empty.
QString RecordField(const QString& record, int field) {
    return record.section(QLatin1Char('|'), field - 1, field - 1);
}

// A line that holds a CR, an LF or a NUL of its own is no record line.
bool HoldsLineBreakOrNulByte(QByteArrayView bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// The last check of a record line read whole: it decoded, and holds no more characters than a
// record line may.
RecordLine AcceptDecodedLine(std::optional<QString> text, QString* line) {
    if (!text || text->size() > kRecordLineMaxChars)
        return RecordLine::Malformed;
    *line = std::move(*text);
    return RecordLine::Ok;
}

// Where the first CR LF at or after `from` begins, or -1: found by its LF, which is searched
// for faster than the pair.
qsizetype IndexOfCrLf(const QByteArray& bytes, qsizetype from) {
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    for (qsizetype at = from + 1; at < size; ++at) {
        const void* lf = std::memchr(data + at, '\n', size_t(size - at));
        if (!lf)
            return -1;
        at = static_cast<const char*>(lf) - data;
        if (data[at - 1] == '\r')
            return at - 1;
    }
    return -1;
}
qsizetype IndexOfCrLf(const QString& text, qsizetype from) {
    for (qsizetype at = from + 1; at < text.size(); ++at) {
        at = text.indexOf(QLatin1Char('\n'), at);
        if (at < 0)
            return -1;
        if (text[at - 1] == QLatin1Char('\r'))
            return at - 1;
    }
    return -1;
}

} // namespace

std::optional<QString> ChooseTextExportPath(QWidget* owner, const QString& name) {
    return ChooseExportPath(owner, name + DateSuffix(QDateTime::currentDateTime()), kTextFileFilter,
                            QStringLiteral(".txt"), [](const QString& path) {
                                return path.contains(QLatin1String(".txt"));
                            });
}

std::optional<QString> TextExportPath(QWidget* owner, const QString& name, bool askFileName) {
    if (!askFileName)
        return name;
    return ChooseTextExportPath(owner, name);
}

int ReadCrLfLine(QIODevice* file, QByteArray* line, qsizetype maxBytes) {
    if (!file || !line)
        return -1;
    line->clear();
    // Bytes are kept up to the limit plus room for the CR LF, which is taken off at the end.
    const qsizetype keep = maxBytes < 0 ? -1 : maxBytes + 2;
    qsizetype seen = 0;
    char previous = 0; // the byte before the chunk being looked at
    bool endedByCrLf = false;
    qint64 window = 256;
    char buffer[4096];
    while (!endedByCrLf) {
        const qint64 n = file->peek(buffer, window);
        if (n < 0)
            return -1;
        if (n == 0)
            break; // the end of the file ends the line
        qint64 take = n;
        // Look for an LF that follows a CR: only that pair ends the line.
        for (const char* p = buffer; p < buffer + n;) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', buffer + n - p));
            if (!lf)
                break;
            const char before = lf == buffer ? previous : lf[-1];
            if (before == '\r') {
                take = lf - buffer + 1;
                endedByCrLf = true;
                break;
            }
            p = lf + 1;
        }
        if (keep < 0 || line->size() < keep)
            line->append(buffer, keep < 0 ? take : qMin<qint64>(take, keep - line->size()));
        seen += take;
        previous = buffer[take - 1];
        if (file->skip(take) != take)
            return -1;
        window = sizeof buffer;
    }
    qsizetype length = seen;
    if (endedByCrLf) {
        length -= 2;
        if (line->size() == seen)
            line->chop(2);
    }
    if (maxBytes >= 0 && length > maxBytes) {
        line->truncate(maxBytes);
        return 1;
    }
    return 0;
}

RecordLine ReadRecordLine(QIODevice* file, QString* line) {
    QByteArray bytes;
    const int read = ReadCrLfLine(file, &bytes, kRecordLineMaxBytes);
    if (read < 0)
        return RecordLine::ReadError;
    if (read > 0)
        return RecordLine::Malformed;
    if (bytes.isEmpty())
        return RecordLine::End;
    if (HoldsLineBreakOrNulByte(bytes))
        return RecordLine::Malformed;
    // Decoded before it is split: the second byte of a GBK character may be the byte of "|".
    return AcceptDecodedLine(FromAnsi(bytes), line);
}

RecordLineReader::RecordLineReader(QIODevice* file, qsizetype blockBytes)
    : file_(file), blockBytes_(std::max<qsizetype>(blockBytes, 16)) {
    bytes_.reserve(2 * blockBytes_ + kRecordLineMaxBytes);
}

void RecordLineReader::Fill() {
    if (!file_) {
        failed_ = true;
        return;
    }
    // Only called once no CR LF follows pos_: the decoded block has been given out whole.
    if (pos_ > 0) {
        // Moved to the front of the buffer, which keeps its room: no block allocates.
        const qsizetype rest = bytes_.size() - pos_;
        std::memmove(bytes_.data(), bytes_.constData() + pos_, size_t(rest));
        bytes_.truncate(rest);
        scan_ -= pos_;
        pos_ = 0;
        decodedBegin_ = decodedEnd_ = 0;
        blockDecoded_ = false;
        text_.truncate(0); // its room stays for the next block
        textPos_ = 0;
    }
    const qsizetype old = bytes_.size();
    bytes_.resize(old + blockBytes_);
    const qint64 n = file_->read(bytes_.data() + old, blockBytes_);
    bytes_.resize(old + std::max<qint64>(n, 0));
    if (n < 0)
        failed_ = true;
    else if (n == 0)
        atEof_ = true;
}

int RecordLineReader::NextBytes(qsizetype* begin, qsizetype* end) {
    for (;;) {
        const qsizetype crlf = IndexOfCrLf(bytes_, scan_);
        if (crlf >= 0) {
            *begin = pos_;
            *end = crlf;
            pos_ = scan_ = crlf + 2;
            const bool cut = std::exchange(tooLong_, false) || crlf - *begin > kRecordLineMaxBytes;
            return cut ? 1 : 0;
        }
        // The last byte may be the CR of a CR LF the next block completes.
        scan_ = std::max(pos_, bytes_.size() - 1);
        if (failed_)
            return -1;
        if (atEof_) {
            *begin = pos_;
            *end = pos_ = scan_ = bytes_.size();
            const bool cut = std::exchange(tooLong_, false) || *end - *begin > kRecordLineMaxBytes;
            return cut ? 1 : 0;
        }
        if (bytes_.size() - pos_ > kRecordLineMaxBytes + 1) {
            // Longer than any record line already: only where it ends is still looked for.
            tooLong_ = true;
            pos_ = scan_ = bytes_.size() - 1;
        }
        Fill();
    }
}

RecordLine RecordLineReader::Next(QString* line) {
    QStringView view;
    const RecordLine got = Next(&view);
    if (got == RecordLine::Ok)
        *line = view.toString();
    return got;
}

RecordLine RecordLineReader::Next(QStringView* line) {
    qsizetype begin = 0;
    qsizetype end = 0;
    const int read = NextBytes(&begin, &end);
    if (read < 0)
        return RecordLine::ReadError;
    const bool endedByCrLf = pos_ - end == 2;
    if (endedByCrLf && begin >= decodedEnd_) {
        // The lines from here to the block's last CR LF, decoded at once into the text kept
        // from block to block. GBK's second bytes are never CR or LF, so the decoded text breaks
        // into the same lines as the bytes.
        decodedBegin_ = begin;
        decodedEnd_ = bytes_.lastIndexOf("\r\n") + 2;
        blockDecoded_ =
            FromAnsiInto(QByteArrayView(bytes_.constData() + begin, decodedEnd_ - begin), &text_);
        textPos_ = 0;
    }
    std::optional<QStringView> text;
    if (endedByCrLf && blockDecoded_ && begin >= decodedBegin_ && pos_ <= decodedEnd_) {
        const qsizetype stop = IndexOfCrLf(text_, textPos_);
        if (stop >= 0) {
            text = QStringView(text_).sliced(textPos_, stop - textPos_);
            textPos_ = stop + 2;
        }
    }
    if (read > 0)
        return RecordLine::Malformed;
    if (begin == end)
        return RecordLine::End;
    const QByteArrayView bytes(bytes_.constData() + begin, end - begin);
    if (HoldsLineBreakOrNulByte(bytes))
        return RecordLine::Malformed;
    if (!text) {
        // A block that did not decode whole, or the last line.
        if (!FromAnsiInto(bytes, &lineText_))
            return RecordLine::Malformed;
        text = lineText_;
    }
    if (text->size() > kRecordLineMaxChars)
        return RecordLine::Malformed;
    *line = *text;
    return RecordLine::Ok;
}

bool RecordLineReader::AtEnd() {
    while (pos_ >= bytes_.size() && !atEof_ && !failed_)
        Fill();
    return pos_ >= bytes_.size();
}

int RecordLineReader::CountNonEmptyLines() {
    // The lines are not decoded; a later Next decodes afresh from where this stops.
    decodedBegin_ = decodedEnd_ = 0;
    blockDecoded_ = false;
    int count = 0;
    while (!AtEnd()) {
        qsizetype begin = 0;
        qsizetype end = 0;
        const int read = NextBytes(&begin, &end);
        if (read < 0)
            break;
        if (read > 0 || end > begin)
            ++count;
    }
    return count;
}

QStringList SplitRecordFields(const QString& line) {
    QStringList fields = line.split(QLatin1Char('|'));
    fields.removeLast(); // the text after the last "|" (or the whole line without one)
    return fields;
}

bool SplitLineIntoRow(QStringView line, CBaseDialog* page, int fieldCount, bool hasNumberField,
                      QString* field) {
    if (!page)
        return false;
    QString own;
    QString& text = field ? *field : own;
    qsizetype from = 0;
    for (int i = 0; i < fieldCount; ++i) {
        const qsizetype bar = line.indexOf(QLatin1Char('|'), from);
        if (bar < 0)
            return false;
        AssignText(&text, line.sliced(from, bar - from));
        page->SetField(hasNumberField ? i - 1 : i, text);
        from = bar + 1;
    }
    return true;
}

bool AppendRecordLine(QByteArray* lines, std::span<const QStringView> fields) {
    const qsizetype start = lines->size();
    // Room for the whole line at once: two bytes a character.
    qsizetype chars = 0;
    for (const QStringView field : fields)
        chars += field.size() + 1;
    if (chars > kRecordLineMaxChars)
        return false;
    lines->resize(start + 2 * chars + 2);
    char* p = lines->data() + start;
    for (const QStringView field : fields) {
        const qsizetype written = HoldsRecordStopper(field) ? -1 : WriteAnsi(field, p);
        if (written < 0) {
            lines->truncate(start);
            return false;
        }
        p += written;
        *p++ = '|';
    }
    const qsizetype at = p - lines->constData();
    if (at - start > kRecordLineMaxBytes) {
        lines->truncate(start);
        return false;
    }
    *p++ = '\r';
    *p = '\n';
    lines->truncate(at + 2);
    return true;
}

namespace {

// The fields of a row to encode: a list of texts, or a list row from its field `first` on.
struct ListFields {
    const QStringList& fields;
    qsizetype Size() const { return fields.size(); }
    QStringView At(qsizetype f) const { return fields.at(f); }
};
struct RowFields {
    const ListModel::Row& row;
    qsizetype first;
    qsizetype count; // -1: every cell from `first` on
    qsizetype Size() const {
        return count >= 0 ? count : std::max<qsizetype>(row.Size() - first, 0);
    }
    QStringView At(qsizetype f) const { return row.Cell(first + f); }
};

// EncodeRecords of `count` rows, the fields of row r being fieldsOf(r).
template <class FieldsOf>
std::optional<QByteArray> EncodeRowsOf(size_t count, FieldsOf fieldsOf, RecordFault* fault) {
    RecordFault found;
    QString text;
    qsizetype size = 0;
    for (size_t r = 0; r < count; ++r) {
        const auto fields = fieldsOf(r);
        for (qsizetype f = 0; f < fields.Size(); ++f)
            size += fields.At(f).size() + 1;
        size += 2;
    }
    text.reserve(size);
    for (size_t r = 0; r < count && found.kind == RecordFault::None; ++r) {
        const qsizetype lineStart = text.size();
        const auto fields = fieldsOf(r);
        for (qsizetype f = 0; f < fields.Size(); ++f) {
            const QStringView field = fields.At(f);
            if (field.contains(QLatin1Char('|'))) {
                found = {RecordFault::Separator, static_cast<int>(r), static_cast<int>(f), {}};
                break;
            }
            if (HoldsLineBreak(field)) {
                found = {RecordFault::LineBreak, static_cast<int>(r), static_cast<int>(f), {}};
                break;
            }
            if (HoldsNul(field)) {
                found = {RecordFault::Nul, static_cast<int>(r), static_cast<int>(f), {}};
                break;
            }
            text += field;
            text += QLatin1Char('|');
        }
        if (found.kind == RecordFault::None && text.size() - lineStart > kRecordLineMaxChars)
            found = {RecordFault::LineTooLong, static_cast<int>(r), -1, {}};
        text += QLatin1String("\r\n");
    }
    std::optional<QByteArray> bytes;
    if (found.kind == RecordFault::None) {
        QString bad;
        bytes = ToAnsi(text, &bad);
        if (!bytes) {
            // Find where the character stands, for the message.
            found = {RecordFault::NotAnsi, -1, -1, bad};
            for (size_t r = 0; r < count && found.row < 0; ++r) {
                const auto fields = fieldsOf(r);
                for (qsizetype f = 0; f < fields.Size(); ++f) {
                    if (fields.At(f).contains(bad)) {
                        found.row = static_cast<int>(r);
                        found.field = static_cast<int>(f);
                        break;
                    }
                }
            }
        } else {
            // GBK's second bytes are never CR or LF, so the lines can be measured in bytes.
            qsizetype start = 0;
            for (int r = 0; start < bytes->size(); ++r) {
                const qsizetype end = bytes->indexOf("\r\n", start);
                if (end - start > kRecordLineMaxBytes) {
                    found = {RecordFault::LineTooLong, r, -1, {}};
                    bytes.reset();
                    break;
                }
                start = end + 2;
            }
        }
    }
    if (fault)
        *fault = found;
    return bytes;
}

} // namespace

std::optional<QByteArray> EncodeRecords(const std::vector<QStringList>& rows, RecordFault* fault) {
    return EncodeRowsOf(
        rows.size(), [&](size_t r) { return ListFields{rows[r]}; }, fault);
}

std::optional<QByteArray> EncodeRecords(const std::vector<ListModel::Row>& rows,
                                        qsizetype firstField, qsizetype fieldCount,
                                        RecordFault* fault) {
    return EncodeRowsOf(
        rows.size(),
        [&](size_t r) {
            return RowFields{rows[r], firstField, fieldCount};
        },
        fault);
}

QString RecordFaultMessage(const RecordFault& fault, const QString& fieldName) {
    const QString where = fault.field < 0
                              ? QStringLiteral("第%1行").arg(fault.row + 1)
                              : QStringLiteral("第%1行“%2”").arg(fault.row + 1).arg(fieldName);
    switch (fault.kind) {
    case RecordFault::None:
        return QString();
    case RecordFault::Separator:
        return where + QStringLiteral("中含有分隔符“|”，无法写入文本文件，请修改后再试。");
    case RecordFault::LineBreak:
        return where + QStringLiteral("中含有换行符，无法写入文本文件，请修改后再试。");
    case RecordFault::Nul:
        return where + QStringLiteral("中含有空字符，无法写入文本文件，请修改后再试。");
    case RecordFault::NotAnsi:
        return where +
               QStringLiteral("中的字符“%1”无法保存到文本文件，请修改后再试。").arg(fault.badChar);
    case RecordFault::LineTooLong:
        return where + QStringLiteral("内容过长（每行最多%1个字节、%2个字符），无法写入文本文件，"
                                      "请修改后再试。")
                           .arg(kRecordLineMaxBytes)
                           .arg(kRecordLineMaxChars);
    }
    return QString();
}

namespace {

QString RegisterFileLabel(const QString& filePath) {
    return QFileInfo(filePath).fileName();
}

Outcome CannotRead(const QString& filePath) {
    return Outcome::Failed(
        QStringLiteral("名册文件“%1”无法读取。").arg(RegisterFileLabel(filePath)), filePath);
}

// Reads a register file whole before an append; a missing file is an empty one.
Outcome ReadForAppend(const QString& filePath, QByteArray& content) {
    content.clear();
    if (QFile::exists(filePath) && !ReadWholeFile(filePath, content, kMaxRegisterFileBytes))
        return CannotRead(filePath);
    return {};
}

// A register's content made ready for new lines after it: empty lines at the end would hide the
// new records from every reader, so they go, and a last line without CR LF is ended so that two
// records are never glued together.
void EndForAppend(QByteArray* content) {
    while (content->endsWith("\r\n\r\n"))
        content->chop(2);
    if (*content == "\r\n")
        content->clear();
    if (!content->isEmpty() && !content->endsWith("\r\n"))
        *content += "\r\n";
}

Outcome CannotWrite(const QString& filePath) {
    return Outcome::Failed(
        QStringLiteral("名册文件“%1”无法写入。").arg(RegisterFileLabel(filePath)), filePath);
}

} // namespace

Outcome AppendRecordLines(const QString& filePath, QByteArray content, const QByteArray& lines) {
    EndForAppend(&content);
    if (content.isEmpty())
        content = lines; // a new register: the lines as they are, not copied
    else
        content += lines;
    if (!WriteFileAtomic(filePath, content))
        return CannotWrite(filePath);
    return {};
}

RecordLinesAppend::RecordLinesAppend(const QString& filePath, qsizetype pieceBytes)
    : path_(filePath), pieceBytes_(std::max<qsizetype>(pieceBytes, 1)) {}

RecordLinesAppend::~RecordLinesAppend() = default;

void RecordLinesAppend::Offer(QByteArray* lines) {
    if (lines->size() < pieceBytes_ || !failure_.Ok())
        return;
    if (!writer_) {
        // The register as it stands, read once, goes first.
        QByteArray content;
        if (failure_ = ReadForAppend(path_, content); !failure_.Ok())
            return;
        EndForAppend(&content);
        writer_ = std::make_unique<StagedFileWriter>();
        if (!writer_->Open(path_) || !writer_->Write(content)) {
            failure_ = CannotWrite(path_);
            return;
        }
    }
    if (!writer_->Write(*lines))
        failure_ = CannotWrite(path_);
    lines->truncate(0); // its room kept for the next piece
}

Outcome RecordLinesAppend::Commit(const QByteArray& lines) {
    if (!failure_.Ok())
        return failure_;
    if (!writer_)
        return AppendRecordLines(path_, lines);
    if (!writer_->Write(lines) || !writer_->Commit())
        return CannotWrite(path_);
    return {};
}

Outcome AppendRecordLines(const QString& filePath, const QByteArray& lines) {
    QByteArray content;
    if (Outcome read = ReadForAppend(filePath, content); !read)
        return read;
    return AppendRecordLines(filePath, std::move(content), lines);
}

Outcome AppendRegisterRecordIfNew(const QString& filePath, const QString& record, int keyField) {
    if (filePath.isEmpty() || record.isEmpty())
        return Outcome::Failed(QString(), filePath);
    // The record must stay one line, of a length the readers take.
    RecordFault fault;
    std::optional<QByteArray> line;
    if (HoldsLineBreak(record)) {
        fault.kind = RecordFault::LineBreak;
    } else if (HoldsNul(record)) {
        fault.kind = RecordFault::Nul;
    } else {
        QString bad;
        line = ToAnsi(record, &bad);
        if (!line)
            fault = {RecordFault::NotAnsi, 0, -1, bad};
        else if (line->size() > kRecordLineMaxBytes || record.size() > kRecordLineMaxChars)
            fault.kind = RecordFault::LineTooLong;
    }
    switch (fault.kind) {
    case RecordFault::None:
    case RecordFault::Separator:
        break;
    case RecordFault::LineBreak:
        return Outcome::Failed(QStringLiteral("名册记录中含有换行符，无法写入名册文件。"),
                               filePath);
    case RecordFault::Nul:
        return Outcome::Failed(QStringLiteral("名册记录中含有空字符，无法写入名册文件。"),
                               filePath);
    case RecordFault::NotAnsi:
        return Outcome::Failed(
            QStringLiteral("名册记录中的字符“%1”无法保存到名册文件。").arg(fault.badChar),
            filePath);
    case RecordFault::LineTooLong:
        return Outcome::Failed(QStringLiteral("名册记录过长，无法写入名册文件。"), filePath);
    }

    const QString key = RecordField(record, keyField);
    // What was not saved, put before the reason when the file cannot be read or written.
    const QString notSaved = QStringLiteral("账号“%1”未能添加到名册：").arg(key);
    QByteArray content;
    if (Outcome read = ReadForAppend(filePath, content); !read)
        return Outcome::Failed(notSaved + read.message, filePath);
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    for (;;) {
        QByteArray bytes;
        if (ReadCrLfLine(&buffer, &bytes) < 0 || bytes.isEmpty())
            break;
        if (RecordField(FromAnsiLossy(bytes), keyField) == key)
            return Outcome::Failed(QStringLiteral("该账号信息已经存在"), filePath);
    }
    buffer.close();
    if (Outcome written = AppendRecordLines(filePath, std::move(content), *line + "\r\n"); !written)
        return Outcome::Failed(notSaved + written.message, filePath);
    return {};
}

Outcome AppendRegisterRecordIfNew(const QString& filePath, const QStringList& fields,
                                  int keyField) {
    for (const QString& field : fields) {
        if (field.contains(QLatin1Char('|'))) {
            return Outcome::Failed(QStringLiteral("名册记录中含有分隔符“|”，无法写入名册文件。"),
                                   filePath);
        }
    }
    QString record;
    for (const QString& field : fields)
        record += field + QLatin1Char('|');
    return AppendRegisterRecordIfNew(filePath, record, keyField);
}

namespace {

// Runs `visit` on the fields of every record line of the file up to the first empty line, until
// it answers false. Lines that are not well-formed records are passed over. False when the
// file cannot be opened.
template <class Visit> bool ForEachRecord(const QString& filePath, Visit visit) {
    QFile file;
    if (!OpenRegularFile(file, filePath, QIODevice::ReadOnly))
        return false;
    RecordLineReader reader(&file);
    for (;;) {
        QString line;
        const RecordLine got = reader.Next(&line);
        if (got == RecordLine::End || got == RecordLine::ReadError)
            break;
        if (got == RecordLine::Malformed)
            continue;
        if (!visit(SplitRecordFields(line)))
            break;
    }
    return true;
}

} // namespace

int CollectRegisterField(const QString& filePath, const QString& text, int fieldNumber,
                         QStringList* out) {
    if (filePath.isEmpty())
        return -1;
    bool collected = false;
    const bool opened = ForEachRecord(filePath, [&](const QStringList& fields) {
        if (fieldNumber >= 1 && fieldNumber <= fields.size() &&
            fields.at(fieldNumber - 1).contains(text)) {
            if (out)
                out->append(fields.at(fieldNumber - 1));
            collected = true;
        }
        return true;
    });
    return opened && collected ? 0 : -2;
}

int ReadRegisterRecordByField(const QString& filePath, const QString& text, int fieldNumber,
                              QStringList* out) {
    if (filePath.isEmpty())
        return -1;
    const bool opened = ForEachRecord(filePath, [&](const QStringList& fields) {
        if (fieldNumber >= 1 && fieldNumber <= fields.size() &&
            fields.at(fieldNumber - 1) == text) {
            if (out)
                out->append(fields);
            return false;
        }
        return true;
    });
    return opened ? 0 : -2;
}

} // namespace vlt
