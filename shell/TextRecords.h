#pragma once
// Text record files: one record per line, every field followed by "|" (the last one too), lines
// ended by CR LF, no header, in the ANSI code page (GBK). Batch text files, text imports and the
// payee registers all use this format.

#include "framework/Controls.h"
#include "framework/Outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QIODevice;
class QWidget;

namespace vlt {

class CBaseDialog;
class StagedFileWriter;

// The longest record line the format allows, without its CR LF: in bytes and in characters.
constexpr int kRecordLineMaxBytes = 1023;
constexpr int kRecordLineMaxChars = 511;

// The file filter of the text dialogs.
inline const QString kTextFileFilter = QStringLiteral("Text Files (*.txt)");

// The save dialog of a text export, proposing `name` followed by today's date suffix. The chosen
// path gets ".txt" when it does not contain it; a file of that final name the dialog did not
// see is asked about before it is replaced (No shows the dialog again). Nothing when the clerk
// cancels.
std::optional<QString> ChooseTextExportPath(QWidget* owner, const QString& name);
// The file a text export writes: `name` itself without askFileName, else the save dialog's
// choice as above. Nothing when the clerk cancels.
std::optional<QString> TextExportPath(QWidget* owner, const QString& name, bool askFileName);

// Reads one line up to CR LF (neither is stored) or the end of the file. A CR not followed by LF
// and an LF alone belong to the line. At the end of the file the line is empty. With maxBytes
// (>= 0) a longer line is consumed whole but only its first maxBytes bytes are kept.
// Returns 0 after reading a line, 1 when the line was longer than maxBytes, -1 when the file or
// the line is missing or the file cannot be read.
int ReadCrLfLine(QIODevice* file, QByteArray* line, qsizetype maxBytes = -1);

enum class RecordLine {
    Ok,        // *line holds the decoded line
    End,       // an empty line or the end of the file: the records end here
    Malformed, // longer than the format allows, not valid GBK, or holding a CR, LF or NUL of its
               // own
    ReadError, // the file cannot be read
};
// Reads and decodes the next record line.
RecordLine ReadRecordLine(QIODevice* file, QString* line);

// Reads record lines one after another as ReadRecordLine does, line for line the same results,
// but takes the file in blocks and decodes all the whole lines of a block in one go: a file of
// many short lines is not decoded line by line. A block that does not decode whole is decoded a
// line at a time, so that only the line that is not GBK is malformed. The reader reads ahead of
// the line it gives: the file's position says nothing about where it stands.
class RecordLineReader {
public:
    explicit RecordLineReader(QIODevice* file, qsizetype blockBytes = 64 * 1024);
    RecordLine Next(QString* line);
    // The same as a view of the reader's own text, valid until the reader is used again.
    RecordLine Next(QStringView* line);
    // True when no byte of the file is left to read.
    bool AtEnd();
    // Reads the rest of the file, counting its lines that hold something.
    int CountNonEmptyLines();

private:
    // The next line's bytes, [*begin, *end) of bytes_, without its CR LF (kept up to the record
    // line's limit): 0 for a line, 1 for one longer than the limit, -1 when the file cannot be
    // read.
    int NextBytes(qsizetype* begin, qsizetype* end);
    // Appends the file's next block to bytes_, dropping what was read already.
    void Fill();

    QIODevice* file_;
    qsizetype blockBytes_;
    QByteArray bytes_;
    qsizetype pos_ = 0;  // where the next line begins in bytes_
    qsizetype scan_ = 0; // bytes_ holds no CR LF between pos_ and here
    bool atEof_ = false;
    bool failed_ = false;
    bool tooLong_ = false; // the line at pos_ was cut short, being longer than the limit
    bool blockDecoded_ = false;
    // The decoding of bytes_'s lines [decodedBegin_, decodedEnd_) when it went through whole;
    // text_ from textPos_ on holds the lines from pos_ on.
    QString text_;
    qsizetype textPos_ = 0;
    QString lineText_; // a line decoded on its own
    qsizetype decodedBegin_ = 0;
    qsizetype decodedEnd_ = 0;
};

// The fields of a decoded record line: the texts before each "|" (text after the last one is
// not a field).
QStringList SplitRecordFields(const QString& line);

// Passes the first fieldCount fields of the line to the page's SetField, numbered from 0 (from
// -1 with hasNumberField, so that the row-number field arrives as -1). False when the line has
// fewer than fieldCount separators (the fields before the missing one have been passed).
// With `field`, each field is put into that string, which an import keeps from line to line:
// once it has the room, a line is split without an allocation.
bool SplitLineIntoRow(QStringView line, CBaseDialog* page, int fieldCount, bool hasNumberField,
                      QString* field = nullptr);

// Why a record cannot be written.
struct RecordFault {
    enum Kind { None, Separator, LineBreak, Nul, NotAnsi, LineTooLong } kind = None;
    int row = -1;    // from 0
    int field = -1;  // from 0; -1 for the whole line
    QString badChar; // NotAnsi: the character the ANSI code page cannot hold
};
// Encodes rows of fields as record lines in GBK. Refuses (nothing, with *fault filled) a field
// holding "|", CR, LF or NUL, a character GBK cannot hold, and a line longer than the format
// allows.
std::optional<QByteArray> EncodeRecords(const std::vector<QStringList>& rows, RecordFault* fault);
// The same of list rows, each row's fields being its fieldCount cells from `firstField` on (empty
// past its last cell; every cell from there with -1); the fault's field is counted from it.
std::optional<QByteArray> EncodeRecords(const std::vector<ListModel::Row>& rows,
                                        qsizetype firstField, qsizetype fieldCount,
                                        RecordFault* fault);
// Appends one record line of the fields (each followed by "|", then CR LF) to *lines, under the
// rules of EncodeRecords. False, with *lines as it was, when the line cannot be written.
bool AppendRecordLine(QByteArray* lines, std::span<const QStringView> fields);
inline bool AppendRecordLine(QByteArray* lines, const QStringList& fields) {
    const std::vector<QStringView> views(fields.begin(), fields.end());
    return AppendRecordLine(lines, views);
}
// The message for a fault; fieldName names the field's column ("户名").
QString RecordFaultMessage(const RecordFault& fault, const QString& fieldName);

// Appends encoded record lines (each ended by CR LF) to a register file, which is created when
// missing: empty lines at its end are dropped and a last line without CR LF is ended first.
// The file is rewritten through a temporary file. Fails, naming the file, when it cannot be read
// or written (the file is then as it was).
Outcome AppendRecordLines(const QString& filePath, const QByteArray& lines);
// The same with the file's present content already read.
Outcome AppendRecordLines(const QString& filePath, QByteArray content, const QByteArray& lines);
// The lines of one append to a register file (as AppendRecordLines appends them) handed over in
// pieces as they are made, so that most of them are on the disk by the time the last is made.
// The file's own content and the first piece go to a staged file once the lines make a piece;
// each later piece follows; the staged file takes the file's place at Commit. Until then, and
// whenever a step fails, the file stays as it was: the outcome at Commit says what failed,
// with AppendRecordLines's messages.
class RecordLinesAppend {
public:
    static constexpr qsizetype kPieceBytes = 64 << 10;
    explicit RecordLinesAppend(const QString& filePath, qsizetype pieceBytes = kPieceBytes);
    ~RecordLinesAppend();
    RecordLinesAppend(const RecordLinesAppend&) = delete;
    RecordLinesAppend& operator=(const RecordLinesAppend&) = delete;
    // Writes the lines of *lines once they make a piece, and empties *lines (its room kept).
    void Offer(QByteArray* lines);
    // Appends the lines still held and puts the file in place.
    Outcome Commit(const QByteArray& lines);

private:
    QString path_;
    qsizetype pieceBytes_;
    std::unique_ptr<StagedFileWriter> writer_; // once a piece was written
    Outcome failure_;
};

// Appends the record (its fields each followed by "|") with CR LF to the register file unless
// a line of the file has the same key field, the account (field `keyField`, from 1; fails with
// "该账号信息已经存在" then).
// The file is created when missing; a last line without CR LF is ended first. A record that
// holds CR, LF or NUL, a character GBK cannot hold, or is longer than a record line may be is
// refused with a message; so is a file that cannot be read or written, the message naming the
// account and the file. An empty path or record fails without a message. Shows nothing.
Outcome AppendRegisterRecordIfNew(const QString& filePath, const QString& record, int keyField = 1);
// The same for a record given as its fields; a field that holds "|" is refused too.
Outcome AppendRegisterRecordIfNew(const QString& filePath, const QStringList& fields,
                                  int keyField = 1);

// Appends to *out field number fieldNumber (from 1) of every line whose field contains text.
// 0 when a field was collected, -1 for an empty path, -2 when the file cannot be opened or
// nothing matched.
int CollectRegisterField(const QString& filePath, const QString& text, int fieldNumber,
                         QStringList* out);
// Appends to *out all fields of the first line whose field number fieldNumber (from 1) equals
// text. 0 when the file was read (match or not), -1 for an empty path, -2 when it cannot be
// opened.
int ReadRegisterRecordByField(const QString& filePath, const QString& text, int fieldNumber,
                              QStringList* out);

} // namespace vlt
