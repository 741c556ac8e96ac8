#pragma once
// Writes a workbook with openpyxl (Debian's python3-openpyxl for /usr/bin/python3), as a
// spreadsheet program saves what a clerk typed: numbers as numbers, texts as texts.

#include <QString>
#include <QStringList>
#include <vector>

namespace vlt::test {

// Writes one sheet, rows from row 1 on, cells from column A on. A cell given as "#" followed by
// a Python number literal is a number cell ("#8001", "#110101199001010011", "#0.1+0.2" for the
// sum as Python stores it), "#True" a truth value, "#date(2026, 12, 18)" a date as a spreadsheet
// program stores one (a number in a date format) and "#error('#N/A')" an error value; "" leaves
// the cell empty; any other text is a text cell.
// Fails the current test (and returns false) when openpyxl cannot write the file.
bool WriteWithOpenpyxl(const QString& path, const std::vector<QStringList>& rows);

} // namespace vlt::test
