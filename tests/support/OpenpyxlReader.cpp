/*
 * Reads a workbook by running an embedded script under /usr/bin/python3 that prints the workbook
 * as JSON, then parses that output; OpenpyxlCell looks a cell up in the result. A timeout, a
 * non-zero exit or output that is not a JSON object adds a test failure and gives an empty object.
 */
#include "support/OpenpyxlReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace vlt::test {

namespace {

// Lists only cells with a value or a style; default=str writes dates and other values JSON cannot
// hold as strings; a second, read-only load gives the declared dimension.
const char* const kScript = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
out = {"sheets": wb.sheetnames, "active": wb.active.title,
       "merged": sorted(str(r) for r in ws.merged_cells.ranges),
       "columns": [{"min": d.min, "max": d.max, "format": d.number_format}
                   for d in ws.column_dimensions.values()],
       "cells": []}
for row in ws.iter_rows():
    for c in row:
        if c.value is None and not c.has_style:
            continue
        out["cells"].append({"row": c.row, "col": c.column, "value": c.value,
                             "pytype": type(c.value).__name__, "dataType": c.data_type,
                             "format": c.number_format, "align": c.alignment.horizontal})
# The used range the file declares, which a reader that streams the sheet pads every row to.
ro = openpyxl.load_workbook(sys.argv[1], read_only=True)
out["dimension"] = ro.worksheets[0].calculate_dimension()
print(json.dumps(out, default=str))
)PY";

} // namespace

QJsonObject ReadWithOpenpyxl(const QString& path) {
    QProcess python;
    // The script goes in with -c, so the path arrives as sys.argv[1].
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(kScript), path});
    // Waits at most 120000 ms, two minutes.
    if (!python.waitForFinished(120000)) {
        ADD_FAILURE() << "openpyxl did not finish for " << path.toStdString();
        return {};
    }
    if (python.exitCode() != 0) {
        // A Python exception, such as a file openpyxl cannot parse, ends in a non-zero exit; its
        // traceback is on standard error.
        ADD_FAILURE() << "openpyxl could not read " << path.toStdString() << ": "
                      << python.readAllStandardError().toStdString();
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(python.readAllStandardOutput(), &parseError);
    if (!doc.isObject()) {
        ADD_FAILURE() << "openpyxl output is not JSON: " << parseError.errorString().toStdString();
        return {};
    }
    return doc.object();
}

QJsonObject OpenpyxlCell(const QJsonObject& book, int row, int col) {
    // Linear scan giving the first match; row and column count from 1, so (1, 1) is A1.
    for (const QJsonValue& cell : book.value(QStringLiteral("cells")).toArray()) {
        const QJsonObject c = cell.toObject();
        if (c.value(QStringLiteral("row")).toInt() == row &&
            c.value(QStringLiteral("col")).toInt() == col)
            return c;
    }
    // Also empty for a cell that has neither value nor style, since the script leaves it out.
    return {};
}

} // namespace vlt::test
