// The batch page's rows and lists: the control states, the row buttons, the row selection and
// the search block.
#include "batchpage/BatchPage.h"

#include "batchpage/PayeeBlock.h"
#include "framework/Codec.h"
#include "framework/Prompter.h"
#include "shell/TextHelpers.h"

#include <QAbstractButton>
#include <QSignalBlocker>
#include <algorithm>
#include <utility>

namespace vlt {

using namespace bp;

namespace {

// The value of the longest leading part of a text that forms a decimal number (blanks skipped,
// a sign, digits with at most one point, an exponent); 0 when there is none.
double LeadingNumber(const QString& text) {
    // The text is capped at 255 bytes. It is converted with ToAnsi, or with Latin-1 when ToAnsi
    // gives nothing.
    auto ansi = ToAnsi(text);
    QByteArray bytes = ansi ? ansi->left(255) : text.toLatin1().left(255);
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t'))
        ++i;
    // The start comes after the blanks, so a leading sign is part of the parsed slice.
    const qsizetype start = i;
    if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-'))
        ++i;
    qsizetype digits = 0;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < bytes.size() && bytes[i] == '.') {
        ++i;
        while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    // Text such as "", "+", "." or "abc" has no digit before or after the point, so it reads as 0.
    if (digits == 0)
        return 0;
    qsizetype end = i;
    // An exponent counts only when it has digits. "1.5e3x" reads as 1500, but "12e" and "12e+"
    // read as 12.
    if (i < bytes.size() && (bytes[i] == 'e' || bytes[i] == 'E')) {
        qsizetype j = i + 1;
        if (j < bytes.size() && (bytes[j] == '+' || bytes[j] == '-'))
            ++j;
        qsizetype expDigits = 0;
        while (j < bytes.size() && bytes[j] >= '0' && bytes[j] <= '9') {
            ++j;
            ++expDigits;
        }
        if (expDigits > 0)
            end = j;
    }
    // Only the slice from the sign up to the last digit taken is parsed. "  -3.5kg" parses "-3.5".
    return QByteArray(bytes.constData() + start, end - start).toDouble();
}

} // namespace

// Turns on or off every input field, the amount-in-words control and the spec's extra controls.
// The row buttons are left as they are.
void CBatchPageDlg::EnableInputBlock(bool enable) {
    for (const FieldSpec& f : spec_.input.fields)
        EnableItem(f.id, enable);
    EnableItem(IDC_AMOUNT_WORDS, enable);
    for (int id : spec_.input.extras)
        EnableItem(id, enable);
}

// Turns off the input block, the bp::kTenButtons ids and the page's own export buttons. Callers
// then turn on only what their state allows.
void CBatchPageDlg::DisableInputBlock() {
    EnableInputBlock(false);
    for (int id : bp::kTenButtons)
        EnableItem(id, false);
    for (int id : spec_.outputs.exportButtons)
        EnableItem(id, false);
}

// The text and Excel exports are always turned on. Print is turned on only when the spec does not
// set it Off.
void CBatchPageDlg::EnableExports() {
    EnableItem(IDC_EXPORT_TEXT, true);
    EnableItem(IDC_EXPORT_EXCEL, true);
    if (spec_.outputs.print != PrintButton::Off)
        EnableItem(IDC_PRINT, true);
    for (int id : spec_.outputs.exportButtons)
        EnableItem(id, true);
}

// withRow decides whether modify and delete are usable. The lists are turned on again because a
// modification may have locked them.
void CBatchPageDlg::EnableBrowsing(bool withRow) {
    for (int id : {IDC_ADD, IDC_IMPORT_TEXT, IDC_IMPORT_EXCEL})
        EnableItem(id, true);
    EnableExports();
    EnableItem(IDC_MODIFY, withRow);
    EnableItem(IDC_DELETE, withRow);
    MainList()->setEnabled(true);
    SearchList()->setEnabled(true);
}

void CBatchPageDlg::ShowTotals(CListCtrl* list) {
    // Sums the amount column of the given list into totalAmount and counts its rows into rowCount.
    SumListColumn(amountColumn_, &totalAmount, list, &rowCount);
}

// The purpose field is never cleared. On a reset it gets the first purpose entry, or an empty text
// when there are none. On any other occasion it keeps its value.
void CBatchPageDlg::ClearInputs(Clearing occasion) {
    for (const FieldSpec& f : spec_.input.fields) {
        if (f.id == IDC_PURPOSE) {
            if (occasion == ClearOnReset)
                values_[f.id] = PurposeEntries().value(0);
            continue;
        }
        // keptOn is a set of occasions. The field keeps the control's current text, read directly,
        // so a value typed after the last UpdateData is not lost. If the control is missing, the
        // old value stays.
        if (f.keptOn & occasion) {
            // What the field shows stays, also when it was typed after the last reading.
            if (GetDlgItem(f.id))
                values_[f.id] = GetDlgItemText(f.id);
            continue;
        }
        values_[f.id].clear();
    }
    // The amount in words is always cleared, since it is derived from the amount.
    values_[IDC_AMOUNT_WORDS].clear();
}

void CBatchPageDlg::ResetSearchOptions() {
    // SetChecks blocks signals, so the radio handlers do not run. The page returns to an exact
    // account search with the text box shown.
    SetChecks({{IDC_EXACT_SEARCH, true},
               {IDC_FUZZY_SEARCH, false},
               {IDC_FIELD_ACCOUNT, true},
               {IDC_FIELD_NAME, false},
               {IDC_FIELD_AMOUNT, false}});
    ShowSearchFields(false, false);
    values_[IDC_SEARCH_TEXT].clear();
    values_[IDC_SEARCH_FROM].clear();
    values_[IDC_SEARCH_TO].clear();
}

// Leaves the page in browsing state with nothing selectable for modify or delete. Add and the two
// imports stay usable.
void CBatchPageDlg::ResetPage(bool clearInputs) {
    DisableInputBlock();
    for (int id : {IDC_ADD, IDC_IMPORT_TEXT, IDC_IMPORT_EXCEL})
        EnableItem(id, true);
    MainList()->setEnabled(true);
    SearchList()->setEnabled(true);
    ResetSearchOptions();
    // The controls are refreshed only when the values were cleared, so ResetPage(false) keeps what
    // the fields show.
    if (clearInputs) {
        ClearInputs(ClearOnReset);
        UpdateData(false);
    }
}

// ------------------------------------------------------------------ 新增 修改 确定 取消 删除

void CBatchPageDlg::OnBnClickedAdd() {
    // Everything is turned off first, then only the input block, confirm and cancel are turned on.
    // This order drops any state a previous mode left behind.
    DisableInputBlock();
    EnableInputBlock(true);
    EnableItem(IDC_CONFIRM, true);
    EnableItem(IDC_CANCEL, true);
    // The fields are cleared before UpdateData(false) so the cleared values appear. Leaving modify
    // mode makes confirm append a row instead of overwriting the selected one.
    ClearInputs(ClearOnAdd);
    if (payee_)
        payee_->OnAdd();
    UpdateData(false);
    LeaveModifyMode();
    if (!spec_.input.fields.empty())
        if (QWidget* first = GetDlgItem(spec_.input.fields.front().id))
            first->setFocus();
}

void CBatchPageDlg::OnBnClickedModify() {
    // Works only with a row selected in the list now shown.
    if (ShownList()->GetFirstSelectedRow() < 0)
        return;
    DisableInputBlock();
    EnableInputBlock(true);
    EnableItem(IDC_CONFIRM, true);
    EnableItem(IDC_CANCEL, true);
    EnterModifyMode();
    // With modifyLocksLists, both lists are turned off so the selection, and with it the row
    // confirm writes, cannot change during the edit.
    if (spec_.input.modifyLocksLists) {
        MainList()->setEnabled(false);
        SearchList()->setEnabled(false);
    }
}

void CBatchPageDlg::OnBnClickedConfirm() {
    // Reads the controls into values_. ValidateRecord may tidy them, for example an amount "12.5"
    // becomes "12.50".
    UpdateData(true);
    if (!ValidateRecord(0, false))
        return;
    ResetPage(false);
    UpdateData(false); // the fields as checked and tidied
    const bool modifying = ModifyMode();
    CListCtrl* shown = ShownList();
    // The selection is taken before the commit, because in modify mode it is the row that was
    // overwritten.
    const int selected = shown->GetFirstSelectedRow();
    // settingUp_ stays set across the commit and the reselection so the selection handlers do not
    // load the row back into the fields.
    settingUp_ = true; // the program's own selections load nothing
    CommitInputRecord(this, MainList(), SearchList());
    // The stored row is the selected row afterwards.
    const int stored = modifying ? selected : shown->GetItemCount() - 1;
    shown->SelectRow(stored, true);
    settingUp_ = false;
    EnableBrowsing(shown->GetFirstSelectedRow() >= 0);
    ShowTotals(shown);
    UpdateData(false);
}

void CBatchPageDlg::OnBnClickedCancel() {
    CListCtrl* shown = ShownList();
    // Cancelling a modification keeps the selection and browsing. Cancelling an add also clears
    // the inputs.
    if (ModifyMode()) {
        ResetPage(false);
        EnableBrowsing(shown->GetFirstSelectedRow() >= 0);
        LeaveModifyMode();
    } else {
        ResetPage(true);
    }
    const int row = shown->GetFirstSelectedRow();
    // With a row still selected, its stored texts replace whatever was typed.
    if (row >= 0) {
        shown->setFocus();
        LoadSelectedRow(shown); // the row's stored texts back in the fields
    } else {
        UpdateData(false);
    }
}

void CBatchPageDlg::OnBnClickedDelete() {
    if (ShownList()->GetFirstSelectedRow() < 0)
        return;
    // Asks for confirmation and does nothing unless the answer is Yes.
    if (MessageBox(this, QStringLiteral("确认删除选中的信息？"), QStringLiteral("删除"),
                   Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    // Guards the selection changes made while the row is removed.
    settingUp_ = true;
    DeleteSelectedRow(SearchList(), MainList(), this);
    settingUp_ = false;
    CListCtrl* shown = ShownList();
    // With rows left, the states are refreshed and the new selection, if any, is loaded. An
    // emptied list keeps its current control states. The totals are recomputed either way.
    if (shown->GetItemCount() > 0) {
        DisableInputBlock();
        EnableBrowsing(shown->GetFirstSelectedRow() >= 0);
        if (shown->GetFirstSelectedRow() >= 0)
            LoadSelectedRow(shown);
    }
    ShowTotals(shown);
    UpdateData(false);
}

void CBatchPageDlg::LoadSelectedRow(CListCtrl* list) {
    // Another row in the fields ends a modification: "确定" is off until "修改" again.
    LeaveModifyMode();
    DisableInputBlock();
    EnableBrowsing(false);
    const int row = list->GetFirstSelectedRow();
    if (row < 0)
        return;
    EnableItem(IDC_MODIFY, true);
    EnableItem(IDC_DELETE, true);
    // Column 0 is skipped. Columns that no field maps to are skipped too.
    for (int col = 1; col < list->GetColumnCount(); ++col) {
        const FieldSpec* f = FieldOfColumn(col);
        if (!f)
            continue;
        values_[f->id] = list->GetItemText(row, col);
    }
    // The words are produced from the amount column's text, which is converted in place.
    if (amountColumn_ > 0) {
        QString words = list->GetItemText(row, amountColumn_);
        AmountToChineseWords(&words);
        values_[IDC_AMOUNT_WORDS] = words;
    }
    UpdateData(false);
}

void CBatchPageDlg::FillRecordCells(CellViews* cells) {
    // Writes each field's value into the cell of its column. Fields whose column lies past the
    // cells are skipped.
    for (const FieldSpec& f : spec_.input.fields)
        if (size_t(f.column) < cells->size())
            (*cells)[size_t(f.column)] = FieldValue(f);
}

void CBatchPageDlg::StoreRecordInRow(CListCtrl* list, int row) {
    // Starts from the row's current texts, so columns no field fills keep their text. Writing back
    // starts at column 1, which leaves cell 0 untouched.
    const QStringList texts = list->GetRowTexts(row);
    CellViews& cells = CellsFor(&rowCells_, texts.size());
    std::copy(texts.begin(), texts.end(), cells.begin());
    FillRecordCells(&cells);
    for (int col = 1; col < texts.size(); ++col)
        list->SetItemText(row, col, cells[size_t(col)].toString());
    MarkRowsUnsaved();
    AppendRegisterIfNew();
}

ListModel::Row CBatchPageDlg::RecordRow(const QString& first) {
    // The row is sized to the columns of the list now shown, and cell 0 gets the given first text.
    const qsizetype columns = ShownList()->GetColumnCount();
    CellsFor(&rowCells_, columns);
    FillRecordCells(&rowCells_);
    if (!rowCells_.empty())
        rowCells_[0] = first;
    ListModel::Row row(rowCells_, columns);
    MarkRowsUnsaved();
    AppendRegisterIfNew();
    return row;
}

void CBatchPageDlg::SelectSilently(CListCtrl* list, int row) {
    // std::exchange saves the previous flag, so a call made while settingUp_ is already set leaves
    // it set. A negative row clears the selection.
    const bool was = std::exchange(settingUp_, true);
    if (row >= 0)
        list->SelectRow(row, true);
    else
        list->ClearSelection();
    settingUp_ = was;
}

bool CBatchPageDlg::IsEditing() const {
    // The confirm button being usable is what marks an edit in progress. A missing control counts
    // as not editing.
    const QWidget* confirm = GetDlgItem(IDC_CONFIRM);
    return confirm && confirm->isEnabled();
}

void CBatchPageDlg::EndModification() {
    LeaveModifyMode();
    DisableInputBlock();
    EnableBrowsing(false);
}

// ------------------------------------------------------------------ search

void CBatchPageDlg::SetChecks(std::initializer_list<std::pair<int, bool>> checks) {
    // Signals are blocked so setting a check does not run its click handler. Ids that give no
    // button are skipped.
    for (auto [id, on] : checks) {
        if (auto* b = Item<QAbstractButton>(id)) {
            QSignalBlocker block(b);
            b->setChecked(on);
        }
    }
}

void CBatchPageDlg::ShowSearchFields(bool byAmount, bool fuzzy) {
    // The text box serves account and name searches. The from box serves amount searches. The to
    // box and its label appear only for a fuzzy amount search, which is a range.
    ShowItem(IDC_SEARCH_TEXT, !byAmount);
    ShowItem(IDC_SEARCH_FROM, byAmount);
    ShowItem(IDC_SEARCH_TO_LABEL, byAmount && fuzzy);
    ShowItem(IDC_SEARCH_TO, byAmount && fuzzy);
}

bool CBatchPageDlg::IsChecked(int id) const {
    // A missing control counts as unchecked.
    auto* b = Item<QAbstractButton>(id);
    return b && b->isChecked();
}

void CBatchPageDlg::SelectSearchField(int radioId) {
    // The three field radios are kept exclusive by hand. The search text is cleared in values_ and
    // in the control so an old account text is not searched as a name.
    SetChecks({{IDC_FIELD_ACCOUNT, radioId == IDC_FIELD_ACCOUNT},
               {IDC_FIELD_NAME, radioId == IDC_FIELD_NAME},
               {IDC_FIELD_AMOUNT, radioId == IDC_FIELD_AMOUNT}});
    values_[IDC_SEARCH_TEXT].clear();
    SetDlgItemText(IDC_SEARCH_TEXT, QString());
    ShowSearchFields(radioId == IDC_FIELD_AMOUNT, IsChecked(IDC_FUZZY_SEARCH));
}

void CBatchPageDlg::OnBnClickedFieldAccount() {
    SelectSearchField(IDC_FIELD_ACCOUNT);
}

void CBatchPageDlg::OnBnClickedFieldName() {
    SelectSearchField(IDC_FIELD_NAME);
}

void CBatchPageDlg::OnBnClickedFieldAmount() {
    SelectSearchField(IDC_FIELD_AMOUNT);
}

void CBatchPageDlg::OnBnClickedExactSearch() {
    // Exact and fuzzy are set as a pair. Only an amount search changes which boxes are shown.
    SetChecks({{IDC_EXACT_SEARCH, true}, {IDC_FUZZY_SEARCH, false}});
    if (IsChecked(IDC_FIELD_AMOUNT))
        ShowSearchFields(true, false);
}

void CBatchPageDlg::OnBnClickedFuzzySearch() {
    SetChecks({{IDC_EXACT_SEARCH, false}, {IDC_FUZZY_SEARCH, true}});
    if (IsChecked(IDC_FIELD_AMOUNT))
        ShowSearchFields(true, true);
}

void CBatchPageDlg::SearchRows() {
    CListCtrl* main = MainList();
    CListCtrl* found = SearchList();
    // The found list is rebuilt on every search. Its clearing is guarded so no selection handler
    // loads a row.
    main->hide();
    found->show();
    settingUp_ = true;
    found->DeleteAllItems();
    settingUp_ = false;
    EnterSearchView();
    // Reads the search criteria only after switching to the search view.
    UpdateData(true);
    const bool byAmount = IsChecked(IDC_FIELD_AMOUNT);
    const bool byName = IsChecked(IDC_FIELD_NAME);
    const bool fuzzy = IsChecked(IDC_FUZZY_SEARCH);
    const int column =
        byAmount ? amountColumn_ : (byName ? spec_.list.nameColumn : spec_.list.accountColumn);
    const QString text = values_[IDC_SEARCH_TEXT];
    const double from = LeadingNumber(values_[IDC_SEARCH_FROM]);
    const double to = LeadingNumber(values_[IDC_SEARCH_TO]);
    std::vector<ListModel::Row> rows;
    std::vector<int> matched; // the main-list row of each found row
    // Each main row's cell in the chosen column is tested. For an amount, an exact search needs
    // the value to equal from. A fuzzy search needs from <= value <= to, where an empty bound
    // reads as 0. For text, a fuzzy search needs a case-sensitive substring and an exact search
    // needs equal text.
    for (int r = 0; r < main->GetItemCount(); ++r) {
        const QStringView cell = main->GetItemTextView(r, column);
        bool match;
        if (byAmount) {
            const double v = LeadingNumber(cell.toString());
            match = fuzzy ? (from <= v && v <= to) : (v == from);
        } else {
            match = fuzzy ? cell.contains(text) : cell == text;
        }
        if (!match)
            continue;
        ListModel::Row hit = main->GetRow(r);
        // Found rows are numbered again from 1. Main rows 2 and 7 become found rows 1 and 2, and
        // matched keeps {2, 7} to map them back.
        hit.SetCell(0, QString::number(rows.size() + 1));
        rows.push_back(std::move(hit));
        matched.push_back(r);
    }
    settingUp_ = true;
    found->AppendRows(std::move(rows));
    settingUp_ = false;
    // In modify mode the main selection is looked for among the found rows. If it is there, it is
    // selected silently. If not, the modification ends, so confirm cannot write a row that is not
    // visible.
    if (ModifyMode()) {
        // The row being modified stays the row "确定" writes, when the search found it.
        const auto at = std::find(matched.begin(), matched.end(), main->GetFirstSelectedRow());
        if (at != matched.end())
            SelectSilently(found, static_cast<int>(at - matched.begin()));
        else
            EndModification();
    } else {
        // No found row is selected: nothing for "修改" and "删除" to act on.
        EnableItem(IDC_MODIFY, false);
        EnableItem(IDC_DELETE, false);
    }
    ShowTotals(found);
    UpdateData(false);
    found->setFocus();
}

void CBatchPageDlg::ShowMainList() {
    CListCtrl* main = MainList();
    const bool fromSearch = SearchViewActive();
    // The main list's selection becomes the counterpart of the found row, so that the row the
    // fields show is the row "修改" and "删除" act on.
    const int twin =
        fromSearch ? FindTwinRow(main, SearchList(), SearchList()->GetFirstSelectedRow()) : -1;
    main->show();
    SearchList()->hide();
    ResetSearchOptions();
    LeaveSearchView();
    // Returning from a search moves the selection to the twin, or clears it. A modification
    // continues only if the twin exists. When not editing, the twin is loaded into the fields, or
    // modify and delete are turned off.
    if (fromSearch) {
        SelectSilently(main, twin);
        if (ModifyMode()) {
            if (twin < 0)
                EndModification();
        } else if (!IsEditing()) {
            if (twin >= 0) {
                LoadSelectedRow(main);
            } else {
                EnableItem(IDC_MODIFY, false);
                EnableItem(IDC_DELETE, false);
            }
        }
    }
    ShowTotals(main);
    UpdateData(false);
}

} // namespace vlt
