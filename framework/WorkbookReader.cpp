#include "framework/WorkbookReader.h"

#include "framework/FileUtil.h"
#include "framework/WorkbookFormats.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <sys/uio.h>
#include <unistd.h>

namespace vlt {

namespace {

const QByteArray kZipMagic("PK\x03\x04", 4);
const QByteArray kCompoundMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

} // namespace

SheetCellView SheetContent::CellView(int row, int col) const {
    const std::span<const Entry> cells = RowEntries(row);
    const auto it = std::lower_bound(cells.begin(), cells.end(), col,
                                     [](const Entry& e, int at) { return e.col < at; });
    if (it != cells.end() && it->col == col)
        return ViewOf(*it);
    return {};
}

std::span<const SheetEntry> SheetContent::RowEntries(int row) const {
    if (row < firstRow_ || row > lastRow_ || rowStart_.empty())
        return {};
    const Entry* cells = cells_.data();
    return {cells + rowStart_[size_t(row - firstRow_)],
            cells + rowStart_[size_t(row - firstRow_) + 1]};
}

namespace {

// Room for `count` more values at the end of `values`, to be written in place. A cell names its
// text by its place among the texts, and a sheet by its place among its cells: neither may grow
// beyond what those places count.
template <typename T, typename A> T* GrowBy(std::vector<T, A>& values, size_t count) {
    const size_t at = values.size();
    if (count > std::numeric_limits<quint32>::max() - at)
        throw std::bad_alloc();
    values.resize(at + count);
    return values.data() + at;
}

template <typename T, typename A> void TruncateTo(std::vector<T, A>& values, size_t count) {
    if (count < values.size())
        values.resize(count);
}

} // namespace

SheetContent::Entry* SheetContent::CellRoom(size_t count) {
    return GrowBy(cells_, count);
}

char16_t* SheetContent::TextRoom(size_t units) {
    return GrowBy(texts_, units);
}

void SheetContent::ReserveCells(size_t cells) {
    if (cells > std::numeric_limits<quint32>::max())
        throw std::bad_alloc();
    cells_.reserve(cells);
}

namespace {

// While a sheet hands its cells on, it holds at most about this many cells, or units of text,
// before it does.
constexpr size_t kHandCells = 32768;
constexpr size_t kHandUnits = 131072;

} // namespace

SheetContent::TextRef SheetContent::AddText(QStringView text) {
    const size_t at = texts_.size();
    if (!text.isEmpty())
        std::memcpy(TextRoom(size_t(text.size())), text.utf16(), size_t(text.size()) * 2);
    return {quint32(handedUnits_ + at), quint32(text.size())};
}

void SheetContent::ReserveTexts(size_t units) {
    texts_.reserve(texts_.size() + (sink_ ? std::min(units, kHandUnits) : units));
}

void SheetContent::Reserve(qsizetype cells) {
    if (sink_) {
        expectedCells_ = quint64(std::max<qsizetype>(cells, 0));
        ReserveCells(std::min(size_t(expectedCells_), kHandCells));
    } else {
        ReserveCells(cells_.size() + size_t(std::max<qsizetype>(cells, 0)));
    }
}

namespace {

// Decodes well-formed UTF-8 into `out` (room for as many units as bytes); false at the first
// sequence that is not, or at a byte order mark at the start, which are left to Qt's decoder.
// The texts of a sheet are short: a call of that decoder costs more than decoding them.
bool DecodeWellFormedUtf8(std::string_view text, char16_t* out, size_t* units) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    char16_t* o = out;
    if (text.size() >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return false;
    auto trail = [&](int at) { return p + at < end && (p[at] & 0xC0) == 0x80; };
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            *o++ = char16_t(c);
            ++p;
        } else if (c >= 0xC2 && c <= 0xDF && trail(1)) {
            *o++ = char16_t((c & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
        } else if (c >= 0xE0 && c <= 0xEF && trail(1) && trail(2) && (c != 0xE0 || p[1] >= 0xA0) &&
                   (c != 0xED || p[1] <= 0x9F)) {
            *o++ = char16_t((c & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            p += 3;
        } else if (c >= 0xF0 && c <= 0xF4 && trail(1) && trail(2) && trail(3) &&
                   (c != 0xF0 || p[1] >= 0x90) && (c != 0xF4 || p[1] <= 0x8F)) {
            const char32_t u =
                (c & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F);
            *o++ = char16_t(0xD800 + ((u - 0x10000) >> 10));
            *o++ = char16_t(0xDC00 + ((u - 0x10000) & 0x3FF));
            p += 4;
        } else {
            return false;
        }
    }
    *units = size_t(o - out);
    return true;
}

} // namespace

SheetContent::TextRef SheetContent::AddUtf8(std::string_view text) {
    const size_t at = texts_.size();
    // UTF-8 never takes fewer bytes than UTF-16 takes units.
    char16_t* begin = TextRoom(text.size());
    size_t size = 0;
    if (!DecodeWellFormedUtf8(text, begin, &size)) {
        thread_local QStringDecoder decoder(QStringDecoder::Utf8,
                                            QStringConverter::Flag::Stateless);
        QChar* first = reinterpret_cast<QChar*>(begin);
        size = size_t(decoder.appendToBuffer(first, QByteArrayView(text)) - first);
    }
    TruncateTo(texts_, at + size);
    return {quint32(handedUnits_ + at), quint32(size)};
}

SheetContent::TextRef SheetContent::ShortenLast(TextRef ref, quint32 size) {
    TruncateTo(texts_, size_t(ref.at) - handedUnits_ + size);
    return {ref.at, size};
}

void SheetContent::Set(int row, int col, CellKind kind, TextRef text, double number) {
    if (row < 1 || row > int(kMaxSheetRow) || col < 1 || col > std::numeric_limits<quint16>::max())
        return; // no sheet has such a place
    if (HasNumber(quint8(kind))) {
        // The number follows its text: a text added before others is added again (the readers
        // give a number the text they have just added, never one handed on already).
        if (size_t(text.at) + text.size != handedUnits_ + texts_.size()) {
            const QString again = text.at >= handedUnits_ ? TextOf(text).toString() : QString();
            text = AddText(again);
        }
        std::memcpy(TextRoom(kNumberUnits), &number, sizeof number);
    }
    *CellRoom(1) = {quint32(row), quint16(col), quint8(kind), 0, text.at, text.size};
    if (sink_ && (cells_.size() >= kHandCells || texts_.size() >= kHandUnits))
        Hand();
}

void SheetContent::Hand() {
    sink_->Take(cells_.data(), cells_.size(), texts_.data(), texts_.size(), expectedCells_);
    handedUnits_ += texts_.size();
    cells_.clear();
    texts_.clear();
}

void SheetContent::Set(int row, int col, const SheetCell& cell) {
    Set(row, col, cell.kind, AddText(cell.text), cell.number);
}

void SheetContent::Finish() {
    if (sink_) {
        if (!cells_.empty() || !texts_.empty())
            Hand();
        return;
    }
    Entry* cells = cells_.data();
    size_t kept = cells_.size();
    // Cells taken in order as they came (CellsHoldFrom) have their rows found already.
    if (kept > 0 && orderedCells_ == kept && indexedCells_ == kept) {
        firstRow_ = int(cells[0].row);
        lastRow_ = int(cells[kept - 1].row);
        rowStart_.resize(size_t(lastRow_ - firstRow_) + 1); // the end of an earlier Finish goes
        rowStart_.push_back(quint32(kept));
        return;
    }
    indexedCells_ = 0;
    if (orderedCells_ != cells_.size()) {
        auto before = [](const Entry& a, const Entry& b) {
            return a.row < b.row || (a.row == b.row && a.col < b.col);
        };
        if (!std::is_sorted(cells_.begin(), cells_.end(), before))
            std::stable_sort(cells_.begin(), cells_.end(), before);
        // Of two cells at one place the later one counts; empty cells are dropped.
        const size_t count = cells_.size();
        kept = 0;
        for (size_t i = 0; i < count; ++i) {
            const bool replaced = i + 1 < count && cells[i + 1].row == cells[i].row &&
                                  cells[i + 1].col == cells[i].col;
            if (!replaced && cells[i].kind != quint8(CellKind::Empty)) {
                if (kept != i)
                    cells[kept] = cells[i];
                ++kept;
            }
        }
        TruncateTo(cells_, kept);
        orderedCells_ = kept;
    }
    firstRow_ = kept == 0 ? 0 : int(cells[0].row);
    lastRow_ = kept == 0 ? 0 : int(cells[kept - 1].row);
    rowStart_.clear();
    textsOnly_ = true;
    if (cells_.empty())
        return;
    rowStart_.reserve(size_t(lastRow_ - firstRow_) + 2);
    bool others = false; // a cell of another kind than text
    for (size_t i = 0; i < kept; ++i) {
        others |= cells[i].kind != quint8(CellKind::Text);
        while (rowStart_.size() <= size_t(int(cells[i].row) - firstRow_))
            rowStart_.push_back(quint32(i));
    }
    rowStart_.push_back(quint32(kept));
    textsOnly_ = !others;
}

bool SheetContent::CellsHoldFrom(size_t first, size_t end) {
    const quint64 units = texts_.size();
    // A cell's place as one number, rows before columns.
    auto place = [](const Entry& e) { return quint64(e.row) << 16 | e.col; };
    bool ordered = orderedCells_ == first;
    quint64 last = ordered && first > 0 ? place(cells_[first - 1]) : 0;
    // While the cells are in order, where each row begins is noted as it is passed, for Finish.
    bool indexing = ordered && indexedCells_ == first;
    if (first == 0) {
        rowStart_.clear();
        textsOnly_ = true;
    }
    // The rows before it are noted.
    quint64 nextRow = rowStart_.empty() ? 0 : quint64(firstRow_) + rowStart_.size();
    const Entry* begin = cells_.data();
    const Entry* stop = begin + std::min(end, cells_.size());
    bool others = false; // a cell of another kind than text
    auto noteRow = [&](const Entry* e) {
        if (e->row >= nextRow) { // the first cell of a row
            if (rowStart_.empty())
                nextRow = quint64(firstRow_ = int(e->row));
            for (; nextRow <= e->row; ++nextRow)
                rowStart_.push_back(quint32(e - begin));
        }
    };
    for (const Entry* e = begin + first; e < stop; ++e) {
        const bool faulty =
            e->row < 1 || e->row > kMaxSheetRow || e->col < 1 || e->zero != 0 ||
            e->kind > quint8(CellKind::Error) ||
            quint64(e->textAt) + e->textSize + (HasNumber(e->kind) ? kNumberUnits : 0) > units;
        if (faulty)
            return false;
        const quint64 at = place(*e);
        ordered = ordered && at > last && e->kind != quint8(CellKind::Empty);
        last = at;
        others = others || e->kind != quint8(CellKind::Text);
        indexing = indexing && ordered;
        if (indexing)
            noteRow(e);
    }
    textsOnly_ = textsOnly_ && !others;
    if (ordered)
        orderedCells_ = indexedCells_ = size_t(stop - begin);
    return true;
}

WorkbookReadResult ReadActiveSheetInProcess(const QString& path, const WorkbookLimits& limits,
                                            SheetSink* sink) {
    using workbook::Failure;
    const bool etFile =
        QFileInfo(path).suffix().compare(QLatin1String("et"), Qt::CaseInsensitive) == 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure(WorkbookReadError::CannotOpen, file.errorString());
    if (file.size() > limits.maxFileBytes)
        return Failure(WorkbookReadError::TooLarge,
                       QStringLiteral("file of %1 bytes").arg(file.size()));
    const QByteArray head = file.peek(8);
    if (head.startsWith(kCompoundMagic)) {
        // One byte more than the file holds tells that it grew while read.
        const QByteArray bytes = file.read(file.size() + 1);
        if (bytes.size() > limits.maxFileBytes)
            return Failure(WorkbookReadError::TooLarge, QStringLiteral("file grew while read"));
        return workbook::ReadXls(path, bytes, limits, sink);
    }
    if (etFile)
        return Failure(WorkbookReadError::EtNotXls, QStringLiteral(".et not in the .xls format"));
    if (head.startsWith(kZipMagic)) {
        file.close();
        return workbook::ReadXlsx(path, limits, sink);
    }
    return Failure(WorkbookReadError::NotAWorkbook, QStringLiteral("unknown file format"));
}

namespace workbook {

namespace {

// The answer: a header, then pieces of cells, each with the texts added before its cells, then
// the end: the error and its detail, the sheet's name (each a count of UTF-16 units, then the
// units), the number of cells and of units of text sent in all, and an end mark. A cell names its
// text by its place among all the texts sent; the cells come as the reader set them, and the
// caller orders and settles them as the reader in its own process does.
constexpr char kAnswerMagic[8] = {'V', 'L', 'T', 'W', 'B', 'K', '0', '4'};
constexpr quint32 kPieceTag = 0x4C4C4543; // "CELL"
constexpr quint32 kEndTag = 0x454E4F44;   // "DONE"
constexpr char kAnswerEnd[4] = {'E', 'N', 'D', '.'};

struct PieceHead {
    quint32 tag;
    quint32 cells;
    quint32 units;
    quint32 zero; // always 0
    quint64 expectedCells;
};
static_assert(sizeof(PieceHead) == 24);

using Entry = SheetContent::Entry;

// Writes every byte of the parts, going on after a short write or an interruption.
bool WriteAllVectors(int fd, iovec* parts, int count) {
    while (count > 0) {
        const ssize_t n = ::writev(fd, parts, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        size_t done = size_t(n);
        while (count > 0 && done >= parts->iov_len) {
            done -= parts->iov_len;
            ++parts;
            --count;
        }
        if (count > 0) {
            parts->iov_base = static_cast<char*>(parts->iov_base) + done;
            parts->iov_len -= done;
        }
    }
    return true;
}

} // namespace

AnswerWriter::AnswerWriter(int fd) : fd_(fd) {}

bool AnswerWriter::Put(std::initializer_list<std::pair<const void*, size_t>> parts) {
    // Room for the answer's mark and the most parts a call gives (the end's eight).
    iovec iov[9];
    if (failed_ || parts.size() + 1 > std::size(iov)) {
        failed_ = true;
        return false;
    }
    int n = 0;
    if (!begun_) {
        iov[n++] = {const_cast<char*>(kAnswerMagic), sizeof kAnswerMagic};
        begun_ = true;
    }
    for (const auto& [data, size] : parts)
        if (size)
            iov[n++] = {const_cast<void*>(data), size};
    if (fd_ < 0) {
        for (int i = 0; i < n; ++i)
            bytes_.append(static_cast<const char*>(iov[i].iov_base), qsizetype(iov[i].iov_len));
        return true;
    }
    failed_ = !WriteAllVectors(fd_, iov, n);
    return !failed_;
}

void AnswerWriter::Take(const SheetEntry* cells, size_t count, const char16_t* texts, size_t units,
                        quint64 expectedCells) {
    const PieceHead head{kPieceTag, quint32(count), quint32(units), 0, expectedCells};
    Put({{&head, sizeof head},
         {texts, units * sizeof(char16_t)},
         {cells, count * sizeof(SheetEntry)}});
    cells_ += count;
    units_ += units;
}

bool AnswerWriter::End(const WorkbookReadResult& result) {
    // Cells the sheet still holds (one that hands nothing on) go first, as one piece.
    const SheetContent& sheet = result.sheet;
    const QStringView texts = sheet.Texts();
    if (sheet.CellCount() > 0 || !texts.isEmpty())
        Take(sheet.Entries(), size_t(sheet.CellCount()), texts.utf16(), size_t(texts.size()), 0);
    const qint32 error = qint32(result.error);
    const quint32 detail = quint32(result.detail.size());
    const quint32 name = quint32(sheet.name.size());
    const quint64 totals[2] = {cells_, units_};
    return Put({{&kEndTag, sizeof kEndTag},
                {&error, sizeof error},
                {&detail, sizeof detail},
                {result.detail.constData(), size_t(detail) * sizeof(QChar)},
                {&name, sizeof name},
                {sheet.name.constData(), size_t(name) * sizeof(QChar)},
                {totals, sizeof totals},
                {kAnswerEnd, sizeof kAnswerEnd}});
}

QByteArray EncodeReadResult(const WorkbookReadResult& result) {
    AnswerWriter writer(-1);
    writer.End(result);
    return writer.Bytes();
}

bool ReadAnswer(const std::function<bool(void*, size_t)>& fill, qint64 maxCells,
                WorkbookReadResult* result) {
    char magic[sizeof kAnswerMagic];
    if (!fill(magic, sizeof magic) || std::memcmp(magic, kAnswerMagic, sizeof magic) != 0)
        return false;
    WorkbookReadResult out;
    SheetContent& sheet = out.sheet;
    quint64 cells = 0;
    quint64 units = 0;
    // What a piece claims is taken as it comes, a part at a time, never made room for at once
    // beyond what came (a cell promised by a stated range within the limit is made room for).
    // Each part of cells is checked as it comes in.
    constexpr size_t kPartUnits = size_t(64) << 10;
    constexpr size_t kPartCells = (size_t(128) << 10) / sizeof(Entry);
    for (;;) {
        quint32 tag = 0;
        if (!fill(&tag, sizeof tag))
            return false;
        if (tag == kEndTag)
            break;
        PieceHead head{};
        if (tag != kPieceTag || !fill(&head.cells, sizeof head - sizeof tag) || head.zero != 0)
            return false;
        if (head.expectedCells <= quint64(std::max<qint64>(maxCells, 0)))
            sheet.ReserveCells(size_t(head.expectedCells));
        for (size_t left = head.units; left > 0;) {
            const size_t part = std::min(left, kPartUnits);
            char16_t* room = sheet.TextRoom(part);
            if (!fill(room, part * sizeof(char16_t)))
                return false;
            left -= part;
            units += part;
        }
        for (size_t left = head.cells; left > 0;) {
            const size_t part = std::min(left, kPartCells);
            if (!fill(sheet.CellRoom(part), part * sizeof(Entry)) ||
                !sheet.CellsHoldFrom(cells, cells + part))
                return false;
            left -= part;
            cells += part;
        }
    }
    qint32 error = 0;
    quint64 totals[2] = {};
    char end[sizeof kAnswerEnd];
    auto text = [&](QString& into) {
        quint32 size = 0;
        if (!fill(&size, sizeof size))
            return false;
        for (qsizetype left = qsizetype(size); left > 0;) {
            const qsizetype step = std::min(left, std::max<qsizetype>(into.size(), 1 << 16));
            into.resize(into.size() + step);
            if (!fill(into.data() + into.size() - step, size_t(step) * sizeof(QChar)))
                return false;
            left -= step;
        }
        return true;
    };
    if (!fill(&error, sizeof error) || error < 0 || error > qint32(WorkbookReadError::Damaged) ||
        !text(out.detail) || !text(sheet.name) || !fill(totals, sizeof totals) ||
        totals[0] != cells || totals[1] != units || !fill(end, sizeof end) ||
        std::memcmp(end, kAnswerEnd, sizeof end) != 0)
        return false;
    out.error = WorkbookReadError(error);
    if (out.Ok()) {
        sheet.Finish();
        if (sheet.CellCount() > maxCells)
            return false;
    } else {
        // A reader that failed part way may have sent cells before it did: none counts.
        out = Failure(out.error, out.detail);
    }
    *result = std::move(out);
    return true;
}

bool DecodeReadResult(const QByteArray& bytes, qint64 maxCells, WorkbookReadResult* result) {
    qsizetype at = 0;
    const bool read = ReadAnswer(
        [&](void* data, size_t size) {
            if (size > size_t(bytes.size() - at))
                return false;
            std::memcpy(data, bytes.constData() + at, size);
            at += qsizetype(size);
            return true;
        },
        maxCells, result);
    return read && at == bytes.size();
}

} // namespace workbook

} // namespace vlt
