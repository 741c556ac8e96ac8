#pragma once
// Reads the active sheet of a workbook: .xlsx (Office Open XML) or .xls (Excel 97-2003, BIFF in
// a compound file).
//
// The reader only reads: it opens the file read-only, never evaluates a formula (a formula cell
// gives the value the file stored with it), never follows a link to another file and runs
// nothing. It bounds what it unpacks and how many cells it keeps, and refuses a larger workbook.
//
// The libraries under the readers can crash or abort on a damaged file, so the reading runs in a
// child process ("veltrane-workbook-reader" beside the running executable) with limits on its
// memory and time; the cells come back over a pipe. A crash or a limit there ends in an error
// here, never in the caller's process.

#include <QString>
#include <vector>

namespace vlt {

enum class CellKind { Empty, Text, Number, Date, Boolean, Error };

struct SheetCell {
    CellKind kind = CellKind::Empty;
    // Text: the text. Number: the number as the file holds it. Date: the date as the file holds
    // it. Boolean: "TRUE" or "FALSE". Error: the error value, such as "#N/A".
    QString text;
    double number = 0; // Number only
};

// The cells of one sheet. Rows and columns count from 1.
class SheetContent {
public:
    QString name;

    // The used range: the first row holding a cell that is not empty (0 for an empty sheet) and
    // the number of rows from it to the last such row.
    int FirstRow() const { return firstRow_; }
    int RowCount() const { return lastRow_ ? lastRow_ - firstRow_ + 1 : 0; }
    int LastRow() const { return lastRow_; }
    // The cell at (row, col); an empty cell outside the cells the sheet holds.
    const SheetCell& Cell(int row, int col) const;
    qsizetype CellCount() const { return qsizetype(cells_.size()); }
    // Calls f(row, col, cell) for every cell held, in row and then column order (after Finish).
    template <typename F> void ForEachCell(F&& f) const {
        for (const Entry& e : cells_)
            f(e.row, e.col, e.cell);
    }

    // Building (readers): a later cell at the same place replaces an earlier one; empty cells are
    // not kept. Finish orders the cells and settles the used range.
    void Set(int row, int col, SheetCell cell);
    void Finish();

private:
    struct Entry {
        int row;
        int col;
        SheetCell cell;
    };
    std::vector<Entry> cells_;
    int firstRow_ = 0;
    int lastRow_ = 0;
};

struct WorkbookLimits {
    qint64 maxFileBytes = qint64(64) << 20;      // size of the file itself
    qint64 maxUnpackedBytes = qint64(128) << 20; // all parts unpacked from an .xlsx together
    qint64 maxCells = 1'000'000;                 // cells holding something, in the whole workbook
                                                 // for .xls, in the active sheet for .xlsx
    // The child process that reads the workbook: its memory (heap and mappings), its processor
    // time, and the time it may take from start to answer.
    qint64 maxReaderMemoryBytes = qint64(1) << 30;
    int maxReaderCpuSeconds = 30;
    int maxReaderSeconds = 60;
};

enum class WorkbookReadError {
    None,
    CannotOpen,   // the file cannot be opened for reading
    NotAWorkbook, // neither an .xlsx nor an .xls workbook
    EtNotXls,     // an .et file that is not in the .xls format
    Encrypted,    // protected by a password
    TooLarge,     // beyond the limits
    Damaged,      // a workbook whose content does not hold together
    // The reading process failed (the detail tells more):
    ReaderCrashed,     // it ended abnormally or gave an answer that does not hold together
    ReaderOutOfMemory, // it needed more memory than its limit
    ReaderOutOfTime,   // it ran beyond its time limits and was stopped
    ReaderMissing,     // it cannot be started
};

struct WorkbookReadResult {
    WorkbookReadError error = WorkbookReadError::None;
    QString detail; // what went wrong, for the developer
    SheetContent sheet;
    bool Ok() const { return error == WorkbookReadError::None; }
};

// Reads the active sheet of the workbook at `path` in the reader process. The format is told by
// the file's content; a file named ".et" is read only when it is in the .xls format.
WorkbookReadResult ReadActiveSheet(const QString& path, const WorkbookLimits& limits = {});

// The same in this process: what the reader process runs (and the fuzz targets).
WorkbookReadResult ReadActiveSheetInProcess(const QString& path, const WorkbookLimits& limits = {});

// The reader process's program: "veltrane-workbook-reader" in the running executable's folder.
QString WorkbookReaderProgram();

} // namespace vlt
