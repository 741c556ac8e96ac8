#pragma once
// Writes a new workbook (.xlsx) with one sheet of texts.
//
// Every cell carries the built-in text format "@" (the whole sheet through its column format and
// each written cell through its own), and every value is written as a string, never as a number
// or a formula, so that account numbers, amounts and codes keep their exact text. The sheet's
// dimension is its used range. Rows are streamed to disk as they are written: memory does not
// grow with the number of rows.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vlt {

struct WorkbookSheet {
    QString name;
    // A title in row 1, merged over columns 1 to titleColumns and centred; no title row when the
    // title is empty.
    QString title;
    int titleColumns = 0;
    // The rows below the title (from row 1 when there is none), each written from column 1.
    // Empty texts leave their cells empty (formatted as text).
    std::vector<QStringList> rows;
    // Further rows after `rows`, handed over one at a time as they are written, so that a large
    // list is never copied whole: `streamedRow` fills `cells` with row i (from 0) of
    // `streamedRowCount`. It is asked for every row twice, first for the used range the sheet
    // declares ahead of its rows, then for the cells, and gives the same cells both times.
    qsizetype streamedRowCount = 0;
    std::function<void(qsizetype i, QStringList& cells)> streamedRow;
};

enum class WorkbookWriteResult {
    Ok,
    CannotCreate, // the workbook could not be set up (no room for its temporary file)
    Failed,       // writing or saving failed; the target file is unchanged
};

// Writes the workbook to `path` through a temporary file renamed into place, so that an existing
// file is either replaced whole or left as it was. On failure *error (when given) says why.
WorkbookWriteResult WriteWorkbook(const QString& path, const WorkbookSheet& sheet,
                                  QString* error = nullptr);

} // namespace vlt
