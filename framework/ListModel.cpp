// The report list's model.
#include "framework/Controls.h"
#include "framework/CopyBytes.h"

#include <algorithm>
#include <vector>

namespace vlt {

namespace {

// A count or offset of a row's string, in the two units it takes there.
qsizetype ReadSize(const QChar* at) {
    // The low 16 bits are in the first unit and the high 16 bits in the second, the order
    // WriteSize stores them in.
    return qsizetype(quint32(at[0].unicode()) | quint32(at[1].unicode()) << 16);
}

// Splits the value into its low and high 16 bits, low first, so that ReadSize can join them again.
void WriteSize(QChar* at, qsizetype value) {
    at[0] = QChar(char16_t(quint32(value) & 0xFFFF));
    at[1] = QChar(char16_t(quint32(value) >> 16));
}

} // namespace

// Rebuilds the row as one string. Unit pair 0 holds the cell count, pair c+1 the offset where cell
// c ends, and the cells' texts follow back to back. Cells "ab", "", "cde" give count 3, ends 2, 2,
// 5, a head of 8 units and 13 units in all.
template <class CellAt> void ListModel::Row::Assign(qsizetype count, CellAt cellAt) {
    // A row of no cells is an empty string, which Size reads as 0 without looking for a head.
    if (count == 0) {
        data_.clear();
        return;
    }
    // The texts are measured first, so the string is allocated once at its final size.
    qsizetype chars = 0;
    for (qsizetype c = 0; c < count; ++c)
        chars += cellAt(c).size();
    const qsizetype head = 2 + 2 * count;
    QString data(head + chars, Qt::Uninitialized);
    QChar* out = data.data();
    WriteSize(out, count);
    QChar* text = out + head;
    qsizetype end = 0;
    for (qsizetype c = 0; c < count; ++c) {
        const QStringView cell = cellAt(c);
        CopyBytes(text + end, cell.utf16(), size_t(cell.size()) * sizeof(char16_t));
        end += cell.size();
        // Only ends are stored; a cell starts where the previous one ends, or at 0 for the first
        // cell.
        WriteSize(out + 2 + 2 * c, end);
    }
    data_ = std::move(data);
}

ListModel::Row::Row(const QStringList& cells, qsizetype atLeast) {
    // A short list is filled out with empty cells up to atLeast; a longer one keeps every cell.
    Assign(std::max(cells.size(), atLeast), [&](qsizetype c) {
        return c < cells.size() ? QStringView(cells.at(c)) : QStringView();
    });
}

ListModel::Row::Row(std::span<const QStringView> cells, qsizetype atLeast) {
    const qsizetype count = qsizetype(cells.size());
    Assign(std::max(count, atLeast),
           [&](qsizetype c) { return c < count ? cells[size_t(c)] : QStringView(); });
}

qsizetype ListModel::Row::Size() const {
    return data_.isEmpty() ? 0 : ReadSize(data_.constData());
}

QStringView ListModel::Row::Cell(qsizetype col) const {
    const qsizetype count = Size();
    if (col < 0 || col >= count)
        return {};
    const QChar* at = data_.constData();
    // at + 2*col is the end slot of cell col-1. For cell 2 of the example this reads begin 2 and
    // end 5, so the slice is 3 units starting at 8 + 2.
    const qsizetype begin = col == 0 ? 0 : ReadSize(at + 2 * col);
    const qsizetype end = ReadSize(at + 2 + 2 * col);
    return QStringView(data_).sliced(2 + 2 * count + begin, end - begin);
}

// Copies every cell out, then adds empty strings up to atLeast; cells beyond atLeast are never
// dropped.
QStringList ListModel::Row::Texts(qsizetype atLeast) const {
    const qsizetype count = Size();
    QStringList texts;
    texts.reserve(std::max(count, atLeast));
    for (qsizetype c = 0; c < count; ++c)
        texts.append(Cell(c).toString());
    while (texts.size() < atLeast)
        texts.append(QString());
    return texts;
}

void ListModel::Row::SetCell(qsizetype col, QStringView text) {
    if (col < 0)
        return;
    // Filling a row from left to right (a record stored cell by cell): the text goes at the end
    // of the string, in place, and the cells after it stay empty.
    const qsizetype count = Size();
    // The fast path needs an existing cell, and text that does not lie inside this row's own
    // string, because resizing and copying would overwrite or move that text.
    if (col < count &&
        (text.data() < data_.constData() || text.data() >= data_.constData() + data_.size())) {
        const qsizetype head = 2 + 2 * count;
        const qsizetype begin = col == 0 ? 0 : ReadSize(data_.constData() + 2 * col);
        // The slot at 2*count holds the last cell's end, which is the row's total text length. It
        // equals this cell's end only when every cell after col is empty, so the tail can be cut
        // and rewritten without moving other text.
        if (ReadSize(data_.constData() + 2 * count) == begin + Cell(col).size()) {
            data_.resize(head + begin + text.size());
            QChar* out = data_.data();
            std::copy(text.begin(), text.end(), out + head + begin);
            // The empty cells after col now end where this one ends, so they stay empty.
            for (qsizetype c = col; c < count; ++c)
                WriteSize(out + 2 + 2 * c, begin + text.size());
            return;
        }
    }
    const Row old = *this; // its cells stay readable while the string is rebuilt
    // Writing past the last cell grows the row to col + 1 cells. The cells in between read as
    // empty, because Cell returns an empty view past the old size.
    Assign(std::max(old.Size(), col + 1),
           [&](qsizetype c) { return c == col ? text : old.Cell(c); });
}

void ListModel::Row::PadTo(qsizetype count) {
    // Growing goes through SetCell with an empty text in the last new column; a row that already
    // has count cells is left alone.
    if (Size() < count)
        SetCell(count - 1, QStringView());
}

void ListModel::Row::InsertCell(qsizetype col) {
    const Row old = *this;
    const qsizetype count = old.Size();
    // col equal to count appends an empty cell; any larger col changes nothing.
    if (col < 0 || col > count)
        return;
    // Cells before col keep their index, and those from col on shift one to the right.
    Assign(count + 1,
           [&](qsizetype c) { return c == col ? QStringView() : old.Cell(c < col ? c : c - 1); });
}

int ListModel::rowCount(const QModelIndex& parent) const {
    // While rows are held, views are told only told_ rows, so rows appended since stay invisible
    // until TellHeldRows announces them.
    return parent.isValid() ? 0 : told_ >= 0 ? told_ : static_cast<int>(rows.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headings.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    // The check against rowCount keeps held rows from being served.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& r = rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return r.Cell(index.column()).toString();
    case Qt::ToolTipRole:
        // isCut reports a cell whose text is cut off, and its full text then becomes the tool tip.
        // Headings ask with row -1.
        if (isCut && index.column() < r.Size() && isCut(index.row(), index.column()))
            return r.Cell(index.column()).toString();
        return {};
    case Qt::CheckStateRole:
        if (checkBoxes && index.column() == 0)
            return r.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        // A column without a stored alignment falls back to the view's default; a stored one is
        // always centred vertically.
        if (index.column() < static_cast<int>(alignments.size()))
            return QVariant::fromValue(alignments[static_cast<size_t>(index.column())] |
                                       Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the check box of column 0 is editable. SetChecked ignores rows out of range and states
    // that do not change.
    if (role == Qt::CheckStateRole && checkBoxes && index.column() == 0) {
        SetChecked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    return false;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(headings.size()))
        return {};
    if (role == Qt::DisplayRole)
        return headings[static_cast<size_t>(section)];
    if (role == Qt::ToolTipRole && isCut && isCut(-1, section))
        return headings[static_cast<size_t>(section)];
    return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (checkBoxes && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void ListModel::InsertColumn(int col, const QString& heading, Qt::Alignment align) {
    // Any out-of-range position appends the column at the end.
    if (col < 0 || col > static_cast<int>(headings.size()))
        col = static_cast<int>(headings.size());
    // Held rows are announced first, so the view's row count matches rows before the column change
    // is reported.
    TellHeldRows();
    beginInsertColumns(QModelIndex(), col, col);
    headings.insert(headings.begin() + col, heading);
    alignments.insert(alignments.begin() + col, align);
    for (Row& r : rows)
        r.InsertCell(col); // a row without cells up to col is left as it is
    endInsertColumns();
}

int ListModel::InsertRow(int row, const QString& first) {
    const int n = static_cast<int>(rows.size());
    // Any out-of-range position appends the row; the returned index is where the row went.
    if (row < 0 || row > n)
        row = n;
    // While rows are held, a row added at the end goes in without notifying the view, and the
    // count the view knows stays at told_.
    if (told_ >= 0 && row == n) {
        // The rows of one import are alike: room for as much as the row before holds.
        Row added(QStringList{first}, qsizetype(headings.size()));
        if (n > 0)
            added.ReserveLike(rows.back());
        rows.push_back(std::move(added));
        return row;
    }
    TellHeldRows();
    beginInsertRows(QModelIndex(), row, row);
    // Each row gets at least one cell per heading, with first in cell 0.
    rows.insert(rows.begin() + row, Row(QStringList{first}, qsizetype(headings.size())));
    endInsertRows();
    return row;
}

void ListModel::AppendRows(std::vector<QStringList> newRows) {
    std::vector<Row> built;
    built.reserve(newRows.size());
    for (const QStringList& cells : newRows)
        built.emplace_back(cells, qsizetype(headings.size()));
    AppendRows(std::move(built));
}

void ListModel::AppendRows(std::vector<Row> newRows) {
    if (newRows.empty())
        return;
    // Announcing held rows first makes n, the first new row, follow directly on the rows the view
    // already knows.
    TellHeldRows();
    const int n = static_cast<int>(rows.size());
    beginInsertRows(QModelIndex(), n, n + static_cast<int>(newRows.size()) - 1);
    // Rows built elsewhere may be shorter than the headings, so each is padded to one cell per
    // column.
    for (Row& r : newRows)
        r.PadTo(qsizetype(headings.size()));
    if (rows.empty()) {
        rows = std::move(newRows); // an import into an empty list: no second array of rows
    } else {
        rows.reserve(rows.size() + newRows.size());
        std::move(newRows.begin(), newRows.end(), std::back_inserter(rows));
    }
    endInsertRows();
}

bool ListModel::RemoveRow(int row) {
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return false;
    TellHeldRows();
    beginRemoveRows(QModelIndex(), row, row);
    rows.erase(rows.begin() + row);
    endRemoveRows();
    return true;
}

void ListModel::Clear() {
    beginResetModel();
    // A reset makes the view reread everything, so holding ends without any announcement.
    told_ = -1;
    rows.clear();
    endResetModel();
}

void ListModel::SetCell(int row, int col, const QString& text) {
    // row must be an existing row; only col is checked, by Row::SetCell.
    rows[static_cast<size_t>(row)].SetCell(col, text);
    if (told_ >= 0 && row >= told_)
        return; // told with its row
    QModelIndex i = index(row, col);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

void ListModel::SetChecked(int row, bool checked) {
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    // Held rows are announced first, because index() gives an invalid index for a row past
    // rowCount, and the signal could not name it.
    TellHeldRows();
    Row& r = rows[static_cast<size_t>(row)];
    // An unchanged state emits nothing, so checkChanged fires only on real changes.
    if (r.checked == checked)
        return;
    r.checked = checked;
    QModelIndex i = index(row, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
    emit checkChanged(row, checked);
}

void ListModel::SetCheckBoxes(bool on) {
    beginResetModel();
    told_ = -1;
    checkBoxes = on;
    endResetModel();
}

void ListModel::HoldRows() {
    // Holding while already holding keeps the first mark, so the rows appended in between are
    // still announced later.
    if (told_ < 0)
        told_ = static_cast<int>(rows.size());
}

void ListModel::TellHeldRows() {
    if (told_ < 0)
        return;
    const int from = told_;
    const int n = static_cast<int>(rows.size());
    // Nothing was appended while holding, so holding just ends.
    if (n == from) {
        told_ = -1;
        return;
    }
    // told_ is cleared between begin and end. During beginInsertRows, rowCount must still report
    // the old count, and after endInsertRows the full one.
    beginInsertRows(QModelIndex(), from, n - 1);
    told_ = -1;
    endInsertRows();
}

} // namespace vlt
