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

#include "framework/LargePages.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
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

// The rows a sheet can have (as many as an .xlsx sheet has).
constexpr quint32 kMaxSheetRow = 1048576;

// A cell as the sheet holds it: its text is a view into the sheet's texts, valid for as long as
// the sheet lives and is not built on.
struct SheetCellView {
    CellKind kind = CellKind::Empty;
    QStringView text;
    double number = 0;
    SheetCell ToCell() const { return {kind, text.toString(), number}; }
};

// A cell as the reader process sends it: its place and kind, and its text as where it starts
// among the sheet's texts and how long it is. A cell of a kind that has a number (HasNumber)
// has it in the four units of the texts that follow its text, bit for bit: a sheet of texts
// takes no room for numbers.
struct SheetEntry {
    quint32 row;
    quint16 col;
    quint8 kind;
    quint8 zero; // always 0
    quint32 textAt;
    quint32 textSize;
};
static_assert(sizeof(SheetEntry) == 16, "an entry has no padding of its own");

// Whether a cell of the kind has a number besides its text.
constexpr bool HasNumber(quint8 kind) {
    return kind == quint8(CellKind::Number) || kind == quint8(CellKind::Date);
}
// The units of text a number takes.
constexpr quint32 kNumberUnits = sizeof(double) / sizeof(char16_t);

// Where a sheet being built hands on its cells as it goes, so that it holds only a few thousand
// at a time (the reader process sends them on as it reads).
class SheetSink {
public:
    virtual ~SheetSink() = default;
    // Cells, and the texts added since the last call (the cells name texts by their place among
    // all the texts handed on); `expectedCells` is what the sheet's stated range promises, or 0.
    virtual void Take(const SheetEntry* cells, size_t count, const char16_t* texts, size_t units,
                      quint64 expectedCells) = 0;
};

// The cells of one sheet. Rows and columns count from 1.
//
// The cells are kept in one array of fixed size, their texts laid end to end in one block of
// UTF-16, each cell naming its text by where it starts and how long it is: a sheet of half a
// million cells is two allocations, and a text every cell shares (a shared string, "TRUE") is
// held once. The reader process sends both as they are, and the caller takes them in place.
class SheetContent {
public:
    QString name;

    // The used range: the first row holding a cell that is not empty (0 for an empty sheet) and
    // the number of rows from it to the last such row.
    int FirstRow() const { return firstRow_; }
    int RowCount() const { return lastRow_ ? lastRow_ - firstRow_ + 1 : 0; }
    int LastRow() const { return lastRow_; }
    // The cell at (row, col); an empty cell outside the cells the sheet holds (after Finish).
    SheetCell Cell(int row, int col) const { return CellView(row, col).ToCell(); }
    SheetCellView CellView(int row, int col) const;
    // The cells held in row `row`, in column order (after Finish).
    std::span<const SheetEntry> RowEntries(int row) const;
    // The cell of an entry.
    SheetCellView ViewOfEntry(const SheetEntry& e) const { return ViewOf(e); }
    qsizetype CellCount() const { return qsizetype(cells_.size()); }
    // Whether every cell held is a text cell (after Finish).
    bool HoldsTextsOnly() const { return textsOnly_; }
    // Calls f(row, col, cell) for every cell held, in row and then column order (after Finish).
    template <typename F> void ForEachCell(F&& f) const {
        for (const Entry& e : cells_)
            f(int(e.row), int(e.col), ViewOf(e).ToCell());
    }

    // Building (readers): a later cell at the same place replaces an earlier one; empty cells are
    // not kept. Finish orders the cells and settles the used range.
    void Set(int row, int col, const SheetCell& cell);
    // A text added to the sheet's texts once, for any number of cells to name.
    struct TextRef {
        quint32 at = 0;
        quint32 size = 0;
    };
    TextRef AddText(QStringView text);
    // The UTF-8 text decoded into the sheet's texts (as QString::fromUtf8 decodes it).
    TextRef AddUtf8(std::string_view text);
    // The text last added, cut to its first `size` units (a text made shorter in place).
    TextRef ShortenLast(TextRef ref, quint32 size);
    // A text added since the last cell was set (any text, when the cells are not handed on).
    QStringView TextOf(TextRef ref) const {
        return QStringView(texts_.data() + (ref.at - handedUnits_), ref.size);
    }
    // Writable units of a text just added, to rewrite it in place.
    char16_t* TextData(TextRef ref) { return texts_.data() + (ref.at - handedUnits_); }
    // Room for `units` more units of text.
    void ReserveTexts(size_t units);
    void Set(int row, int col, CellKind kind, TextRef text, double number = 0);
    // Room for `cells` more cells.
    void Reserve(qsizetype cells);
    void Finish();

    // From now on the cells are handed to `sink` a few thousand at a time, with the texts added
    // before them; Finish hands on the rest, and the sheet is left without cells. Cells are
    // handed on as they were set, neither ordered nor settled: the receiving sheet does that.
    void HandTo(SheetSink* sink) { sink_ = sink; }

    // The cells and texts as the reader process sends them (see EncodeReadResult).
    using Entry = SheetEntry;
    const Entry* Entries() const { return cells_.data(); }
    QStringView Texts() const { return QStringView(texts_.data(), qsizetype(texts_.size())); }

    // Taking cells and texts as sent, in pieces: room for `count` more cells (or units of text),
    // written in place by the caller; ReserveCells makes room at once for what a piece promises.
    Entry* CellRoom(size_t count);
    char16_t* TextRoom(size_t units);
    void ReserveCells(size_t cells);
    // Whether the cells from `first` up to `end` hold together: each at a place a sheet has, of
    // a kind known, its text within the texts taken so far. It also notes whether all cells up
    // to `end` are in the sheet's order, each at a place of its own and none empty, as a reader
    // sends the cells of most sheets: Finish then has nothing to order or drop. The cells are
    // looked at part by part as they come, each from where the last part ended.
    bool CellsHoldFrom(size_t first, size_t end);

private:
    SheetCellView ViewOf(const Entry& e) const {
        const char16_t* text = texts_.data() + e.textAt;
        double number = 0;
        if (HasNumber(e.kind))
            std::memcpy(&number, text + e.textSize, sizeof number);
        return {CellKind(e.kind), QStringView(text, e.textSize), number};
    }
    // Hands the cells and texts held to the sink.
    void Hand();

    std::vector<Entry, LargePageAllocator<Entry>> cells_;
    std::vector<char16_t, LargePageAllocator<char16_t>> texts_;
    // Where the cells of each row from firstRow_ to lastRow_ begin in cells_, and one past the
    // last row's end.
    std::vector<quint32> rowStart_;
    int firstRow_ = 0;
    int lastRow_ = 0;
    bool textsOnly_ = true;
    // The first cells known to be in order, each at a place of its own and not empty
    // (CellsHoldFrom).
    size_t orderedCells_ = 0;
    // The first cells whose rows rowStart_ holds, found as they were taken in order
    // (CellsHoldFrom); Finish then only ends the last row.
    size_t indexedCells_ = 0;
    // While the cells are handed on: where to, the units of text handed on before those held,
    // and the cells the sheet's stated range promises.
    SheetSink* sink_ = nullptr;
    size_t handedUnits_ = 0;
    quint64 expectedCells_ = 0;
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

// The same in this process: what the reader process runs (and the fuzz targets). With a sink, the
// sheet's cells are handed to it as they are read (SheetContent::HandTo), and the result holds
// none of them.
WorkbookReadResult ReadActiveSheetInProcess(const QString& path, const WorkbookLimits& limits = {},
                                            SheetSink* sink = nullptr);

// The reader process's program: "veltrane-workbook-reader" in the running executable's folder.
QString WorkbookReaderProgram();

} // namespace vlt
