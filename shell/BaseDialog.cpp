/*
 * Implements the row handling shared by the pages: Enter moves the focus like Tab, rows are
 * numbered, imported rows are buffered, and records are committed and deleted. ImportedRows
 * collects the rows a page gives as texts and appends them to the list together. Once the page
 * gives an empty row, it stores each row directly while the list holds its notices until Flush,
 * which the destructor also calls. When the search view is active, commit and delete act on the
 * search-list row and on its twin in the main list, found by FindTwinRow; otherwise they act on
 * the main list alone.
 */
#include "shell/BaseDialog.h"

#include "framework/Prompter.h"

#include <QKeyEvent>
#include <algorithm>
#include <charconv>
#include <iterator>

namespace vlt {

CBaseDialog::CBaseDialog(const DialogTemplate& tmpl, QWidget* parent) : CDialog(tmpl, parent) {}

bool CBaseDialog::PreTranslateKey(QKeyEvent* event, QWidget* target) {
    (void)target;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Shift+Enter moves the focus backwards and plain Enter forwards; returning true marks the
        // key as handled.
        NextDlgCtrl(!(event->modifiers() & Qt::ShiftModifier));
        return true;
    }
    return false;
}

int NextRowNumber(const CListCtrl* list) {
    const int n = list->GetItemCount();
    if (n == 0)
        return 1;
    bool ok = false;
    // The number comes from the last row's column 0, not from the row count. With rows numbered 1,
    // 2 and 5 the next is 6; if that text is not a number, three rows give 4.
    const int last = list->GetItemTextView(n - 1, 0).trimmed().toInt(&ok);
    return ok ? last + 1 : n + 1;
}

ImportedRows::ImportedRows(CBaseDialog* page, CListCtrl* list, int expected)
    : page_(page), list_(list), expected_(std::max(expected, 0)) {
    // The expected count is clamped at zero first, so a negative value cannot become a huge size_t
    // here.
    waiting_.reserve(size_t(expected_));
    page_->ExpectImportRows(expected_);
}

int ImportedRows::Count() const {
    return list_->GetItemCount() + static_cast<int>(waiting_.size());
}

int ImportedRows::NextNumber() const {
    // While rows are waiting, the list's last row is stale, so numbering goes on from the last
    // waiting row.
    return waiting_.empty() ? NextRowNumber(list_) : lastNumber_ + 1;
}

bool ImportedRows::Store() {
    // Written into the same string row after row: the row takes a copy of its text.
    const int next = NextNumber();
    // Twelve chars fit any int, since INT_MIN takes 11.
    char digits[12];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), next).ptr;
    // number_ is reused for every row: it is resized to the digit count and the ASCII digits are
    // copied into it.
    number_.resize(end - digits);
    std::copy(static_cast<const char*>(digits), end, number_.data());
    const QString& number = number_;
    ListModel::Row row = page_->RecordRow(number);
    // A row without cells means the page stores its rows one at a time.
    if (row.Size() > 0) {
        waiting_.push_back(std::move(row));
        lastNumber_ = next;
        return true;
    }
    // Waiting rows go into the list first, so the row inserted next lands after them and the
    // numbers stay in order.
    if (!waiting_.empty()) {
        list_->AppendRows(std::move(waiting_));
        waiting_.clear();
    }
    // Stored one at a time into the list, which tells its views of them at once at Flush.
    if (!holding_) {
        list_->HoldRowNotices(expected_);
        holding_ = true;
    }
    const int before = list_->GetItemCount();
    page_->StoreRecordInRow(list_, list_->InsertItem(before, number));
    // StoreRecordInRow may refuse the record. If the count has not grown past its value before the
    // insert, no row was added.
    if (list_->GetItemCount() <= before)
        return false;
    return true;
}

bool ImportedRows::Holds(int column, QStringView text) const {
    // The scan is linear over both the list rows and the waiting rows on every call.
    for (int r = 0; r < list_->GetItemCount(); ++r)
        if (list_->GetItemText(r, column) == text)
            return true;
    for (const ListModel::Row& row : waiting_)
        if (row.Cell(column) == text)
            return true;
    return false;
}

void ImportedRows::Flush() {
    if (holding_) {
        list_->TellHeldRows();
        holding_ = false;
    }
    if (waiting_.empty())
        return;
    list_->AppendRows(std::move(waiting_));
    waiting_.clear();
}

void RenumberRows(CListCtrl* list, int from) {
    // A negative start is treated as 0.
    for (int row = from < 0 ? 0 : from; row < list->GetItemCount(); ++row)
        list->SetItemText(row, 0, QString::number(row + 1));
}

int FindTwinRow(const CListCtrl* mainList, const CListCtrl* searchList, int searchRow) {
    if (searchRow < 0 || searchRow >= searchList->GetItemCount())
        return -1;
    const int count = mainList->GetColumnCount();
    for (int row = 0; row < mainList->GetItemCount(); ++row) {
        bool same = true;
        // Column 0 is skipped because it holds each list's own row number, which differs between
        // the two lists.
        for (int col = 1; col < count && same; ++col)
            same =
                mainList->GetItemTextView(row, col) == searchList->GetItemTextView(searchRow, col);
        if (same)
            return row;
    }
    return -1;
}

namespace {

// Deletes `row` of the list and settles the selection as a deletion does; true when the list
// is now empty (the page is then reset).
bool DeleteAndSettle(CBaseDialog* page, CListCtrl* list, int row) {
    // An out-of-range row deletes nothing; the result only reports whether the list is empty.
    if (row < 0 || row >= list->GetItemCount())
        return list->GetItemCount() == 0;
    list->DeleteItem(row);
    const int n = list->GetItemCount();
    if (n == 0) {
        page->ResetPage(true);
        return true;
    }
    // If the last row was deleted, the new last row is selected. Otherwise the rows below moved
    // up, so they are renumbered from the deleted position.
    if (row >= n) {
        list->SelectRow(n - 1, true);
    } else {
        RenumberRows(list, row);
        list->SelectRow(row, true);
    }
    return false;
}

} // namespace

void CommitInputRecord(CBaseDialog* page, CListCtrl* mainList, CListCtrl* searchList) {
    page->MarkRowsUnsaved();
    if (page->ModifyMode()) {
        if (!page->SearchViewActive()) {
            const int row = mainList->GetFirstSelectedRow();
            if (row >= 0)
                page->StoreRecordInRow(mainList, row);
        } else {
            const int searchRow = searchList->GetFirstSelectedRow();
            if (searchRow >= 0) {
                // The twin must be found before either row is rewritten, because the search
                // compares column texts.
                const int twin = FindTwinRow(mainList, searchList, searchRow);
                if (twin >= 0)
                    page->StoreRecordInRow(mainList, twin);
                page->StoreRecordInRow(searchList, searchRow);
            }
        }
        page->LeaveModifyMode();
    } else if (!page->SearchViewActive()) {
        const int row = mainList->InsertItem(mainList->GetItemCount(),
                                             QString::number(NextRowNumber(mainList)));
        page->StoreRecordInRow(mainList, row);
    } else {
        // In search view, a new record is appended to both the search list and the main list, each
        // numbered on from its own last row.
        const int searchRow = searchList->InsertItem(searchList->GetItemCount(),
                                                     QString::number(NextRowNumber(searchList)));
        page->StoreRecordInRow(searchList, searchRow);
        searchList->SelectRow(searchRow, true);
        searchList->setFocus();
        const int row = mainList->InsertItem(mainList->GetItemCount(),
                                             QString::number(NextRowNumber(mainList)));
        page->StoreRecordInRow(mainList, row);
    }
    page->UpdateData(false);
    mainList->setEnabled(true);
    searchList->setEnabled(true);
}

void DeleteSelectedRow(CListCtrl* searchList, CListCtrl* mainList, CBaseDialog* page) {
    if (!page->SearchViewActive()) {
        const int row = mainList->GetFirstSelectedRow();
        if (row >= 0)
            DeleteAndSettle(page, mainList, row);
        // The emptiness check also runs when no row was selected.
        if (mainList->GetItemCount() == 0) {
            page->ResetPage(true);
            page->MarkBatchEmpty();
        }
        return;
    }
    const int searchRow = searchList->GetFirstSelectedRow();
    if (searchRow < 0)
        return;
    const int twin = FindTwinRow(mainList, searchList, searchRow);
    // The twin is looked up while the search row still exists, because FindTwinRow needs it in
    // range.
    if (twin >= 0)
        DeleteAndSettle(page, mainList, twin);
    searchList->DeleteItem(searchRow);
    searchList->ClearSelection();
    if (searchList->GetItemCount() == 0) {
        page->ResetPage(true);
        // The unsaved-rows flag follows the main list: rows still there are still unsaved.
        if (mainList->GetItemCount() == 0)
            page->MarkBatchEmpty();
    }
}

int DeleteRegisterRow(CBaseDialog* registerDlg, CListCtrl* list, const QString& filePath) {
    // Any answer but Yes returns -1 and leaves the list untouched.
    if (MessageBox(registerDlg, QStringLiteral("确认删除选中信息？"), QStringLiteral("删除"),
                   Buttons::YesNo, Icon::Question) != Answer::Yes)
        return -1;
    const int row = list->GetFirstSelectedRow();
    if (row >= 0)
        DeleteAndSettle(registerDlg, list, row);
    if (list->GetItemCount() == 0) {
        registerDlg->ResetPage(true);
        registerDlg->MarkBatchEmpty();
    }
    list->setFocus();
    // The file is rewritten even if no row was selected. If the write fails, the row stays deleted
    // from the list and the result is -2.
    if (!registerDlg->ExportText(list, filePath, false)) {
        MessageBox(registerDlg, QStringLiteral("名册文件保存失败，删除未能写入文件。"));
        return -2;
    }
    return 0;
}

} // namespace vlt
