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

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdlib>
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
    qsizetype CellCount() const { return qsizetype(cells_.size()); }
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
    QStringView TextOf(TextRef ref) const { return QStringView(texts_.data() + ref.at, ref.size); }
    // Writable units of a text just added, to rewrite it in place.
    char16_t* TextData(TextRef ref) { return texts_.data() + ref.at; }
    // Room for `units` more units of text.
    void ReserveTexts(size_t units) { texts_.Reserve(texts_.size() + units); }
    void Set(int row, int col, CellKind kind, TextRef text, double number = 0);
    // Room for `cells` more cells.
    void Reserve(qsizetype cells) { cells_.reserve(cells_.size() + size_t(cells)); }
    void Finish();

    // The cells and texts as the reader process sends them (see EncodeReadResult).
    struct Entry {
        quint32 row;
        quint16 col;
        quint8 kind;
        quint8 zero; // always 0
        quint32 textAt;
        quint32 textSize;
        double number;
    };
    static_assert(sizeof(Entry) == 24, "an entry has no padding of its own");
    const std::vector<Entry>& Entries() const { return cells_; }
    QStringView Texts() const { return QStringView(texts_.data(), qsizetype(texts_.size())); }
    // Takes cells and texts as sent; false when they do not hold together (a cell out of order,
    // repeated or empty, a kind unknown, a text beyond the texts).
    bool Adopt(std::vector<Entry> cells, QByteArrayView texts);

private:
    SheetCellView ViewOf(const Entry& e) const {
        return {CellKind(e.kind), QStringView(texts_.data() + e.textAt, e.textSize), e.number};
    }

    std::vector<Entry> cells_;
    // UTF-16 units grown without being cleared first, and in place where the allocator can.
    class TextBlock {
    public:
        TextBlock() = default;
        TextBlock(const TextBlock& other) { *this = other; }
        TextBlock& operator=(const TextBlock& other);
        TextBlock(TextBlock&& other) noexcept { *this = std::move(other); }
        TextBlock& operator=(TextBlock&& other) noexcept;
        ~TextBlock() { std::free(data_); }
        char16_t* data() { return data_; }
        const char16_t* data() const { return data_; }
        size_t size() const { return size_; }
        void Reserve(size_t units);
        // Units added at the end, not cleared: as many as given.
        char16_t* Grow(size_t units);
        void Truncate(size_t units) { size_ = std::min(size_, units); }

    private:
        char16_t* data_ = nullptr;
        size_t size_ = 0;
        size_t capacity_ = 0;
    };
    TextBlock texts_;
    // Where the cells of each row from firstRow_ to lastRow_ begin in cells_, and one past the
    // last row's end.
    std::vector<quint32> rowStart_;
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
