#pragma once
// The two workbook formats behind ReadActiveSheet (internal to the framework).

#include "framework/WorkbookReader.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace vlt::workbook {

// Office Open XML (.xlsx): a zip archive of XML parts.
// With a sink, the sheet's cells are handed to it as they are read.
WorkbookReadResult ReadXlsx(const QString& path, const WorkbookLimits& limits,
                            SheetSink* sink = nullptr);
// Excel 97-2003 (.xls): BIFF records in a compound file, whose bytes are given.
WorkbookReadResult ReadXls(const QString& path, const QByteArray& file,
                           const WorkbookLimits& limits, SheetSink* sink = nullptr);
// What the .xls reader checks of the file before FreeXL reads it (the container, the records,
// the sheets and their size): a result without cells, or why the file is refused.
WorkbookReadResult CheckXls(const QByteArray& file, const WorkbookLimits& limits);

// Whether a number in this number format shows a date or a time (built-in format id, and the
// format code when the workbook defines one).
bool IsDateFormat(int formatId, const QString& formatCode);

// The reader process's answer as it is written: the cells of the sheet as the sheet hands them
// on (HandTo), then the result. Every cell's kind, text and number go exactly (numbers bit for
// bit), and a text many cells share goes once.
class AnswerWriter : public SheetSink {
public:
    // To a descriptor, or with -1 into Bytes().
    explicit AnswerWriter(int fd);
    void Take(const SheetEntry* cells, size_t count, const char16_t* texts, size_t units,
              quint64 expectedCells) override;
    // The end of the answer: the cells the result's sheet still holds, its error, detail and
    // name. False when anything of the answer could not be written whole.
    bool End(const WorkbookReadResult& result);
    const QByteArray& Bytes() const { return bytes_; }

    AnswerWriter(const AnswerWriter&) = delete;
    AnswerWriter& operator=(const AnswerWriter&) = delete;

private:
    // Writes the parts to the descriptor in one call where it takes them, or into Bytes().
    bool Put(std::initializer_list<std::pair<const void*, size_t>> parts);

    int fd_;
    QByteArray bytes_;
    bool begun_ = false;
    bool failed_ = false;
    quint64 cells_ = 0;
    quint64 units_ = 0;
};

// The whole answer for a read result.
QByteArray EncodeReadResult(const WorkbookReadResult& result);
// Takes an answer back from `fill`, which gives exactly the bytes asked for or false; the cells
// are taken in place as they come, then ordered and settled. False when the answer does not hold
// together, or holds more than maxCells cells.
bool ReadAnswer(const std::function<bool(void*, size_t)>& fill, qint64 maxCells,
                WorkbookReadResult* result);
// The same from bytes, which must hold one whole answer and nothing more.
bool DecodeReadResult(const QByteArray& bytes, qint64 maxCells, WorkbookReadResult* result);

// For tests only: the program that ReadActiveSheet starts in place of the reader, with the
// reader's command line and standard streams (empty: the reader itself).
void SetReaderStandInForTests(const QString& program);

// What the reader process gets on its command line and how it ends:
//   <program> <max file bytes> <max unpacked bytes> <max cells> <memory bytes> <cpu seconds> <path>
std::vector<std::string> ReaderArguments(const QByteArray& program, const WorkbookLimits& limits,
                                         const QString& path);
// What the reader does first in its main, before it opens the workbook: takes the limits and
// the path from that command line, and sets its limits on itself: its memory (the data it
// allocates, and its address space with room for its code and libraries; not under
// AddressSanitizer, whose own limits stand in), its processor time (SIGXCPU at the limit, SIGKILL
// a second later), no file written and no core. False, and no limit set, for a command line that
// is not the reader's.
bool BeginReader(int argc, char** argv, WorkbookLimits* limits, const char** path);
constexpr int kReaderAnswerFd = 3;        // the pipe the answer is written to
constexpr int kReaderExitOutOfMemory = 3; // an allocation failed
constexpr int kReaderExitUsage = 4;       // called with the wrong arguments

// Whether this build runs under AddressSanitizer, which reserves its shadow memory up front: the
// reader's address space cannot be limited there, and the sanitizer's own limits stand in.
#if defined(__SANITIZE_ADDRESS__)
#define VLT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VLT_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef VLT_ADDRESS_SANITIZER
#define VLT_ADDRESS_SANITIZER 0
#endif
constexpr bool kAddressSanitizer = VLT_ADDRESS_SANITIZER;

inline WorkbookReadResult Failure(WorkbookReadError error, const QString& detail) {
    WorkbookReadResult result;
    result.error = error;
    result.detail = detail;
    return result;
}

} // namespace vlt::workbook
