#pragma once
// Controls with the semantics the pages rely on. Each control is written in a file of its own:
// Edit.cpp, ComboBox.cpp, RadioButton.cpp, GroupBox.cpp, ListModel.cpp (the list's rows),
// ListCtrl.cpp (the list and its heading row) and TabCtrl.cpp.

#include <QAbstractTableModel>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace vlt {

// A single-line edit whose length limit applies to what the user types, pastes or commits
// through an input method, never to text the program sets. Derived edits filter the typed
// characters one by one through AcceptChar.
class CEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CEdit(QWidget* parent = nullptr);

    void SetLimitText(int maxChars); // 0: no limit
    QString GetWindowText() const { return text(); }
    void SetWindowText(const QString& value) { setText(value); }

    // Inserts typed text as the user would: filtered and cut to the room the limit leaves.
    // Returns the part that was inserted.
    QString TypeText(const QString& typed);

signals:
    // The user changed the text (typing, paste, input method, delete): EN_CHANGE of user edits.
    void userChanged();

protected:
    // A character the user types; false drops it. The text before the insertion is given.
    virtual bool AcceptChar(QChar ch, const QString& currentText, int cursorPos);

    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString Filter(const QString& typed) const;
    void PasteFiltered();

    int limit_ = 0;
};

// The keys that move the selection of a list: Up, Down, Page Up, Page Down, Home and End.
bool IsSelectionMoveKey(int key);

class ComboEntries;

// A combo box with the framework's list semantics (indices, prefix select). Its entries are
// texts, each with an optional value (the user data of setItemData and itemData).
class CComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CComboBox(bool editable, QWidget* parent = nullptr);

    // A sorted box keeps the entries that AddString adds in the order of their texts, without
    // regard to case (Chinese by pinyin); an entry goes after those that compare equal.
    void SetSorted(bool sorted) { sorted_ = sorted; }
    int AddString(const QString& text);
    // Adds many entries at once, where each would be placed as AddString places it; far quicker
    // than one AddString after another for a long list.
    void AddStrings(const QStringList& texts);
    void ResetContent() { clear(); }
    int GetCount() const { return count(); }
    int GetCurSel() const { return currentIndex(); }
    int SetCurSel(int index); // -1 clears the selection
    QString GetLBText(int index) const { return itemText(index); }
    // The first entry after `startAfter` (-1: from the top) that begins with `prefix`, compared
    // without regard to case, wrapping round to the top; -1 when there is none.
    int FindString(int startAfter, const QString& prefix) const;
    // FindString, then selects the entry found (the selection is unchanged when none is found).
    int SelectString(int startAfter, const QString& prefix);
    QString GetWindowText() const;
    void SetWindowText(const QString& text);
    void SetLimitText(int maxChars);
    CEdit* Edit() const { return edit_; }

    // Opens the box's own list; dropDown is emitted first (CBN_DROPDOWN), so that a handler
    // can still fill the list.
    void showPopup() override;
    void hidePopup() override;

signals:
    void dropDown();
    // The clerk chose an entry (CBN_SELCHANGE): in the box's own list, or with the arrow keys.
    // Unlike activated, never for a text typed or confirmed in the edit that equals an entry.
    void selChange(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The first entry after startAfter (wrapping) whose text matches.
    int FindFrom(int startAfter, const std::function<bool(const QString&)>& match) const;

    ComboEntries* entries_;
    CEdit* edit_ = nullptr;
    bool sorted_ = false;
    bool listClosing_ = false; // the list has just closed: what it activates was chosen there
    bool arrowKey_ = false;    // an arrow key is moving the selection
};

// A box's own list replaced by `entries` (a sorted box sorts them), its text kept as it is and
// no notice sent.
void ReplaceComboEntries(CComboBox* box, const QStringList& entries);

// A radio button that never unchecks its group's siblings by itself when the program sets it,
// so that a pair can be both unchecked. A click checks it and unchecks the others of its group.
class CRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit CRadioButton(const QString& text, QWidget* parent = nullptr);
    void SetCheck(bool checked) { setChecked(checked); }
    bool GetCheck() const { return isChecked(); }
    // Joins this button to the group of `first` (a button joins its own group by default).
    void JoinGroup(CRadioButton* first);

protected:
    void nextCheckState() override;

private:
    std::shared_ptr<std::vector<QPointer<CRadioButton>>> group_;
};

// A group box drawn as the templates were laid out: the frame line runs through the middle of
// the caption and the caption sits inside the box's rectangle, so the controls placed inside the
// frame (siblings drawn over it) clear its line, whatever the style would do.
class CGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit CGroupBox(const QString& title, QWidget* parent = nullptr);

    // The row, in the box's coordinates, of the frame's top line.
    int FrameLineY() const;
    // Where the caption is drawn, in the box's coordinates (empty without a caption).
    QRect CaptionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The model behind CListCtrl: rows of texts with a check state each.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // One row's texts, held in a single string: where each cell ends, then the cells laid end
    // to end. A list of 50,000 imported rows is then 50,000 allocations, not half a million.
    class Row {
    public:
        Row() = default;
        // The cells, followed by empty ones up to `atLeast`.
        explicit Row(const QStringList& cells, qsizetype atLeast = 0);
        explicit Row(std::span<const QStringView> cells, qsizetype atLeast = 0);

        qsizetype Size() const;
        // The cell's text; empty beyond the last cell.
        QStringView Cell(qsizetype col) const;
        // Every cell, followed by empty ones up to `atLeast`.
        QStringList Texts(qsizetype atLeast = 0) const;
        // Sets the cell, adding empty cells before it as needed.
        void SetCell(qsizetype col, QStringView text);
        // Adds empty cells up to `count`.
        void PadTo(qsizetype count);
        // Inserts an empty cell before `col` (at most Size()).
        void InsertCell(qsizetype col);
        // Room for the cells of a row as large as `other`, to be filled in place.
        void ReserveLike(const Row& other) { data_.reserve(other.data_.size()); }

        bool checked = false;

    private:
        // Rebuilds the string from `count` cells, the text of cell c being cellAt(c).
        template <class CellAt> void Assign(qsizetype count, CellAt cellAt);

        // Two units hold the cell count, two each the end of one cell within the texts (from
        // the first text on); an empty string is a row without cells.
        QString data_;
    };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool checkBoxes = false;
    // Tells whether the view shows a text cut short (row -1: the heading); such a text is
    // offered whole as the tooltip. Unset, no tooltips.
    std::function<bool(int row, int col)> isCut;
    std::vector<QString> headings;
    std::vector<Qt::Alignment> alignments;
    std::vector<Row> rows;

    void InsertColumn(int col, const QString& heading, Qt::Alignment align);
    int InsertRow(int row, const QString& first);
    void AppendRows(std::vector<QStringList> newRows);
    // Rows built beforehand, each padded with empty cells to the column count.
    void AppendRows(std::vector<Row> newRows);
    bool RemoveRow(int row);
    void Clear();
    void SetCell(int row, int col, const QString& text);
    void SetChecked(int row, bool checked);
    void SetCheckBoxes(bool on);
    // From HoldRows on, rows inserted at the end, and the cells set in them, are not told to the
    // views one by one: TellHeldRows tells them all at once, as does anything else done to the
    // rows. Until then the views do not show them; everything else counts them.
    void HoldRows();
    void TellHeldRows();

signals:
    void checkChanged(int row, bool checked);

private:
    // While rows are held: how many rows the views know of; -1 otherwise.
    int told_ = -1;
};

// The heading row of a report list: a heading too wide for its column shows its start, cut
// with "…" at the end. (The stock header cuts its headings against the width of the whole header,
// not of their section, so a long heading was drawn whole and clipped by its neighbour.)
class CListHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit CListHeader(QWidget* parent = nullptr);

    // The text the section shows: its heading, cut to the room of the section's label.
    QString ShownText(int section) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int section) const override;

private:
    QString Cut(const QString& text, const QFontMetrics& metrics, int section) const;
};

// The report list: rows held as texts, optional check boxes, single or multiple selection.
class CListCtrl : public QTableView {
    Q_OBJECT
public:
    explicit CListCtrl(QWidget* parent = nullptr);

    int InsertColumn(int col, const QString& heading, int widthPixels,
                     Qt::Alignment align = Qt::AlignLeft);
    // A column width given in pixels of the Windows dialog font of `pointSize` (as the pages'
    // and registers' descriptions give them), in pixels of this list's font: scaled by the ratio
    // of this font's average digit width to the average character width that font's dialog
    // units count (numbers are what these lists must show whole, and this font sets its digits
    // wider than its letters), plus the margins this list keeps around a cell's text. What
    // fitted there fits here.
    int ScaledColumnWidth(int windowsPixels, int pointSize) const;
    // Widens the column to the widest of its texts (the heading aside) where it is narrower.
    void WidenColumnToTexts(int col);
    // The column width in which the cell's text is drawn whole.
    int CellWidthWanted(int row, int col) const;
    int GetColumnCount() const; // the header's item count
    QString GetColumnHeading(int col) const;
    int GetColumnWidth(int col) const;
    // Columns in the order the header shows them (logical indices).
    std::vector<int> GetColumnOrder() const;

    int GetItemCount() const;
    // Inserts a row whose column 0 is `text` (the row is clamped to the end); gives its index.
    int InsertItem(int row, const QString& text);
    bool SetItemText(int row, int col, const QString& text);
    QString GetItemText(int row, int col) const;
    QStringList GetRowTexts(int row) const;
    // The cell's text as the list holds it, without a copy; valid until the row changes.
    QStringView GetItemTextView(int row, int col) const;
    // The row as the list holds it (its texts shared, not copied); empty beyond the last row.
    ListModel::Row GetRow(int row) const;
    // Appends many rows at once (imports); each row holds the texts of its columns.
    void AppendRows(std::vector<QStringList> rows);
    void AppendRows(std::vector<ListModel::Row> rows);
    bool DeleteItem(int row);
    void DeleteAllItems();
    // An import storing up to `rows` rows one at a time: room is made for them, and the views
    // are told of them at once when TellHeldRows comes (see ListModel::HoldRows).
    void HoldRowNotices(int rows);
    void TellHeldRows();

    // The first selected row, or -1.
    int GetFirstSelectedRow() const;
    std::vector<int> GetSelectedRows() const;
    // Selects (and focuses) the row, clearing every other selection; -1 clears the selection.
    void SelectRow(int row, bool focus = true);
    void ClearSelection();
    void EnsureVisible(int row);
    void SetSingleSelection(bool single);

    void SetCheckBoxes(bool on);
    bool HasCheckBoxes() const;
    bool GetCheck(int row) const;
    void SetCheck(int row, bool checked);

    ListModel* Model() const { return model_; }
    CListHeader* Header() const { return static_cast<CListHeader*>(horizontalHeader()); }

    // Whether the cell's text (row -1: the column's heading) is wider than the room the list
    // gives it, so that it shows elided.
    bool IsTextCut(int row, int col) const;
    // Pixels of a cell's width that its text cannot use.
    int CellTextMargins() const;

signals:
    // A row became selected (by the user or the program): the selection notice.
    void rowSelected(int row);
    void checkChanged(int row, bool checked);

private:
    ListModel* model_;
};

// A tab strip.
class CTabCtrl : public QTabBar {
    Q_OBJECT
public:
    explicit CTabCtrl(QWidget* parent = nullptr);
    int InsertItem(int index, const QString& text) { return insertTab(index, text); }
    int GetCurSel() const { return currentIndex(); }
    void SetCurSel(int index) { setCurrentIndex(index); }
    int GetItemCount() const { return count(); }
};

} // namespace vlt
