#include "framework/WorkbookReader.h"

#include "framework/FileUtil.h"
#include "framework/WorkbookFormats.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace vlt {

namespace {

const QByteArray kZipMagic("PK\x03\x04", 4);
const QByteArray kCompoundMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

} // namespace

SheetCellView SheetContent::CellView(int row, int col) const {
    if (row < firstRow_ || row > lastRow_ || rowStart_.empty())
        return {};
    const auto begin = cells_.begin() + rowStart_[size_t(row - firstRow_)];
    const auto end = cells_.begin() + rowStart_[size_t(row - firstRow_) + 1];
    auto it = std::lower_bound(begin, end, col, [](const Entry& e, int at) { return e.col < at; });
    if (it != end && it->col == col)
        return ViewOf(*it);
    return {};
}

SheetContent::TextBlock& SheetContent::TextBlock::operator=(const TextBlock& other) {
    if (this != &other) {
        size_ = 0;
        if (other.size_)
            std::memcpy(Grow(other.size_), other.data_, other.size_ * sizeof(char16_t));
    }
    return *this;
}

SheetContent::TextBlock& SheetContent::TextBlock::operator=(TextBlock&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    return *this;
}

void SheetContent::TextBlock::Reserve(size_t units) {
    if (units <= capacity_)
        return;
    // More text than any workbook within the limits holds: its places no longer fit a cell.
    if (units > std::numeric_limits<quint32>::max())
        throw std::bad_alloc();
    void* grown = std::realloc(data_, units * sizeof(char16_t));
    if (!grown)
        throw std::bad_alloc();
    data_ = static_cast<char16_t*>(grown);
    capacity_ = units;
}

char16_t* SheetContent::TextBlock::Grow(size_t units) {
    if (size_ + units > capacity_)
        Reserve(std::max(size_ + units, capacity_ * 2));
    char16_t* at = data_ + size_;
    size_ += units;
    return at;
}

SheetContent::TextRef SheetContent::AddText(QStringView text) {
    const size_t at = texts_.size();
    if (!text.isEmpty())
        std::memcpy(texts_.Grow(size_t(text.size())), text.utf16(), size_t(text.size()) * 2);
    return {quint32(at), quint32(text.size())};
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
    char16_t* begin = texts_.Grow(text.size());
    size_t size = 0;
    if (!DecodeWellFormedUtf8(text, begin, &size)) {
        thread_local QStringDecoder decoder(QStringDecoder::Utf8,
                                            QStringConverter::Flag::Stateless);
        QChar* first = reinterpret_cast<QChar*>(begin);
        size = size_t(decoder.appendToBuffer(first, QByteArrayView(text)) - first);
    }
    texts_.Truncate(at + size);
    return {quint32(at), quint32(size)};
}

SheetContent::TextRef SheetContent::ShortenLast(TextRef ref, quint32 size) {
    texts_.Truncate(size_t(ref.at) + size);
    return {ref.at, size};
}

void SheetContent::Set(int row, int col, CellKind kind, TextRef text, double number) {
    if (row < 1 || row > int(kMaxSheetRow) || col < 1 || col > std::numeric_limits<quint16>::max())
        return; // no sheet has such a place
    cells_.push_back({quint32(row), quint16(col), quint8(kind), 0, text.at, text.size, number});
}

void SheetContent::Set(int row, int col, const SheetCell& cell) {
    Set(row, col, cell.kind, AddText(cell.text), cell.number);
}

void SheetContent::Finish() {
    auto before = [](const Entry& a, const Entry& b) {
        return a.row < b.row || (a.row == b.row && a.col < b.col);
    };
    if (!std::is_sorted(cells_.begin(), cells_.end(), before))
        std::stable_sort(cells_.begin(), cells_.end(), before);
    // Of two cells at one place the later one counts; empty cells are dropped.
    size_t kept = 0;
    for (size_t i = 0; i < cells_.size(); ++i) {
        const bool replaced = i + 1 < cells_.size() && cells_[i + 1].row == cells_[i].row &&
                              cells_[i + 1].col == cells_[i].col;
        if (!replaced && cells_[i].kind != quint8(CellKind::Empty)) {
            if (kept != i)
                cells_[kept] = cells_[i];
            ++kept;
        }
    }
    cells_.resize(kept);
    firstRow_ = cells_.empty() ? 0 : int(cells_.front().row);
    lastRow_ = cells_.empty() ? 0 : int(cells_.back().row);
    rowStart_.clear();
    if (cells_.empty())
        return;
    rowStart_.reserve(size_t(lastRow_ - firstRow_) + 2);
    for (size_t i = 0; i < cells_.size(); ++i)
        while (rowStart_.size() <= size_t(int(cells_[i].row) - firstRow_))
            rowStart_.push_back(quint32(i));
    rowStart_.push_back(quint32(cells_.size()));
}

bool SheetContent::Adopt(std::vector<Entry> cells, QByteArrayView texts) {
    const size_t units = size_t(texts.size()) / sizeof(char16_t);
    quint32 lastRow = 0;
    quint16 lastCol = 0;
    for (const Entry& e : cells) {
        // Cells come once each, in order, and none is empty.
        if (e.row < 1 || e.col < 1 || e.zero != 0 || e.kind == quint8(CellKind::Empty) ||
            e.kind > quint8(CellKind::Error) || e.row < lastRow ||
            (e.row == lastRow && e.col <= lastCol) || quint64(e.textAt) + e.textSize > units ||
            e.row > kMaxSheetRow)
            return false;
        lastRow = e.row;
        lastCol = e.col;
    }
    cells_ = std::move(cells);
    texts_ = TextBlock();
    if (units)
        std::memcpy(texts_.Grow(units), texts.data(), units * sizeof(char16_t));
    Finish();
    return true;
}

WorkbookReadResult ReadActiveSheetInProcess(const QString& path, const WorkbookLimits& limits) {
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
        return workbook::ReadXls(path, bytes, limits);
    }
    if (etFile)
        return Failure(WorkbookReadError::EtNotXls, QStringLiteral(".et not in the .xls format"));
    if (head.startsWith(kZipMagic)) {
        file.close();
        return workbook::ReadXlsx(path, limits);
    }
    return Failure(WorkbookReadError::NotAWorkbook, QStringLiteral("unknown file format"));
}

namespace workbook {

namespace {

// The answer: a header, the error and its detail, the sheet's name (each a count of UTF-16 units,
// then the units), the number of cells and of the units of the sheet's texts, the cells as the
// sheet holds them, its texts, and an end mark. The cells and the texts are taken back in place.
constexpr char kAnswerMagic[8] = {'V', 'L', 'T', 'W', 'B', 'K', '0', '2'};
constexpr char kAnswerEnd[4] = {'E', 'N', 'D', '.'};

class Writer {
public:
    explicit Writer(qsizetype size) { out_.reserve(size); }
    void Bytes(const void* data, size_t size) {
        out_.append(static_cast<const char*>(data), qsizetype(size));
    }
    template <typename T> void Value(T value) { Bytes(&value, sizeof value); }
    void Text(const QString& text) {
        Value<quint32>(quint32(text.size()));
        Bytes(text.constData(), size_t(text.size()) * sizeof(QChar));
    }
    QByteArray Take() { return std::move(out_); }

private:
    QByteArray out_;
};

class Reader {
public:
    explicit Reader(const QByteArray& in) : in_(in) {}
    bool Bytes(void* data, size_t size) {
        if (size > size_t(in_.size() - at_))
            return false;
        std::memcpy(data, in_.constData() + at_, size);
        at_ += qsizetype(size);
        return true;
    }
    template <typename T> bool Value(T& value) { return Bytes(&value, sizeof value); }
    // The next bytes where they stand.
    bool View(QByteArrayView& view, size_t size) {
        if (size > size_t(in_.size() - at_))
            return false;
        view = QByteArrayView(in_.constData() + at_, qsizetype(size));
        at_ += qsizetype(size);
        return true;
    }
    bool Text(QString& text) {
        quint32 size = 0;
        if (!Value(size) || qint64(size) * qint64(sizeof(QChar)) > Left())
            return false;
        text.resize(qsizetype(size));
        return Bytes(text.data(), size_t(size) * sizeof(QChar));
    }
    bool AtEnd() const { return at_ == in_.size(); }
    qsizetype Left() const { return in_.size() - at_; }

private:
    const QByteArray& in_;
    qsizetype at_ = 0;
};

using Entry = SheetContent::Entry;

// The answer up to its cells.
QByteArray AnswerHead(const WorkbookReadResult& result, qsizetype room) {
    Writer w(qsizetype(sizeof kAnswerMagic + 4 + 4 + 4 + 8 + 8) +
             (result.detail.size() + result.sheet.name.size()) * 2 + room);
    w.Bytes(kAnswerMagic, sizeof kAnswerMagic);
    w.Value<qint32>(qint32(result.error));
    w.Text(result.detail);
    w.Text(result.sheet.name);
    w.Value<quint64>(quint64(result.sheet.Entries().size()));
    w.Value<quint64>(quint64(result.sheet.Texts().size()));
    return w.Take();
}

} // namespace

QByteArray EncodeReadResult(const WorkbookReadResult& result) {
    const std::vector<Entry>& cells = result.sheet.Entries();
    const QStringView texts = result.sheet.Texts();
    QByteArray out = AnswerHead(result, qsizetype(cells.size() * sizeof(Entry)) + texts.size() * 2 +
                                            qsizetype(sizeof kAnswerEnd));
    out.append(reinterpret_cast<const char*>(cells.data()),
               qsizetype(cells.size() * sizeof(Entry)));
    out.append(reinterpret_cast<const char*>(texts.utf16()),
               texts.size() * qsizetype(sizeof(char16_t)));
    out.append(kAnswerEnd, sizeof kAnswerEnd);
    return out;
}

bool WriteReadResult(int fd, const WorkbookReadResult& result) {
    const std::vector<Entry>& cells = result.sheet.Entries();
    const QStringView texts = result.sheet.Texts();
    const QByteArray head = AnswerHead(result, 0);
    return WriteAll(fd, head.constData(), head.size()) &&
           WriteAll(fd, reinterpret_cast<const char*>(cells.data()),
                    qsizetype(cells.size() * sizeof(Entry))) &&
           WriteAll(fd, reinterpret_cast<const char*>(texts.utf16()),
                    texts.size() * qsizetype(sizeof(char16_t))) &&
           WriteAll(fd, kAnswerEnd, sizeof kAnswerEnd);
}

bool DecodeReadResult(const QByteArray& bytes, qint64 maxCells, WorkbookReadResult* result) {
    Reader r(bytes);
    char magic[sizeof kAnswerMagic];
    if (!r.Bytes(magic, sizeof magic) || std::memcmp(magic, kAnswerMagic, sizeof magic) != 0)
        return false;
    qint32 error = 0;
    if (!r.Value(error) || error < 0 || error > qint32(WorkbookReadError::Damaged))
        return false;
    WorkbookReadResult out;
    out.error = WorkbookReadError(error);
    quint64 cellCount = 0;
    quint64 textUnits = 0;
    if (!r.Text(out.detail) || !r.Text(out.sheet.name) || !r.Value(cellCount) ||
        !r.Value(textUnits) || cellCount > quint64(std::max<qint64>(maxCells, 0)) ||
        cellCount > quint64(r.Left()) / sizeof(Entry) ||
        textUnits > (quint64(r.Left()) - cellCount * sizeof(Entry)) / sizeof(QChar))
        return false;
    std::vector<Entry> cells(static_cast<size_t>(cellCount));
    QByteArrayView texts;
    char end[sizeof kAnswerEnd];
    if (!r.Bytes(cells.data(), cells.size() * sizeof(Entry)) ||
        !r.View(texts, size_t(textUnits) * sizeof(char16_t)) || !r.Bytes(end, sizeof end) ||
        std::memcmp(end, kAnswerEnd, sizeof end) != 0 || !r.AtEnd() ||
        !out.sheet.Adopt(std::move(cells), texts))
        return false;
    *result = std::move(out);
    return true;
}

} // namespace workbook

} // namespace vlt
