#include "framework/WorkbookReader.h"

#include "framework/WorkbookFormats.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cstring>

namespace vlt {

namespace {

const SheetCell kEmptyCell;

const QByteArray kZipMagic("PK\x03\x04", 4);
const QByteArray kCompoundMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

} // namespace

const SheetCell& SheetContent::Cell(int row, int col) const {
    auto it = std::lower_bound(cells_.begin(), cells_.end(), std::make_pair(row, col),
                               [](const Entry& e, const std::pair<int, int>& at) {
                                   return std::make_pair(e.row, e.col) < at;
                               });
    if (it != cells_.end() && it->row == row && it->col == col)
        return it->cell;
    return kEmptyCell;
}

void SheetContent::Set(int row, int col, SheetCell cell) {
    cells_.push_back({row, col, std::move(cell)});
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
        if (!replaced && cells_[i].cell.kind != CellKind::Empty) {
            if (kept != i)
                cells_[kept] = std::move(cells_[i]);
            ++kept;
        }
    }
    cells_.resize(kept);
    firstRow_ = cells_.empty() ? 0 : cells_.front().row;
    lastRow_ = cells_.empty() ? 0 : cells_.back().row;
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

// The answer: a header, the error and its detail, the sheet's name, then the cells. A text is
// either written out (a count of UTF-16 units, then the units) or, when the same shared string
// was written before, given by its number among the texts written so far.
constexpr char kAnswerMagic[8] = {'V', 'L', 'T', 'W', 'B', 'K', '0', '1'};
constexpr char kAnswerEnd[4] = {'E', 'N', 'D', '.'};
constexpr quint32 kTextReference = 0x80000000u;

class Writer {
public:
    void Bytes(const void* data, size_t size) {
        out_.append(static_cast<const char*>(data), qsizetype(size));
    }
    template <typename T> void Value(T value) { Bytes(&value, sizeof value); }
    void Text(const QString& text) {
        if (!text.isEmpty()) {
            const auto known = texts_.constFind(text.constData());
            if (known != texts_.cend()) {
                Value<quint32>(kTextReference | *known);
                return;
            }
            texts_.insert(text.constData(), quint32(texts_.size()));
        }
        Value<quint32>(quint32(text.size()));
        Bytes(text.constData(), size_t(text.size()) * sizeof(QChar));
    }
    QByteArray Take() { return std::move(out_); }

private:
    QByteArray out_;
    // Texts written so far, by the address of their characters: copies of one shared string
    // have the same address for as long as the result lives.
    QHash<const QChar*, quint32> texts_;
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
    bool Text(QString& text) {
        quint32 head = 0;
        if (!Value(head))
            return false;
        if (head & kTextReference) {
            const quint32 index = head & ~kTextReference;
            if (index >= texts_.size())
                return false;
            text = texts_[index];
            return true;
        }
        if (qint64(head) * qint64(sizeof(QChar)) > in_.size() - at_)
            return false;
        text.resize(qsizetype(head));
        if (!Bytes(text.data(), size_t(head) * sizeof(QChar)))
            return false;
        if (!text.isEmpty())
            texts_.push_back(text);
        return true;
    }
    bool AtEnd() const { return at_ == in_.size(); }
    qsizetype Left() const { return in_.size() - at_; }

private:
    const QByteArray& in_;
    qsizetype at_ = 0;
    std::vector<QString> texts_;
};

// The least a cell takes in the answer: row, column, kind, number, text count.
constexpr qsizetype kLeastCellBytes = 4 + 4 + 1 + 8 + 4;

} // namespace

QByteArray EncodeReadResult(const WorkbookReadResult& result) {
    Writer w;
    w.Bytes(kAnswerMagic, sizeof kAnswerMagic);
    w.Value<qint32>(qint32(result.error));
    w.Text(result.detail);
    w.Text(result.sheet.name);
    w.Value<quint64>(quint64(result.sheet.CellCount()));
    result.sheet.ForEachCell([&](int row, int col, const SheetCell& cell) {
        w.Value<qint32>(row);
        w.Value<qint32>(col);
        w.Value<quint8>(quint8(cell.kind));
        w.Value<double>(cell.number);
        w.Text(cell.text);
    });
    w.Bytes(kAnswerEnd, sizeof kAnswerEnd);
    return w.Take();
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
    quint64 cells = 0;
    if (!r.Text(out.detail) || !r.Text(out.sheet.name) || !r.Value(cells) ||
        cells > quint64(std::max<qint64>(maxCells, 0)) ||
        cells > quint64(r.Left() / kLeastCellBytes))
        return false;
    int lastRow = 0;
    int lastCol = 0;
    for (quint64 i = 0; i < cells; ++i) {
        qint32 row = 0;
        qint32 col = 0;
        quint8 kind = 0;
        SheetCell cell;
        if (!r.Value(row) || !r.Value(col) || !r.Value(kind) || !r.Value(cell.number) ||
            !r.Text(cell.text))
            return false;
        // Cells come once each, in order, and none is empty.
        if (row < 1 || col < 1 || kind == quint8(CellKind::Empty) ||
            kind > quint8(CellKind::Error) || row < lastRow || (row == lastRow && col <= lastCol))
            return false;
        lastRow = row;
        lastCol = col;
        cell.kind = CellKind(kind);
        out.sheet.Set(row, col, std::move(cell));
    }
    char end[sizeof kAnswerEnd];
    if (!r.Bytes(end, sizeof end) || std::memcmp(end, kAnswerEnd, sizeof end) != 0 || !r.AtEnd())
        return false;
    out.sheet.Finish();
    *result = std::move(out);
    return true;
}

} // namespace workbook

} // namespace vlt
