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

// Whether a number in this number format shows a date or a time (built-in format id, and the
// format code when the workbook defines one).
bool IsDateFormat(int formatId, const QString& formatCode);

inline WorkbookReadResult Failure(WorkbookReadError error, const QString& detail) {
    WorkbookReadResult result;
    result.error = error;
    result.detail = detail;
    return result;
}

} // namespace vlt::workbook
