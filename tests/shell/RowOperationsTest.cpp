// The shared row operations of a page: numbering, the search-view twins and the page flags.

#include "framework/Controls.h"
#include "shell/BaseDialog.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using namespace vlt;

namespace {

// Built once as a function-local static, so every RowPage is created from the same template; the
// search list (21) takes the main list's exact rectangle and starts hidden, and the two edits (10,
// 11) are the ones DoDataExchange binds.
const DialogTemplate& RowPageTemplate() {
    static const DialogTemplate t{9001,
                                  300,
                                  200,
                                  "",
                                  8,
                                  {
                                      {10, Ctl::Edit, 5, 5, 60, 12, ""},
                                      {11, Ctl::Edit, 70, 5, 60, 12, ""},
                                      {20, Ctl::List, 5, 25, 290, 150, ""},
                                      {21, Ctl::List, 5, 25, 290, 150, "", Hidden},
                                  }};
    return t;
}

// A page of two fields (account, name) over a main list and a search list.
class RowPage : public CBaseDialog {
public:
    // Create runs first so that the id lookups in MainList and SearchList find their controls.
    RowPage() : CBaseDialog(RowPageTemplate()) {
        Create(nullptr);
        // Both lists get the same three columns (number, account, name), which lets Search copy
        // columns 1 and 2 across by index.
        for (CListCtrl* l : {MainList(), SearchList()}) {
            l->InsertColumn(0, QStringLiteral("序号"), 40);
            l->InsertColumn(1, QStringLiteral("账号"), 80);
            l->InsertColumn(2, QStringLiteral("户名"), 80);
        }
    }
    CListCtrl* MainList() const { return Item<CListCtrl>(20); }
    CListCtrl* SearchList() const { return Item<CListCtrl>(21); }
    using CBaseDialog::EnterModifyMode;
    using CBaseDialog::MarkBatchSaved;

    int CanLeavePage() override { return 0; }
    // Counts every call, which the delete tests check with resets >= 1; only with clearInputs are
    // the members emptied and pushed into the edits by UpdateData(false).
    void ResetPage(bool clearInputs) override {
        ++resets;
        if (clearInputs) {
            account.clear();
            name.clear();
            UpdateData(false);
        }
    }
    // Writes only columns 1 and 2, leaving the number in column 0 as the caller set it; each call
    // is logged with SearchViewActive() read at that moment, so a test can see whether the search
    // view was still shown while a list was written.
    void StoreRecordInRow(CListCtrl* list, int row) override {
        list->SetItemText(row, 1, account);
        list->SetItemText(row, 2, name);
        MarkRowsUnsaved();
        stores.push_back({list, row, SearchViewActive()});
    }
    // Never writes a file: it records how many rows the list held and reports failure when
    // exportSucceeds is false or the path is empty; the third argument is ignored.
    bool ExportText(CListCtrl* list, const QString& path, bool) override {
        exportedRows = list->GetItemCount();
        return exportSucceeds && !path.isEmpty();
    }
    void DoDataExchange(CDataExchange& dx) override {
        DDX_Text(dx, 10, account);
        DDX_Text(dx, 11, name);
    }

    // Sets the members directly rather than typing into the edits, then lets CommitInputRecord
    // either append a row or, in modify mode, overwrite the selected one; the modify test shows
    // the members end up back in the edits.
    void Add(const QString& a, const QString& n) {
        account = a;
        name = n;
        CommitInputRecord(this, MainList(), SearchList());
    }
    // Copies the main rows matching `account` into the search list and shows it.
    void Search(const QString& a) {
        // Clearing first makes each search replace the previous results instead of adding to them.
        SearchList()->DeleteAllItems();
        for (int r = 0; r < MainList()->GetItemCount(); ++r) {
            if (MainList()->GetItemText(r, 1) != a)
                continue;
            // Each match is appended with the search list's count plus one, so the search rows are
            // numbered 1, 2, … on their own; matches at main rows 0 and 2 get "1" and "2".
            int s = SearchList()->InsertItem(SearchList()->GetItemCount(),
                                             QString::number(SearchList()->GetItemCount() + 1));
            SearchList()->SetItemText(s, 1, MainList()->GetItemText(r, 1));
            SearchList()->SetItemText(s, 2, MainList()->GetItemText(r, 2));
        }
        // The search view is entered only once the list is filled.
        EnterSearchView();
    }

    // Each StoreRecordInRow call: the list, the row and whether the search view was shown.
    struct Store {
        CListCtrl* list;
        int row;
        bool inSearchView;
        // The defaulted comparison lets EXPECT_EQ compare whole vectors of Store.
        bool operator==(const Store&) const = default;
    };
    std::vector<Store> stores;
    QString account, name;
    int resets = 0;
    // Stays -1 until ExportText runs, so a test can tell that no export happened.
    int exportedRows = -1;
    bool exportSucceeds = true;
};

// Gathers one column top to bottom; an empty list gives an empty QStringList.
QStringList Column(CListCtrl* l, int col) {
    QStringList v;
    for (int r = 0; r < l->GetItemCount(); ++r)
        v << l->GetItemText(r, col);
    return v;
}

} // namespace

TEST(RowOperations, NewRowsAreNumberedAndDeletingRenumbers) {
    RowPage page;
    page.Add("A1", "甲");
    page.Add("A2", "乙");
    page.Add("A3", "丙");
    EXPECT_EQ(Column(page.MainList(), 0), QStringList({"1", "2", "3"}));
    EXPECT_TRUE(page.HasUnsavedRows());

    // Deleting A2 at index 1 shifts A3 into it and renumbers the rows 1, 2; the selection stays on
    // index 1, now A3.
    page.MainList()->SelectRow(1);
    DeleteSelectedRow(page.SearchList(), page.MainList(), &page);
    EXPECT_EQ(Column(page.MainList(), 0), QStringList({"1", "2"}));
    EXPECT_EQ(Column(page.MainList(), 1), QStringList({"A1", "A3"}));
    EXPECT_EQ(page.MainList()->GetFirstSelectedRow(), 1);

    // Deleting the last row selects the new last row; the numbering goes on from it.
    page.MainList()->SelectRow(1);
    // With two rows, removing index 1 leaves one row, so the selection falls back to index 0.
    DeleteSelectedRow(page.SearchList(), page.MainList(), &page);
    EXPECT_EQ(page.MainList()->GetFirstSelectedRow(), 0);
    page.Add("A4", "丁");
    EXPECT_EQ(Column(page.MainList(), 0), QStringList({"1", "2"}));
}

TEST(RowOperations, DeletingTheOnlyRowResetsThePageAndClearsUnsavedRows) {
    RowPage page;
    page.Add("A1", "甲");
    page.MainList()->SelectRow(0);
    // Every DeleteSelectedRow call takes the search list first and the main list second.
    DeleteSelectedRow(page.SearchList(), page.MainList(), &page);
    EXPECT_EQ(page.MainList()->GetItemCount(), 0);
    EXPECT_FALSE(page.HasUnsavedRows());
    EXPECT_GE(page.resets, 1);
}

TEST(RowOperations, ModifyOverwritesTheSelectedRowAndEndsModifyMode) {
    RowPage page;
    page.Add("A1", "甲");
    page.Add("A2", "乙");
    page.MainList()->SelectRow(0);
    page.EnterModifyMode();
    // In modify mode the commit overwrites the selected row 0 in place, so the count stays two,
    // and modify mode is left afterwards.
    page.Add("B1", "戊");
    EXPECT_FALSE(page.ModifyMode());
    EXPECT_EQ(Column(page.MainList(), 1), QStringList({"B1", "A2"}));
    // The members went back into the controls.
    EXPECT_EQ(page.GetDlgItemText(10), QStringLiteral("B1"));
}

TEST(RowOperations, NewRowInSearchViewGoesToBothListsWithTheirOwnNumbers) {
    RowPage page;
    page.Add("A1", "甲");
    page.Add("A2", "乙");
    page.Add("A1", "丙");
    // Main rows 0 and 2 carry A1, so the search list holds 甲 and 丙 numbered 1 and 2.
    page.Search("A1");
    // In the search view the new row is appended to both lists, as the third search row and the
    // fourth main row, and the search selection moves to it at index 2.
    page.Add("A1", "丁");
    EXPECT_TRUE(page.SearchViewActive());
    EXPECT_EQ(Column(page.SearchList(), 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(Column(page.SearchList(), 2), QStringList({"甲", "丙", "丁"}));
    EXPECT_EQ(Column(page.MainList(), 0), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(page.MainList()->GetItemText(3, 2), QStringLiteral("丁"));
    EXPECT_EQ(page.SearchList()->GetFirstSelectedRow(), 2);
}

TEST(RowOperations, ModifyInSearchViewOverwritesOnlyTheFirstTwin) {
    RowPage page;
    page.Add("A1", "甲");
    page.Add("A2", "乙");
    page.Add("A1", "甲");
    page.Search("A1");
    // Main rows 0 and 2 are identical (A1, 甲) and search row 1 was copied from main row 2, yet the
    // expectations show main row 0, the first identical row, overwritten while main row 2 keeps 甲.
    page.SearchList()->SelectRow(1);
    page.EnterModifyMode();
    page.Add("A1", "改");
    EXPECT_EQ(Column(page.MainList(), 2), QStringList({"改", "乙", "甲"}));
    EXPECT_EQ(Column(page.SearchList(), 2), QStringList({"甲", "改"}));
    EXPECT_TRUE(page.SearchViewActive());
}

// The page is told which list each store writes; the search view stays shown throughout, so
// that nothing the page does while storing sees the main list as the shown one.
TEST(RowOperations, SearchViewStoresNameTheirListAndLeaveTheSearchViewShown) {
    RowPage page;
    page.Add("A1", "甲");
    page.Add("A2", "乙");
    page.Search("A1");
    // Drops the two stores made by the setup adds, so only the calls of the next Add are compared.
    page.stores.clear();
    using Store = RowPage::Store;
    CListCtrl* main = page.MainList();
    CListCtrl* found = page.SearchList();

    page.Add("A1", "丙"); // a new row: the search list's, then its counterpart in the main list
    EXPECT_EQ(page.stores, (std::vector<Store>{{found, 1, true}, {main, 2, true}}));

    page.stores.clear();
    found->SelectRow(0);
    page.EnterModifyMode();
    page.Add("A1", "丁"); // a modification: the main-list twin first, then the found row
    EXPECT_EQ(page.stores, (std::vector<Store>{{main, 0, true}, {found, 0, true}}));
    EXPECT_TRUE(page.SearchViewActive());
}

TEST(RowOperations, DeletingInSearchViewRemovesTheTwinAndKeepsUnsavedWhileMainHasRows) {
    RowPage page;
    page.Add("A1", "甲");
    page.Add("A2", "乙");
    page.Search("A1");
    page.SearchList()->SelectRow(0);
    // The search list's only row mirrors main row 0, so both lose it; A2 is renumbered to 1 and
    // the page is reset even though the main list still has a row.
    DeleteSelectedRow(page.SearchList(), page.MainList(), &page);
    EXPECT_EQ(page.SearchList()->GetItemCount(), 0);
    EXPECT_EQ(Column(page.MainList(), 1), QStringList({"A2"}));
    EXPECT_EQ(Column(page.MainList(), 0), QStringList({"1"}));
    EXPECT_GE(page.resets, 1);
    // The main list still holds a row that was never exported.
    EXPECT_TRUE(page.HasUnsavedRows());

    page.Search("A2");
    page.SearchList()->SelectRow(0);
    // Deleting the last main row through the search view clears the unsaved flag just as deleting
    // from the main list does.
    DeleteSelectedRow(page.SearchList(), page.MainList(), &page);
    EXPECT_EQ(page.MainList()->GetItemCount(), 0);
    EXPECT_FALSE(page.HasUnsavedRows());
}

TEST(RowOperations, RegisterDeleteAsksAndAlwaysRewritesTheFile) {
    RowPage page;
    page.Add("A1", "甲");
    page.Add("A2", "乙");
    page.MarkBatchSaved();
    test::ScriptedPrompter prompter;

    // No: nothing changes, nothing is written.
    prompter.ExpectMessage(QStringLiteral("确认删除选中信息？"), Answer::No);
    page.MainList()->SelectRow(0);
    // -1 means declined: no row is removed and ExportText is never called, so exportedRows stays
    // -1.
    EXPECT_EQ(DeleteRegisterRow(&page, page.MainList(), "/reg.txt"), -1);
    EXPECT_EQ(page.MainList()->GetItemCount(), 2);
    EXPECT_EQ(page.exportedRows, -1);
    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].caption, QStringLiteral("删除"));
    EXPECT_EQ(prompter.Shown()[0].buttons, Buttons::YesNo);

    // Yes: the row goes and the whole list is written.
    prompter.ExpectMessage(QStringLiteral("确认删除选中信息？"), Answer::Yes);
    // 0 means deleted and rewritten; ExportText then sees the one remaining row.
    EXPECT_EQ(DeleteRegisterRow(&page, page.MainList(), "/reg.txt"), 0);
    EXPECT_EQ(Column(page.MainList(), 1), QStringList({"A2"}));
    EXPECT_EQ(page.exportedRows, 1);

    // Yes with no selection still rewrites the file from the list.
    page.MainList()->ClearSelection();
    // Reset to -1 so the next check proves a fresh export.
    page.exportedRows = -1;
    prompter.ExpectMessage(QStringLiteral("确认删除选中信息？"), Answer::Yes);
    // With no selection no row is removed, yet ExportText still runs over the one row.
    EXPECT_EQ(DeleteRegisterRow(&page, page.MainList(), "/reg.txt"), 0);
    EXPECT_EQ(page.exportedRows, 1);
}

TEST(RowOperations, RegisterDeleteReportsAFailedRewrite) {
    RowPage page;
    page.Add("A1", "甲");
    page.exportSucceeds = false;
    test::ScriptedPrompter prompter;
    prompter.ExpectMessage(QStringLiteral("确认删除选中信息？"), Answer::Yes);
    // The failure notice is answered Ok after the confirmation, and the call returns -2, distinct
    // from -1 for a declined delete.
    prompter.ExpectMessage(QStringLiteral("名册文件保存失败"), Answer::Ok, true);
    page.MainList()->SelectRow(0);
    EXPECT_EQ(DeleteRegisterRow(&page, page.MainList(), "/reg.txt"), -2);
}
