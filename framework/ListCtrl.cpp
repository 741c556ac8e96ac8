// CListCtrl, the report list, and CListHeader, its heading row.
#include "framework/Controls.h"

#include "framework/DialogTemplate.h"

#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vlt {

CListHeader::CListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // As the table view's own heading row.
    setSectionsClickable(true);
    setTextElideMode(Qt::ElideRight);
}

// Returns the text unchanged when eliding is off; otherwise it asks the style for the label
// rectangle of a section as wide as this one and the header's height, and elides the text to that
// width, with a negative room counted as zero.
QString CListHeader::Cut(const QString& text, const QFontMetrics& metrics, int section) const {
    if (textElideMode() == Qt::ElideNone)
        return text;
    // The label's room inside the section, as the style lays it out when it draws the section.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.section = section;
    opt.text = text;
    opt.rect = QRect(0, 0, sectionSize(section), height());
    const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this).width();
    return metrics.elidedText(text, textElideMode(), std::max(0, room));
}

// Fills the option the same way as for painting, so the text returned is the label as drawn,
// already cut by Cut; IsTextCut compares it with the full heading.
QString CListHeader::ShownText(int section) const {
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, section);
    return opt.text;
}

// The base class fills in the full heading; it is then cut with the font metrics the option
// carries, so every drawn section shows the elided label.
void CListHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int section) const {
    QHeaderView::initStyleOptionForIndex(option, section);
    option->text = Cut(option->text, option->fontMetrics, section);
}

// The model is parented to the control and goes with it. The heading row is replaced before the
// model is set. Each row is the font's height plus six pixels high.
CListCtrl::CListCtrl(QWidget* parent) : QTableView(parent), model_(new ListModel) {
    model_->setParent(this);
    setHorizontalHeader(new CListHeader(this));
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setAlternatingRowColors(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Gives the model a way to ask the view whether a cell's text is cut.
    model_->isCut = [this](int row, int col) { return IsTextCut(row, col); };
    // A selected row brings one index per column; keeping only column 0 emits rowSelected once per
    // newly selected row, and deselected rows emit nothing.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) {
                std::vector<int> rows;
                for (const QModelIndex& i : selected.indexes()) {
                    if (i.column() == 0)
                        rows.push_back(i.row());
                }
                for (int r : rows)
                    emit rowSelected(r);
            });
    connect(model_, &ListModel::checkChanged, this, &CListCtrl::checkChanged);
}

// A column index below zero or past the end appends the column; the index actually used is
// returned, e.g. with three columns, -1 or 7 both give 3.
int CListCtrl::InsertColumn(int col, const QString& heading, int widthPixels, Qt::Alignment align) {
    if (col < 0 || col > GetColumnCount())
        col = GetColumnCount();
    model_->InsertColumn(col, heading, align);
    setColumnWidth(col, widthPixels);
    return col;
}

// Converts windowsPixels using the average advance of the ten digits in this font against the
// horizontal base unit for pointSize, rounded up, then adds the cell's margins. With a digit of
// 7.5, a base of 6 and 100 windowsPixels this gives 125 plus the margins.
int CListCtrl::ScaledColumnWidth(int windowsPixels, int pointSize) const {
    const double digit =
        QFontMetricsF(font()).horizontalAdvance(QStringLiteral("0123456789")) / 10.0;
    const int base = BaseUnitsForPointSize(pointSize).x;
    return static_cast<int>(std::ceil(windowsPixels * digit / base)) + CellTextMargins();
}

// Measures every row, so its cost grows with the list. It only ever widens a column; an empty list
// or texts that already fit leave the width as it is.
void CListCtrl::WidenColumnToTexts(int col) {
    if (col < 0 || col >= GetColumnCount())
        return;
    int wanted = 0;
    for (int r = 0; r < GetItemCount(); ++r)
        wanted = std::max(wanted, CellWidthWanted(r, col));
    if (wanted > columnWidth(col))
        setColumnWidth(col, wanted);
}

int CListCtrl::CellWidthWanted(int row, int col) const {
    // The delegate measures the text as the style lays it out and draws it (to the fraction of
    // a pixel, a last glyph's overhang included), with the style's margins and a check box; the
    // cell is one grid line narrower than its column.
    return sizeHintForIndex(model_->index(row, col)).width() + (showGrid() ? 1 : 0);
}

int CListCtrl::CellTextMargins() const {
    // The style's text rectangle, less its margin on each side, in a cell one grid line narrower
    // than its column.
    QStyleOptionViewItem opt;
    // A trial cell 200 pixels wide and one row high; the result is the difference between this
    // width and the room left for text, so it is a fixed amount of margin.
    initViewItemOption(&opt);
    opt.rect = QRect(0, 0, 200, verticalHeader()->defaultSectionSize());
    opt.features |= QStyleOptionViewItem::HasDisplay;
    const QRect textRect = style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, this);
    // The same margin the style takes off each side of an item's text when it draws it.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &opt, this) + 1;
    // For example, a text rectangle 192 wide with a margin of 3 leaves 186 for text, giving 200 -
    // 186 + 1 = 15 with the grid shown.
    return opt.rect.width() - (textRect.width() - 2 * margin) + (showGrid() ? 1 : 0);
}

// A row below zero stands for the heading row. Hidden or out-of-range columns and out-of-range
// rows never count as cut; a cell is cut when its wanted width exceeds its column's width.
bool CListCtrl::IsTextCut(int row, int col) const {
    if (col < 0 || col >= GetColumnCount() || isColumnHidden(col))
        return false;
    if (row < 0)
        return Header()->ShownText(col) != GetColumnHeading(col);
    if (row >= GetItemCount())
        return false;
    return CellWidthWanted(row, col) > columnWidth(col);
}

int CListCtrl::GetColumnCount() const {
    return static_cast<int>(model_->headings.size());
}

QString CListCtrl::GetColumnHeading(int col) const {
    if (col < 0 || col >= GetColumnCount())
        return QString();
    return model_->headings[static_cast<size_t>(col)];
}

int CListCtrl::GetColumnWidth(int col) const {
    return columnWidth(col);
}

// Element v is the logical column shown at visual position v.
std::vector<int> CListCtrl::GetColumnOrder() const {
    std::vector<int> order;
    for (int v = 0; v < GetColumnCount(); ++v)
        order.push_back(horizontalHeader()->logicalIndex(v));
    return order;
}

int CListCtrl::GetItemCount() const {
    return static_cast<int>(model_->rows.size());
}

int CListCtrl::InsertItem(int row, const QString& text) {
    return model_->InsertRow(row, text);
}

bool CListCtrl::SetItemText(int row, int col, const QString& text) {
    if (row < 0 || row >= GetItemCount() || col < 0 || col >= GetColumnCount())
        return false;
    model_->SetCell(row, col, text);
    return true;
}

QString CListCtrl::GetItemText(int row, int col) const {
    return GetItemTextView(row, col).toString();
}

// An out-of-range row gives an empty view.
QStringView CListCtrl::GetItemTextView(int row, int col) const {
    if (row < 0 || row >= GetItemCount())
        return {};
    return model_->rows[static_cast<size_t>(row)].Cell(col);
}

// Returns the row by value, or an empty Row when the index is out of range.
ListModel::Row CListCtrl::GetRow(int row) const {
    if (row < 0 || row >= GetItemCount())
        return {};
    return model_->rows[static_cast<size_t>(row)];
}

QStringList CListCtrl::GetRowTexts(int row) const {
    if (row < 0 || row >= GetItemCount())
        return {};
    return model_->rows[static_cast<size_t>(row)].Texts(GetColumnCount());
}

void CListCtrl::AppendRows(std::vector<QStringList> rows) {
    model_->AppendRows(std::move(rows));
}

void CListCtrl::AppendRows(std::vector<ListModel::Row> rows) {
    model_->AppendRows(std::move(rows));
}

bool CListCtrl::DeleteItem(int row) {
    return model_->RemoveRow(row);
}

void CListCtrl::DeleteAllItems() {
    model_->Clear();
}

// Reserves room for the expected rows (a negative count reserves nothing more), then has the model
// hold its row notices until TellHeldRows is called.
void CListCtrl::HoldRowNotices(int rows) {
    model_->rows.reserve(model_->rows.size() + size_t(std::max(rows, 0)));
    model_->HoldRows();
}

void CListCtrl::TellHeldRows() {
    model_->TellHeldRows();
}

int CListCtrl::GetFirstSelectedRow() const {
    std::vector<int> rows = GetSelectedRows();
    return rows.empty() ? -1 : rows.front();
}

// Rows come back in ascending order, so GetFirstSelectedRow gives the lowest selected row.
std::vector<int> CListCtrl::GetSelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows(0))
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CListCtrl::SelectRow(int row, bool focus) {
    // Held rows are announced first, so the view knows the row it selects and scrolls to. An
    // out-of-range row just clears the selection.
    model_->TellHeldRows();
    if (row < 0 || row >= GetItemCount()) {
        selectionModel()->clearSelection();
        return;
    }
    QModelIndex i = model_->index(row, 0);
    QItemSelectionModel::SelectionFlags flags =
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    // With focus the row also becomes the current index; otherwise only the selection changes.
    if (focus)
        selectionModel()->setCurrentIndex(i, flags);
    else
        selectionModel()->select(i, flags);
    scrollTo(i);
}

void CListCtrl::ClearSelection() {
    selectionModel()->clearSelection();
}

void CListCtrl::EnsureVisible(int row) {
    // As in SelectRow, held rows are announced before the view is asked to scroll.
    model_->TellHeldRows();
    if (row >= 0 && row < GetItemCount())
        scrollTo(model_->index(row, 0));
}

void CListCtrl::SetSingleSelection(bool single) {
    setSelectionMode(single ? QAbstractItemView::SingleSelection
                            : QAbstractItemView::ExtendedSelection);
}

// Widths are read before and set again after the model's change, so turning check boxes on or off
// leaves every column as wide as it was.
void CListCtrl::SetCheckBoxes(bool on) {
    std::vector<int> widths;
    for (int c = 0; c < GetColumnCount(); ++c)
        widths.push_back(columnWidth(c));
    model_->SetCheckBoxes(on);
    for (int c = 0; c < GetColumnCount(); ++c)
        setColumnWidth(c, widths[static_cast<size_t>(c)]);
}

bool CListCtrl::HasCheckBoxes() const {
    return model_->checkBoxes;
}

bool CListCtrl::GetCheck(int row) const {
    if (row < 0 || row >= GetItemCount())
        return false;
    return model_->rows[static_cast<size_t>(row)].checked;
}

void CListCtrl::SetCheck(int row, bool checked) {
    model_->SetChecked(row, checked);
}

} // namespace vlt
