#pragma once
// Reads a workbook with openpyxl (Debian's python3-openpyxl for /usr/bin/python3): a check from
// outside that our workbooks are what a spreadsheet program sees.

#include <QJsonObject>
#include <QString>

namespace vlt::test {

// The workbook as openpyxl sees it:
//   "sheets": [names], "active": name of the active sheet,
//   "merged": ["A1:G1", ...] of the first sheet,
//   "columns": [{"min", "max", "format"}] column formats of the first sheet,
//   "cells": [{"row", "col", "value", "pytype", "dataType", "format", "align"}] of the first sheet,
//            every cell that has a value or a style,
//   "dimension": the used range the first sheet declares ("A1:I3").
// Fails the current test (and gives an empty object) when openpyxl cannot read the file.
QJsonObject ReadWithOpenpyxl(const QString& path);

// The value of the cell as openpyxl gives it (row and column 1-based), or a null value.
QJsonObject OpenpyxlCell(const QJsonObject& book, int row, int col);

} // namespace vlt::test
