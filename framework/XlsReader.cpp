// The .xls reader. FreeXL reads the cells (shared strings, numbers, dates). What FreeXL does not
// tell is taken from the workbook's own records, read here from the compound file: which sheet is
// active, which cells hold truth values or errors (FreeXL gives them as integers), the values
// stored with formula cells (FreeXL leaves them out), and how many cells FreeXL would lay out, so
// that an oversized workbook is refused before FreeXL allocates for it.

#include "framework/Codec.h"
#include "framework/WorkbookFormats.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <freexl.h>
#include <optional>

namespace vlt::workbook {

namespace {

// Reads two bytes little-endian, low byte first: bytes 0x34, 0x12 give 0x1234. The caller keeps at
// + 1 inside b.
quint16 U16(const QByteArray& b, qsizetype at) {
    return quint16(quint8(b[at])) | quint16(quint8(b[at + 1])) << 8;
}

// Two little-endian halves, low half first, so bytes 0x78 0x56 0x34 0x12 give 0x12345678.
quint32 U32(const QByteArray& b, qsizetype at) {
    return quint32(U16(b, at)) | quint32(U16(b, at + 2)) << 16;
}

// The sector number that ends a FAT chain and the DIFAT list.
constexpr quint32 kEndOfChain = 0xFFFFFFFE;

// A compound file (the container of .xls) held in memory.
class CompoundFile {
public:
    // Keeps a reference to the bytes, so the array handed in must outlive this object.
    explicit CompoundFile(const QByteArray& file) : file_(file) {}

    // The stream named "Workbook" (or "Book", as older versions name it); nothing when the
    // container does not hold together.
    std::optional<QByteArray> WorkbookStream() {
        // The header takes 512 bytes: its 109 FAT entries start at 0x4C and end exactly at byte
        // 512 (0x4C + 4 * 109).
        if (file_.size() < 512)
            return std::nullopt;
        // A sector shift of 9 gives 512-byte sectors and 12 gives 4096-byte ones; any other shift
        // is refused.
        const int shift = U16(file_, 0x1E);
        if (shift != 9 && shift != 12)
            return std::nullopt;
        sectorSize_ = 1 << shift;
        // The FAT must be read before any Chain call, since Chain follows fat_.
        if (!ReadFat())
            return std::nullopt;
        // The directory has no size of its own, so its chain runs to the end-of-chain marker.
        const auto directory = Chain(U32(file_, 0x30));
        if (!directory)
            return std::nullopt;
        // Streams smaller than this cutoff are kept in the mini stream in 64-byte mini sectors;
        // larger ones use ordinary sectors.
        const quint32 miniCutoff = U32(file_, 0x38);
        std::optional<QByteArray> miniStream;
        // Each directory entry takes 128 bytes; a partial entry at the end of the chain is
        // ignored.
        for (qsizetype at = 0; at + 128 <= directory->size(); at += 128) {
            const QByteArray entry = directory->mid(at, 128);
            const int type = quint8(entry[0x42]);
            const quint32 start = U32(entry, 0x74);
            const quint32 size = U32(entry, 0x78);
            // Only entry 0 is taken as the root; since it comes first, the mini stream is known
            // before any stream entry is judged.
            if (type == 5 && at == 0) { // the root entry holds the mini stream
                miniStream = Chain(start, size);
                continue;
            }
            // The name length counts bytes including the terminating null, capped at the 64 bytes
            // the entry has room for.
            const int nameBytes = std::min<int>(U16(entry, 0x40), 64);
            QString name;
            // The bound leaves out the terminating null: "Workbook" gives 18 bytes, so i runs 0,
            // 2, …, 14 and reads 8 characters.
            for (int i = 0; i + 1 < nameBytes - 1; i += 2)
                name += QChar(char16_t(U16(entry, i)));
            // Only stream entries (type 2) count, and the first one named Workbook or Book, in any
            // case, is returned.
            if (type != 2 || (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) != 0 &&
                              name.compare(QLatin1String("Book"), Qt::CaseInsensitive) != 0))
                continue;
            // A size at or above the cutoff means the stream lies in ordinary sectors.
            if (size >= miniCutoff)
                return Chain(start, size);
            // A small stream needs the root's mini stream; without it there is nothing to read.
            if (!miniStream)
                return std::nullopt;
            return MiniChain(*miniStream, start, size);
        }
        return std::nullopt;
    }

private:
    // Sector n lies at (n + 1) * size, behind the header, so its end is (n + 2) * size: with
    // 512-byte sectors, sector 3 needs a file of at least 2560 bytes.
    bool SectorOk(quint32 sector) const {
        return (qint64(sector) + 2) * sectorSize_ <= file_.size();
    }
    qint64 SectorAt(quint32 sector) const { return (qint64(sector) + 1) * sectorSize_; }

    // The FAT: its sectors are listed in the header and in the DIFAT chain; a sector listed
    // twice, in either, is refused.
    bool ReadFat() {
        // The header's count of FAT sectors.
        const quint32 fatSectors = U32(file_, 0x2C);
        const qint64 maxSectors = file_.size() / sectorSize_;
        // More FAT sectors than the file has sectors cannot hold together.
        if (qint64(fatSectors) > maxSectors)
            return false;
        // One `listed` array serves DIFAT and FAT sectors alike, so a sector used both ways is
        // refused too; SectorOk keeps every index at most maxSectors - 2.
        std::vector<bool> listed(size_t(maxSectors) + 1);
        auto list = [&](quint32 sector) {
            if (!SectorOk(sector) || listed[sector])
                return false;
            listed[sector] = true;
            return true;
        };
        std::vector<quint32> fatList;
        // The header lists up to 109 FAT sectors itself; the rest come from the DIFAT chain.
        for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i)
            fatList.push_back(U32(file_, 0x4C + 4 * i));
        quint32 difat = U32(file_, 0x44);
        while (difat != kEndOfChain && fatList.size() < fatSectors) {
            if (!list(difat))
                return false;
            const qint64 at = SectorAt(difat);
            // The last four bytes of each DIFAT sector name the next one, leaving 127 entries in a
            // 512-byte sector.
            const int perSector = sectorSize_ / 4 - 1;
            for (int i = 0; i < perSector && fatList.size() < fatSectors; ++i)
                fatList.push_back(U32(file_, at + 4 * i));
            difat = U32(file_, at + 4 * perSector);
        }
        // A DIFAT chain that ends before listing every FAT sector is refused.
        if (fatList.size() != fatSectors)
            return false;
        // Each FAT sector holds sectorSize / 4 entries, 128 for 512-byte sectors.
        fat_.reserve(size_t(fatSectors) * size_t(sectorSize_ / 4));
        for (quint32 sector : fatList) {
            if (!list(sector))
                return false;
            const qint64 at = SectorAt(sector);
            for (int i = 0; i < sectorSize_ / 4; ++i)
                fat_.push_back(U32(file_, at + 4 * i));
        }
        return true;
    }

    // The bytes of a chain of sectors, cut to `size` when one is given. A chain that comes back
    // to a sector it passed (a loop, or a FAT that lists a sector twice) is refused, so no chain
    // is longer than the file.
    std::optional<QByteArray> Chain(quint32 start, std::optional<quint32> size = std::nullopt) {
        // A declared size larger than the whole file can never be filled.
        if (size && qint64(*size) > file_.size())
            return std::nullopt;
        QByteArray out;
        // `passed` is indexed by sector, which the bound check against fat_ keeps in range.
        std::vector<bool> passed(fat_.size());
        for (quint32 sector = start; sector != kEndOfChain;) {
            if (sector >= fat_.size() || !SectorOk(sector) || passed[sector])
                return std::nullopt;
            passed[sector] = true;
            out += file_.mid(SectorAt(sector), sectorSize_);
            // Reading stops once enough bytes are in: a size of 1000 with 512-byte sectors reads
            // two sectors, 1024 bytes, cut to 1000 below.
            if (size && out.size() >= qsizetype(*size))
                break;
            sector = fat_[sector];
        }
        if (size) {
            // A chain that ends before the declared size is refused.
            if (out.size() < qsizetype(*size))
                return std::nullopt;
            out.truncate(*size);
        }
        return out;
    }

    std::optional<QByteArray> MiniChain(const QByteArray& miniStream, quint32 start, quint32 size) {
        // The mini FAT is read through its own chain, starting at the sector given in the header
        // at 0x3C.
        const auto miniFatBytes = Chain(U32(file_, 0x3C));
        if (!miniFatBytes)
            return std::nullopt;
        const qsizetype entries = miniFatBytes->size() / 4;
        QByteArray out;
        std::vector<bool> passed(static_cast<size_t>(entries));
        // The loop runs by bytes collected, not by an end marker: a size of 100 takes two 64-byte
        // mini sectors, 128 bytes cut to 100; a size of 0 reads nothing.
        for (quint32 sector = start; out.size() < qsizetype(size);) {
            // Each mini sector must have a mini FAT entry and lie whole inside the mini stream,
            // and none may come round twice.
            if (sector >= entries || (qint64(sector) + 1) * 64 > miniStream.size() ||
                passed[sector])
                return std::nullopt;
            passed[sector] = true;
            out += miniStream.mid(qsizetype(sector) * 64, 64);
            sector = U32(*miniFatBytes, qsizetype(sector) * 4);
        }
        out.truncate(size);
        return out;
    }

    const QByteArray& file_;
    // 512 until WorkbookStream reads the header's sector shift.
    int sectorSize_ = 512;
    std::vector<quint32> fat_;
};

// BIFF record types used here.
enum : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kFilePass = 0x002F,
    kCodePage = 0x0042,
    kWindow1 = 0x003D,
    kBoundSheet = 0x0085,
    kDimension = 0x0200,
    kBoolErr = 0x0205,
    kFormula = 0x0006,
    kString = 0x0207,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kLabelSst = 0x00FD,
    kRk = 0x027E,
    kMulRk = 0x00BD,
    kBlank = 0x0201,
    kMulBlank = 0x00BE,
};

// One BIFF record: its type and its body without the 4-byte header.
struct Record {
    quint16 type;
    QByteArray data;
};

// Reads records one after another from a stream position, up to `end`.
class Records {
public:
    // A negative end means the whole stream; an end past the stream is cut to its size.
    Records(const QByteArray& stream, qsizetype at, qsizetype end = -1)
        : stream_(stream), at_(at), end_(end < 0 ? stream.size() : std::min(end, stream.size())) {}
    bool Next(Record& record) {
        // Each record starts with a 4-byte header: the type, then the body length.
        if (at_ + 4 > end_)
            return false;
        record.type = U16(stream_, at_);
        const quint16 length = U16(stream_, at_ + 2);
        // A record running past `end` stops the reading as if the records had ended, and leaves
        // the position where it was.
        if (at_ + 4 + length > end_)
            return false;
        record.data = stream_.mid(at_ + 4, length);
        at_ += 4 + length;
        return true;
    }

private:
    const QByteArray& stream_;
    qsizetype at_;
    qsizetype end_;
};

// Turns a BIFF error code into its sheet text; an unknown code gives "#ERROR".
QString ErrorText(int code) {
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    default:
        return QStringLiteral("#ERROR");
    }
}

// biff8 comes from the BOF version, codePage stays 1252 until a CODEPAGE record, activeTab comes
// from WINDOW1, and sheetOffsets keeps the BOUNDSHEET order, which is the sheet index.
struct Scan {
    bool biff8 = true;
    bool encrypted = false;
    int codePage = 1252;
    int activeTab = 0;
    std::vector<quint32> sheetOffsets;
    qint64 laidOutCells = 0; // what FreeXL allocates: rows by columns of every sheet
    // Cells of the active sheet that FreeXL does not give as they are.
    QHash<qint64, SheetCell> overrides;
};

// Row in the high bits, column in the low 16: row 3, column 2 give 0x30002. ReadXls splits the key
// back the same way.
qint64 Key(int row, int col) {
    return qint64(row) << 16 | col;
}

// Only code page 936 goes through FromAnsiLossy; every other code page is read as Latin-1.
QString DecodeBytes(const QByteArray& bytes, int codePage) {
    return codePage == 936 ? FromAnsiLossy(bytes) : QString::fromLatin1(bytes);
}

// The text of a STRING record (the value stored with a formula that gives a text).
QString FormulaString(const QByteArray& d, bool biff8, int codePage) {
    if (d.size() < 2)
        return QString();
    const int count = U16(d, 0);
    // Older BIFF stores the count and then one byte per character, with no flags byte.
    if (!biff8)
        return DecodeBytes(d.mid(2, count), codePage);
    if (d.size() < 3)
        return QString();
    // Flag bit 0 means two bytes per character; the loop stops at the record's end even when the
    // count claims more.
    if (quint8(d[2]) & 0x01) {
        QString text;
        for (int i = 0; i < count && 3 + 2 * i + 1 < d.size(); ++i)
            text += QChar(char16_t(U16(d, 3 + 2 * i)));
        return text;
    }
    // Without the flag each character is one byte, read as Latin-1 whatever the code page.
    return QString::fromLatin1(d.mid(3, count));
}

// Goes through one sheet's records: how many cells FreeXL lays out for it and, for the active
// sheet, the cells it does not give as they are.
bool ScanSheet(const QByteArray& stream, quint32 offset, qsizetype end, bool active, Scan& scan) {
    // The records are bounded by `end`, the next sheet's offset, so one sheet never reads into
    // another.
    Records records(stream, offset, end);
    Record r;
    if (!records.Next(r) || r.type != kBof)
        return false;
    qint64 rows = 0;
    qint64 cols = 0;
    // Grows the laid-out extent to take in a cell: a cell at row 4, column 7 (from 0) makes it at
    // least 5 rows by 8 columns.
    auto seen = [&](int row, int col) {
        rows = std::max<qint64>(rows, row + 1);
        cols = std::max<qint64>(cols, col + 1);
    };
    // -1 while no formula is waiting for its text.
    qint64 pendingString = -1; // the formula cell whose text a STRING record brings
    while (records.Next(r) && r.type != kEof) {
        const QByteArray& d = r.data;
        if (r.type == kDimension) {
            // BIFF8 DIMENSION holds a 32-bit row bound at 4 and a column bound at 10; older BIFF
            // holds 16-bit bounds at 2 and 6. The larger of declared and seen extent counts.
            if (scan.biff8 && d.size() >= 14) {
                rows = std::max<qint64>(rows, U32(d, 4));
                cols = std::max<qint64>(cols, U16(d, 10));
            } else if (d.size() >= 10) {
                rows = std::max<qint64>(rows, U16(d, 2));
                cols = std::max<qint64>(cols, U16(d, 6));
            }
            continue;
        }
        // Every one of these cell records starts with its row and then its column.
        const bool cellRecord = r.type == kNumber || r.type == kLabel || r.type == kLabelSst ||
                                r.type == kRk || r.type == kBlank || r.type == kBoolErr ||
                                r.type == kFormula || r.type == kMulRk || r.type == kMulBlank;
        if (cellRecord && d.size() >= 4) {
            int lastCol = U16(d, 2);
            // MULRK and MULBLANK cover several columns and end with the last one, which bounds the
            // extent.
            if ((r.type == kMulRk || r.type == kMulBlank) && d.size() >= 6)
                lastCol = U16(d, d.size() - 2);
            seen(U16(d, 0), lastCol);
        }
        // Other sheets are only measured; their cells are not kept.
        if (!active)
            continue;
        // A STRING record is taken only right after a text formula, and the reset makes a second
        // one be ignored.
        if (r.type == kString && pendingString >= 0) {
            SheetCell cell{CellKind::Text, FormulaString(d, scan.biff8, scan.codePage), 0};
            scan.overrides[pendingString] = cell;
            pendingString = -1;
        } else if (r.type == kBoolErr && d.size() >= 8) {
            SheetCell cell;
            // Byte 7 tells an error from a truth value; byte 6 holds the error code or the truth
            // value.
            if (d[7]) {
                cell.kind = CellKind::Error;
                cell.text = ErrorText(quint8(d[6]));
            } else {
                cell.kind = CellKind::Boolean;
                cell.text = d[6] ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            }
            scan.overrides[Key(U16(d, 0), U16(d, 2))] = cell;
        } else if (r.type == kFormula && d.size() >= 14) {
            const int row = U16(d, 0);
            const int col = U16(d, 2);
            SheetCell cell;
            // 0xFFFF in bytes 12 and 13 marks a result that is not a number: byte 6 gives its type
            // and byte 8 its value.
            if (quint8(d[12]) == 0xFF && quint8(d[13]) == 0xFF) {
                switch (quint8(d[6])) {
                case 0: // the text follows in a STRING record
                    pendingString = Key(row, col);
                    cell.kind = CellKind::Text;
                    break;
                case 1:
                    cell.kind = CellKind::Boolean;
                    cell.text = d[8] ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                    break;
                case 2:
                    cell.kind = CellKind::Error;
                    cell.text = ErrorText(quint8(d[8]));
                    break;
                // Any other result type is kept as an empty text.
                default: // an empty text
                    cell.kind = CellKind::Text;
                    break;
                }
            } else {
                // Otherwise bytes 6 to 13 hold the result as a double, written with 15 significant
                // digits.
                double value = 0;
                std::memcpy(&value, d.constData() + 6, sizeof value);
                cell.kind = CellKind::Number;
                cell.number = value;
                cell.text = QString::number(value, 'g', 15);
            }
            // A text formula's entry holds an empty text until its STRING record replaces it.
            scan.overrides[Key(row, col)] = cell;
        }
    }
    // A sheet without cells or DIMENSION adds 0.
    scan.laidOutCells += rows * cols;
    return true;
}

// More sheets than any workbook a clerk keeps; FreeXL lays every one of them out.
constexpr size_t kMaxSheets = 1024;

// None means the scan can be used; the other two tell why there is none.
enum class ScanStop { None, Damaged, TooManySheets };

std::optional<Scan> ScanWorkbook(const QByteArray& stream, ScanStop& stop) {
    Scan scan;
    // Preset to Damaged, so every early return not marked otherwise reads as damage.
    stop = ScanStop::Damaged;
    Records records(stream, 0);
    Record r;
    if (!records.Next(r) || r.type != kBof || r.data.size() < 2)
        return std::nullopt;
    // Version 0x0600 in the first BOF means BIFF8; any other version is read with the older
    // layouts.
    scan.biff8 = U16(r.data, 0) == 0x0600;
    bool windowSeen = false;
    while (records.Next(r) && r.type != kEof) {
        if (r.type == kFilePass)
            scan.encrypted = true;
        else if (r.type == kCodePage && r.data.size() >= 2)
            scan.codePage = U16(r.data, 0);
        else if (r.type == kWindow1 && r.data.size() >= 12 && !windowSeen) {
            // Only the first WINDOW1 counts; its bytes at 10 give the selected tab.
            windowSeen = true;
            scan.activeTab = U16(r.data, 10);
        } else if (r.type == kBoundSheet && r.data.size() >= 4) {
            // The 1025th BOUNDSHEET refuses the workbook before anything is laid out.
            if (scan.sheetOffsets.size() == kMaxSheets) {
                stop = ScanStop::TooManySheets;
                return std::nullopt;
            }
            scan.sheetOffsets.push_back(U32(r.data, 0));
        }
    }
    stop = ScanStop::None;
    // An encrypted workbook's sheets are not scanned, since Prescan refuses it anyway.
    if (scan.encrypted)
        return scan;
    // A selected tab past the last sheet falls back to the first sheet.
    if (scan.activeTab >= int(scan.sheetOffsets.size()))
        scan.activeTab = 0;
    // Each sheet's records run from its offset to the next sheet's at most, so the stream is
    // read once whatever the sheets claim; two sheets at one offset do not hold together.
    std::vector<std::pair<quint32, int>> order;
    for (size_t i = 0; i < scan.sheetOffsets.size(); ++i)
        order.emplace_back(scan.sheetOffsets[i], int(i));
    // Sorting by offset while keeping each sheet's index tells which range belongs to the active
    // sheet.
    std::sort(order.begin(), order.end());
    for (size_t i = 0; i < order.size(); ++i) {
        // With offsets 900 and 300, the sheet at 300 reads up to 900 and the sheet at 900 up to
        // the stream's end.
        const qsizetype end = i + 1 < order.size() ? qsizetype(order[i + 1].first) : stream.size();
        if ((i + 1 < order.size() && order[i + 1].first == order[i].first) ||
            !ScanSheet(stream, order[i].first, end, order[i].second == scan.activeTab, scan)) {
            stop = ScanStop::Damaged;
            return std::nullopt;
        }
    }
    return scan;
}

// What is known of the file before FreeXL reads it: the scan, or why it is refused.
std::optional<Scan> Prescan(const QByteArray& file, const WorkbookLimits& limits,
                            WorkbookReadResult& refusal) {
    // The container refers to `file`, which lives for the whole call.
    CompoundFile container(file);
    const std::optional<QByteArray> stream = container.WorkbookStream();
    if (!stream) {
        refusal = Failure(WorkbookReadError::NotAWorkbook, QStringLiteral("no workbook stream"));
        return std::nullopt;
    }
    ScanStop stop = ScanStop::None;
    std::optional<Scan> scan = ScanWorkbook(*stream, stop);
    // The checks run in order: sheet count, damage, encryption, no sheets, size; the first that
    // applies sets the refusal.
    if (stop == ScanStop::TooManySheets)
        refusal = Failure(WorkbookReadError::TooLarge, QStringLiteral("too many sheets"));
    else if (!scan)
        refusal = Failure(WorkbookReadError::Damaged, QStringLiteral("broken workbook records"));
    else if (scan->encrypted)
        refusal = Failure(WorkbookReadError::Encrypted, QStringLiteral("workbook is encrypted"));
    else if (scan->sheetOffsets.empty())
        refusal = Failure(WorkbookReadError::Damaged, QStringLiteral("workbook without sheets"));
    else if (scan->laidOutCells > limits.maxCells)
        refusal = Failure(WorkbookReadError::TooLarge,
                          QStringLiteral("%1 cells laid out").arg(scan->laidOutCells));
    else
        return scan;
    // Every path that reaches here has set `refusal`.
    return std::nullopt;
}

// Owns one FreeXL handle: opened in the constructor, closed once in the destructor; copying is
// deleted so it is never closed twice.
class FreeXl {
public:
    explicit FreeXl(const QString& path)
        : result_(freexl_open(QFile::encodeName(path).constData(), &handle_)) {}
    ~FreeXl() {
        // The handle is closed only when freexl_open set it.
        if (handle_)
            freexl_close(handle_);
    }
    FreeXl(const FreeXl&) = delete;
    FreeXl& operator=(const FreeXl&) = delete;
    int result() const { return result_; }
    const void* get() const { return handle_; }

private:
    const void* handle_ = nullptr;
    int result_;
};

} // namespace

// Runs the prescan alone, without FreeXL; when the file passes, `refusal` stays as constructed.
WorkbookReadResult CheckXls(const QByteArray& file, const WorkbookLimits& limits) {
    WorkbookReadResult refusal;
    Prescan(file, limits, refusal);
    return refusal;
}

WorkbookReadResult ReadXls(const QString& path, const QByteArray& file,
                           const WorkbookLimits& limits, SheetSink* sink) {
    WorkbookReadResult refusal;
    const std::optional<Scan> scan = Prescan(file, limits, refusal);
    if (!scan)
        return refusal;

    // FreeXL opens the file at `path` itself, only after the prescan has accepted the bytes.
    FreeXl xls(path);
    if (xls.result() != FREEXL_OK)
        return Failure(WorkbookReadError::Damaged,
                       QStringLiteral("FreeXL cannot read it (%1)").arg(xls.result()));
    unsigned int info = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        return Failure(WorkbookReadError::Encrypted, QStringLiteral("workbook is encrypted"));
    // activeTab stays below kMaxSheets, so it fits an unsigned short.
    const unsigned short index = static_cast<unsigned short>(scan->activeTab);
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(xls.get(), index) != FREEXL_OK ||
        freexl_worksheet_dimensions(xls.get(), &rows, &cols) != FREEXL_OK)
        return Failure(WorkbookReadError::Damaged, QStringLiteral("active sheet unreadable"));
    // A second limit, on the active sheet's dimensions as FreeXL gives them.
    if (qint64(rows) * cols > limits.maxCells)
        return Failure(WorkbookReadError::TooLarge, QStringLiteral("sheet too large"));

    WorkbookReadResult result;
    result.sheet.HandTo(sink);
    // FreeXL gives a shared string by the same pointer wherever it stands: one text for all.
    QHash<const char*, SheetContent::TextRef> sharedTexts;
    const char* name = nullptr;
    if (freexl_get_worksheet_name(xls.get(), index, &name) == FREEXL_OK && name)
        result.sheet.name = QString::fromUtf8(name);
    SheetContent& sheet = result.sheet;
    // Every cell of the laid-out range is read; one unreadable cell fails the whole read.
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short col = 0; col < cols; ++col) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(xls.get(), row, col, &value) != FREEXL_OK)
                return Failure(WorkbookReadError::Damaged, QStringLiteral("cell unreadable"));
            CellKind kind = CellKind::Empty;
            SheetContent::TextRef text;
            double number = 0;
            switch (value.type) {
            case FREEXL_CELL_INT:
                kind = CellKind::Number;
                number = value.value.int_value;
                // Integers are written without decimals, so 42 gives "42".
                text = sheet.AddText(QString::number(value.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                kind = CellKind::Number;
                number = value.value.double_value;
                text = sheet.AddText(QString::number(value.value.double_value, 'g', 15));
                break;
            case FREEXL_CELL_TEXT:
                kind = CellKind::Text;
                text = sheet.AddUtf8(value.value.text_value);
                break;
            case FREEXL_CELL_SST_TEXT: {
                kind = CellKind::Text;
                // The first cell with a given pointer adds its text; later cells reuse the same
                // TextRef.
                auto known = sharedTexts.find(value.value.text_value);
                if (known == sharedTexts.end())
                    known = sharedTexts.insert(value.value.text_value,
                                               sheet.AddUtf8(value.value.text_value));
                text = *known;
                break;
            }
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                kind = CellKind::Date;
                text = sheet.AddUtf8(value.value.text_value);
                break;
            // Other value types, such as empty cells, are left unset.
            default:
                continue;
            }
            // FreeXL counts from 0 and the sheet from 1.
            sheet.Set(int(row) + 1, int(col) + 1, kind, text, number);
        }
    }
    // Truth values, errors and formula values, as the records hold them, take their places.
    for (auto it = scan->overrides.cbegin(); it != scan->overrides.cend(); ++it)
        result.sheet.Set(int(it.key() >> 16) + 1, int(it.key() & 0xFFFF) + 1, it.value());
    // Called once, after every Set.
    result.sheet.Finish();
    return result;
}

} // namespace vlt::workbook
