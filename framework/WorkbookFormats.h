#pragma once
// The two workbook formats behind ReadActiveSheet (internal to the framework).

#include "framework/WorkbookReader.h"

#include <QByteArray>
#include <QString>

namespace vlt::workbook {

// Office Open XML (.xlsx): a zip archive of XML parts.
WorkbookReadResult ReadXlsx(const QString& path, const WorkbookLimits& limits);
// Excel 97-2003 (.xls): BIFF records in a compound file, whose bytes are given.
WorkbookReadResult ReadXls(const QString& path, const QByteArray& file,
                           const WorkbookLimits& limits);
// What the .xls reader checks of the file before FreeXL reads it (the container, the records,
// the sheets and their size): a result without cells, or why the file is refused.
WorkbookReadResult CheckXls(const QByteArray& file, const WorkbookLimits& limits);

// Whether a number in this number format shows a date or a time (built-in format id, and the
// format code when the workbook defines one).
bool IsDateFormat(int formatId, const QString& formatCode);

// A read result as the reader process sends it and the caller takes it back: every cell's kind,
// text and number exactly (numbers bit for bit), the cells and the texts as the sheet holds them,
// so that a text many cells share is sent once.
QByteArray EncodeReadResult(const WorkbookReadResult& result);
// The same answer written to a descriptor, the cells and texts straight from the sheet; false
// when it cannot be written whole.
bool WriteReadResult(int fd, const WorkbookReadResult& result);
// False when the bytes are not a whole answer, or hold more than maxCells cells.
bool DecodeReadResult(const QByteArray& bytes, qint64 maxCells, WorkbookReadResult* result);

// What the reader process gets on its command line and how it ends.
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
