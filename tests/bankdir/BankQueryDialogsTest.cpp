/*
 * Tests the two bank lookup dialogs and the document's row queries against a small bank directory
 * loaded from test data files. The fixture opens the bank database and replaces its tables with
 * the lookup files before each test. Run then shows a dialog modally through the scripted
 * prompter, which calls the test's script while the dialog is up and reports how it ended. The
 * same-city dialog cascades from category to clearing bank to read-only number and clearing-house
 * fields, and the branch dialog cascades from bank to province to city to branch and its number.
 * Some tests drop a table with ExecSql to force a database error, and a last test checks that the
 * labels ending in a colon line up at one x.
 */
#include "bankdir/NormalQueryBankDlg.h"
#include "bankdir/QuickQueryBankDlg.h"
#include "bankdir/VeltraneDoc.h"

#include "bankdir/BankDirTestUtil.h"
#include "bankdir/DialogTestUtil.h"
#include "res/BankLookupTemplates.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::res;
using namespace vlt::test;

namespace vlt {
// Lets gtest print a ClearingBank as bank name, house name, house number and bank number when an
// EXPECT_EQ on them fails.
void PrintTo(const ClearingBank& b, std::ostream* os) {
    *os << b.clearingBankName.toStdString() << "/" << b.clearingHouseName.toStdString() << "/"
        << b.clearingHouseNo.toStdString() << "/" << b.clearingBankNo.toStdString();
}
// Lets gtest print an ApsBranch as name and number when a comparison fails.
void PrintTo(const ApsBranch& b, std::ostream* os) {
    *os << b.branchName.toStdString() << "/" << b.branchNo.toStdString();
}
} // namespace vlt

namespace {

// A small bank directory built from the bank files in tests/data/bankdir/lookup.
class ComboLookupTest : public ::testing::Test {
protected:
    // The database must open before its tables can be replaced. Each bank table gets the file
    // named by BankFileName from the lookup data folder, and a failed load stops the test with the
    // error text.
    void SetUp() override {
        ASSERT_TRUE(doc_.OpenBankDatabase().Ok());
        CVeltraneDoc::BankFileSet files;
        for (int i = 0; i < CVeltraneDoc::kBankTableCount; ++i)
            files[i] = QStringLiteral(VLT_TEST_DATA_DIR "/bankdir/lookup/") +
                       QString::fromLatin1(CVeltraneDoc::BankFileName(i));
        QString error;
        ASSERT_TRUE(doc_.ReplaceBankTables(files, &error)) << error.toStdString();
    }

    // Runs the dialog; `script` works it while it is shown. The result is the code the dialog
    // ended with, IDCANCEL when the script left it open.
    template <class Dlg> int Run(Dlg& d, std::function<void(Dlg&)> script) {
        // The handler runs while DoModal shows the dialog. It checks it was given this dialog and
        // activates it so keys and focus reach it, then runs the script. A dialog still visible
        // afterwards counts as IDCANCEL; otherwise the handler reports the result the dialog ended
        // with.
        p_.ExpectModal([&d, script](QDialog& shown) {
            EXPECT_EQ(&shown, &d);
            ShowActive(d);
            script(d);
            return d.isVisible() ? IDCANCEL : d.result();
        });
        return d.DoModal();
    }

    // Ok, Cancel and Field reach the shared button and edit controls by their resource ids.
    static QPushButton* Ok(CDialog& d) { return d.Item<QPushButton>(IDC_QUERY_OK); }
    static QPushButton* Cancel(CDialog& d) { return d.Item<QPushButton>(IDC_QUERY_CANCEL); }
    static QString Field(CDialog& d, int id) { return d.Item<CEdit>(id)->GetWindowText(); }

    // Members are built in declaration order, so the temporary program directory holding VLT.WDB
    // exists before the document. The document is destroyed before the directory.
    TempProgramDir dir_;
    ScriptedPrompter p_;
    CVeltraneDoc doc_;
};

} // namespace

// ---------------------------------------------------------------- the row queries

TEST_F(ComboLookupTest, RowQueriesKeepEachNameWithItsOwnValues) {
    // branches starts with a "kept" entry, and the expected result keeps it first, so
    // GetApsBranches appends to the vector.
    std::vector<ApsBranch> branches{{"kept", "0"}};
    EXPECT_TRUE(
        doc_.GetApsBranches(QStringLiteral("北京市"), QStringLiteral("澄湾银行"), branches).Ok());
    const std::vector<ApsBranch> beijing{{"kept", "0"}, {"营业部", "313100000013"}};
    EXPECT_EQ(branches, beijing);

    // Two clearing banks of one name, each with its own clearing house (in the library's order).
    std::vector<ClearingBank> banks;
    EXPECT_TRUE(doc_.GetClearingBanks(QStringLiteral("城市商业银行"), banks).Ok());
    // Sorting by bank number makes the comparison independent of the order the two same-named
    // banks come back in.
    std::sort(banks.begin(), banks.end(), [](const ClearingBank& a, const ClearingBank& b) {
        return a.clearingBankNo < b.clearingBankNo;
    });
    const std::vector<ClearingBank> city{{"营业部", "北京票据交换所", "0001", "313100000013"},
                                         {"营业部", "上海票据交换所", "0002", "313290000017"}};
    EXPECT_EQ(banks, city);

    // Dropping TAPS_BRANCH through a separate connection makes the next query fail. The Outcome
    // then carries SQLite's message, and the cleared vector stays empty.
    ASSERT_TRUE(ExecSql(dir_.File("VLT.WDB"), "DROP TABLE TAPS_BRANCH;"));
    branches.clear();
    const Outcome failed =
        doc_.GetApsBranches(QStringLiteral("北京市"), QStringLiteral("澄湾银行"), branches);
    EXPECT_FALSE(failed.Ok());
    EXPECT_TRUE(failed.message.contains(QStringLiteral("no such table")));
    EXPECT_TRUE(branches.empty());
}

// ---------------------------------------------------------------- same-city clearing

TEST_F(ComboLookupTest, ClearingBankCascade) {
    CNormalQueryBankDlg d(doc_);
    // The template argument is given explicitly because a lambda cannot be deduced as a
    // std::function parameter.
    const int result = Run<CNormalQueryBankDlg>(d, [this](CNormalQueryBankDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("同城票交银行信息"));
        // Sorted as the clerk reads them (by pinyin).
        EXPECT_EQ(Entries(d.CategoryBox()), (QStringList{"城市商业银行", "股份制商业银行",
                                                         "国有商业银行", "没有清算行的行别"}));
        // The bank box stays empty until a category is chosen.
        EXPECT_EQ(d.BankBox()->GetCount(), 0);

        Choose(d.CategoryBox(), QStringLiteral("国有商业银行"));
        EXPECT_EQ(Entries(d.BankBox()),
                  (QStringList{"工商银行北京营业部", "工商银行上海营业部", "农业银行北京营业部"}));
        // Choosing a bank fills its number and its clearing house's number and name from the same
        // row.
        Choose(d.BankBox(), QStringLiteral("工商银行上海营业部"));
        EXPECT_EQ(Field(d, IDC_NQ_BANK_NO), QStringLiteral("102290000030"));
        EXPECT_EQ(Field(d, IDC_NQ_HOUSE_NO), QStringLiteral("0002"));
        EXPECT_EQ(Field(d, IDC_NQ_HOUSE_NAME), QStringLiteral("上海票据交换所"));
        EXPECT_TRUE(d.Item<CEdit>(IDC_NQ_BANK_NO)->isReadOnly());

        // A category without clearing banks empties the bank box; the fields stay.
        Choose(d.CategoryBox(), QStringLiteral("没有清算行的行别"));
        EXPECT_EQ(d.BankBox()->GetCount(), 0);
        EXPECT_TRUE(d.BankBox()->GetWindowText().isEmpty());
        EXPECT_EQ(Field(d, IDC_NQ_BANK_NO), QStringLiteral("102290000030"));

        Choose(d.CategoryBox(), QStringLiteral("国有商业银行"));
        Choose(d.BankBox(), QStringLiteral("农业银行北京营业部"));
        // After OK, the dialog's public fields hold the row chosen last, not the first one chosen.
        QTest::mouseClick(Ok(d), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(d.clearingBankName, QStringLiteral("农业银行北京营业部"));
    EXPECT_EQ(d.clearingBankNo, QStringLiteral("103100000019"));
    EXPECT_EQ(d.clearingHouseNo, QStringLiteral("0001"));
    EXPECT_EQ(d.clearingHouseName, QStringLiteral("北京票据交换所"));
}

// Two entries of the same name "营业部": the index chosen, not the text, must decide which row's
// numbers are shown.
TEST_F(ComboLookupTest, ClearingBanksOfOneNameKeepTheirOwnRows) {
    CNormalQueryBankDlg d(doc_);
    QString second;
    const int result = Run<CNormalQueryBankDlg>(d, [&](CNormalQueryBankDlg& d) {
        Choose(d.CategoryBox(), QStringLiteral("城市商业银行"));
        ASSERT_EQ(Entries(d.BankBox()), (QStringList{"营业部", "营业部"}));
        ChooseIndex(d.BankBox(), 0);
        const QString first = Field(d, IDC_NQ_BANK_NO);
        ChooseIndex(d.BankBox(), 1);
        second = Field(d, IDC_NQ_BANK_NO);
        EXPECT_NE(first, second);
        // The order of the two rows is not fixed, so second is only checked to be one of the two
        // numbers. The house number after OK is then matched against it.
        EXPECT_TRUE(QStringList({"313100000013", "313290000017"}).contains(second));
        // Enter on "确定" keeps the entry chosen.
        PressEnter(Ok(d));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(d.clearingBankName, QStringLiteral("营业部"));
    EXPECT_EQ(d.clearingBankNo, second);
    // The clearing house is that of the same row.
    EXPECT_EQ(d.clearingHouseNo,
              second == "313100000013" ? QStringLiteral("0001") : QStringLiteral("0002"));
}

TEST_F(ComboLookupTest, ATypedNameOfNoClearingBankHasNoNumbers) {
    struct Case {
        const char* name;
        std::function<void(CNormalQueryBankDlg&)> give; // hands the typed name to the dialog
        bool lookedUp;                                  // the fields show the lookup at once
    } cases[] = {
        {"leaving the box",
         [](CNormalQueryBankDlg& d) { QTest::keyClick(d.BankBox(), Qt::Key_Tab); }, true},
        {"Enter in the open completion list",
         [](CNormalQueryBankDlg& d) {
             // Typing leaves the completion list open, so Return is taken by the list to confirm
             // and focus stays in the box.
             QTest::keyClick(d.BankBox(), Qt::Key_Return);
             EXPECT_EQ(QApplication::focusWidget(), d.BankBox()); // the list took the Enter
         },
         true},
        {"clicking 确定 at once", [](CNormalQueryBankDlg&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNormalQueryBankDlg d(doc_);
        const int result = Run<CNormalQueryBankDlg>(d, [&](CNormalQueryBankDlg& d) {
            Choose(d.CategoryBox(), QStringLiteral("国有商业银行"));
            Choose(d.BankBox(), QStringLiteral("工商银行北京营业部"));
            // Confirms the chosen bank's number loaded before the name is overwritten, so the
            // later emptiness is a real change.
            ASSERT_EQ(Field(d, IDC_NQ_BANK_NO), QStringLiteral("102100000021"));
            // The clerk types a name that begins two clearing banks but is none of them.
            ClickInto(d.BankBox());
            // Selecting all first makes the typed text replace the chosen name entirely.
            d.BankBox()->Edit()->selectAll();
            d.BankBox()->Edit()->TypeText(QStringLiteral("工商银行"));
            c.give(d);
            // In the first two cases the lookup has already run, so the number and house fields
            // are empty while the dialog is still open.
            if (c.lookedUp) {
                EXPECT_TRUE(d.isVisible());
                EXPECT_TRUE(Field(d, IDC_NQ_BANK_NO).isEmpty());
                EXPECT_TRUE(Field(d, IDC_NQ_HOUSE_NAME).isEmpty());
            }
            QTest::mouseClick(Ok(d), Qt::LeftButton);
        });
        EXPECT_EQ(result, IDOK);
        // Every case ends the same: the typed name is kept and all numbers are empty, because
        // "工商银行" is no clearing bank's exact name.
        EXPECT_EQ(d.clearingBankName, QStringLiteral("工商银行"));
        EXPECT_TRUE(d.clearingBankNo.isEmpty());
        EXPECT_TRUE(d.clearingHouseNo.isEmpty());
        EXPECT_TRUE(d.clearingHouseName.isEmpty());
    }
}

TEST_F(ComboLookupTest, CompletionKeysLoadAndLookUp) {
    CNormalQueryBankDlg d(doc_);
    const int result = Run<CNormalQueryBankDlg>(d, [](CNormalQueryBankDlg& d) {
        // A category begun and confirmed with Enter in the completion list: the box shows the
        // category, and its clearing banks are listed. The list took the Enter: no move.
        ClickInto(d.CategoryBox());
        // "股份" matches only 股份制商业银行, which the completion list offers and Return confirms.
        d.CategoryBox()->Edit()->TypeText(QStringLiteral("股份"));
        QTest::keyClick(d.CategoryBox(), Qt::Key_Return);
        EXPECT_EQ(d.CategoryBox()->GetWindowText(), QStringLiteral("股份制商业银行"));
        EXPECT_EQ(Entries(d.BankBox()), (QStringList{"交通银行上海分行", "营业部"}));
        EXPECT_EQ(QApplication::focusWidget(), d.CategoryBox());

        // With the list closed Enter moves on like Tab.
        QTest::keyClick(d.CategoryBox(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), d.BankBox());

        // Down picks the first match into the box; Enter confirms it.
        d.BankBox()->Edit()->TypeText(QStringLiteral("交通"));
        // The bank box lists 交通银行上海分行 first among names beginning "交通", so Down places it in the
        // box.
        QTest::keyClick(d.BankBox(), Qt::Key_Down);
        EXPECT_EQ(d.BankBox()->GetWindowText(), QStringLiteral("交通银行上海分行"));
        QTest::keyClick(d.BankBox(), Qt::Key_Return);
        EXPECT_EQ(Field(d, IDC_NQ_BANK_NO), QStringLiteral("301290000007"));
        EXPECT_EQ(Field(d, IDC_NQ_HOUSE_NAME), QStringLiteral("上海票据交换所"));
        EXPECT_EQ(QApplication::focusWidget(), d.BankBox());

        // Enter on "取消" moves on, it does not leave.
        PressEnter(d.Item<QPushButton>(IDC_QUERY_CANCEL));
        EXPECT_TRUE(d.isVisible());
        PressEnter(d.Item<QPushButton>(IDC_QUERY_OK));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(d.clearingBankNo, QStringLiteral("301290000007"));
    EXPECT_EQ(d.clearingHouseNo, QStringLiteral("0002"));
}

TEST_F(ComboLookupTest, CancelHandsBackNothing) {
    // Both the 取消 button and Esc must close the dialog and give IDCANCEL.
    for (const char* how : {"取消", "Esc"}) {
        SCOPED_TRACE(how);
        CNormalQueryBankDlg d(doc_);
        const int result = Run<CNormalQueryBankDlg>(d, [&](CNormalQueryBankDlg& d) {
            Choose(d.CategoryBox(), QStringLiteral("国有商业银行"));
            Choose(d.BankBox(), QStringLiteral("工商银行北京营业部"));
            // how is a C string pointer, so it is compared through std::string and not by address.
            if (std::string(how) == "Esc")
                QTest::keyClick(d.BankBox(), Qt::Key_Escape);
            else
                QTest::mouseClick(d.Item<QPushButton>(IDC_QUERY_CANCEL), Qt::LeftButton);
            // The dialog is hidden at once, so Run's handler reports the result it ended with.
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(result, IDCANCEL);
    }
}

TEST_F(ComboLookupTest, ADatabaseErrorIsShownAndTheDialogGoesOn) {
    ASSERT_TRUE(ExecSql(dir_.File("VLT.WDB"), "DROP TABLE TSAME_CITY_BANK;"));
    // The prompter expects one message carrying SQLite's text for the missing table, answered OK.
    p_.ExpectMessage(QStringLiteral("no such table: TSAME_CITY_BANK"), Answer::Ok, true);
    CNormalQueryBankDlg d(doc_);
    const int result = Run<CNormalQueryBankDlg>(d, [](CNormalQueryBankDlg& d) {
        // The category query failed, so the box holds no entries, yet the dialog still runs and
        // can be cancelled.
        EXPECT_EQ(d.CategoryBox()->GetCount(), 0);
        QTest::mouseClick(d.Item<QPushButton>(IDC_QUERY_CANCEL), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDCANCEL);
    // The box belongs to the dialog that asked.
    const auto box = std::find_if(p_.Shown().begin(), p_.Shown().end(), [](const auto& b) {
        return b.kind == vlt::test::ShownBox::Message;
    });
    ASSERT_NE(box, p_.Shown().end());
    EXPECT_EQ(box->owner, &d);
}

// ---------------------------------------------------------------- large/small-value branches

namespace {
// Bank, province and city chosen through the boxes as the clerk does.
void ChooseBankAndCity(CQuickQueryBankDlg& d, const QString& bank, const QString& province,
                       const QString& city) {
    // Clicking into the bank and province boxes before choosing follows the clerk's path, since
    // entering a box can reload its list, as BranchCascade shows for the bank box.
    ClickInto(d.BankBox());
    Choose(d.BankBox(), bank);
    ClickInto(d.ProvinceBox());
    Choose(d.ProvinceBox(), province);
    Choose(d.CityBox(), city);
}
} // namespace

TEST_F(ComboLookupTest, BranchCascade) {
    CQuickQueryBankDlg d(doc_);
    const int result = Run<CQuickQueryBankDlg>(d, [](CQuickQueryBankDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("连行号查询"));
        // The bank box holds the focus first and is filled in the directory's order.
        EXPECT_EQ(QApplication::focusWidget(), d.BankBox());
        EXPECT_EQ(Entries(d.BankBox()), (QStringList{"澄湾银行", "中国工商银行", "中国建设银行"}));
        EXPECT_TRUE(d.BankBox()->GetWindowText().isEmpty());
        EXPECT_EQ(d.ProvinceBox()->GetCount(), 0);
        Choose(d.BankBox(), QStringLiteral("澄湾银行"));

        ClickInto(d.ProvinceBox());
        // Entering the province box after a bank was chosen fills it with that bank's provinces.
        EXPECT_EQ(Entries(d.ProvinceBox()), (QStringList{"北京市", "上海市", "西藏自治区"}));
        Choose(d.ProvinceBox(), QStringLiteral("上海市"));
        EXPECT_EQ(Entries(d.CityBox()), QStringList{"上海市"});
        Choose(d.CityBox(), QStringLiteral("上海市"));
        // The duplicated name is listed twice, one entry per branch row.
        EXPECT_EQ(Entries(d.BranchBox()), (QStringList{"澄湾银行上海分行", "澄湾银行上海徐汇支行",
                                                       "澄湾银行上海徐汇支行", "营业部"}));
        Choose(d.BranchBox(), QStringLiteral("澄湾银行上海分行"));
        EXPECT_EQ(d.Item<CEdit>(IDC_QQ_BRANCH_NO)->GetWindowText(), QStringLiteral("313290000041"));
        EXPECT_TRUE(d.Item<CEdit>(IDC_QQ_BRANCH_NO)->isReadOnly());

        // Coming back into the bank box empties it and loads its list again.
        ClickInto(d.BankBox());
        EXPECT_TRUE(d.BankBox()->GetWindowText().isEmpty());
        EXPECT_EQ(d.BankBox()->GetCount(), 3);
        // With no bank, choosing a city leaves the branch list as it was.
        ClickInto(d.ProvinceBox());
        Choose(d.ProvinceBox(), QStringLiteral("西藏自治区"));
        Choose(d.CityBox(), QStringLiteral("拉萨市"));
        // The four entries are the Shanghai branches listed before, unchanged.
        EXPECT_EQ(d.BranchBox()->GetCount(), 4);

        QTest::mouseClick(Ok(d), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(d.branchName, QStringLiteral("澄湾银行上海分行"));
    EXPECT_EQ(d.branchNo, QStringLiteral("313290000041"));
}

TEST_F(ComboLookupTest, BranchNumberComesFromTheBranchChosen) {
    // "营业部" is a branch of 澄湾银行 in two cities: the number is that of the city chosen.
    CQuickQueryBankDlg d(doc_);
    int result = Run<CQuickQueryBankDlg>(d, [](CQuickQueryBankDlg& d) {
        ChooseBankAndCity(d, "澄湾银行", "北京市", "北京市");
        Choose(d.BranchBox(), QStringLiteral("营业部"));
        PressEnter(Ok(d));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(d.branchName, QStringLiteral("营业部"));
    EXPECT_EQ(d.branchNo, QStringLiteral("313100000013"));

    // Two branches of one name in one city: the entry chosen decides.
    CQuickQueryBankDlg twice(doc_);
    QString shown;
    result = Run<CQuickQueryBankDlg>(twice, [&](CQuickQueryBankDlg& d) {
        ChooseBankAndCity(d, "澄湾银行", "上海市", "上海市");
        // Indices 1 and 2 are the two same-named branches of the Shanghai list; each must show its
        // own number.
        ChooseIndex(d.BranchBox(), 1);
        const QString one = d.Item<CEdit>(IDC_QQ_BRANCH_NO)->GetWindowText();
        ChooseIndex(d.BranchBox(), 2);
        shown = d.Item<CEdit>(IDC_QQ_BRANCH_NO)->GetWindowText();
        EXPECT_NE(one, shown);
        // Which of the two numbers index 2 gives depends on the row order, so only membership is
        // checked.
        EXPECT_TRUE(QStringList({"313290000025", "313290000033"}).contains(shown));
        QTest::mouseClick(Ok(d), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(twice.branchNo, shown);
}

TEST_F(ComboLookupTest, ConfirmingLooksTheBranchUpAgain) {
    struct Case {
        const char* name;
        const char* typed; // into the branch box after a branch was chosen
        bool enter;        // Enter on 确定, else a click
        const char* branchNo;
    } cases[] = {
        {"a name never looked up, clicked", "随便一个网点", false, ""},
        {"a name never looked up, Enter", "随便一个网点", true, ""},
        {"a listed name typed, clicked", "营业部", false, "313290000017"},
        {"a listed name typed, Enter", "营业部", true, "313290000017"},
        {"an empty box", "", true, ""},
    };
    // Each case first chooses 澄湾银行上海分行 (313290000041), then replaces the box text and confirms.
    // Confirming looks the typed name up again: an unknown name or an empty box gives an empty
    // number, while "营业部" gives 313290000017, not the earlier branch's number.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQuickQueryBankDlg d(doc_);
        const int result = Run<CQuickQueryBankDlg>(d, [&](CQuickQueryBankDlg& d) {
            ChooseBankAndCity(d, "澄湾银行", "上海市", "上海市");
            Choose(d.BranchBox(), QStringLiteral("澄湾银行上海分行"));
            // Clearing first makes the typed text the whole content of the box.
            d.BranchBox()->Edit()->clear();
            d.BranchBox()->Edit()->TypeText(QString::fromUtf8(c.typed));
            if (c.enter)
                PressEnter(Ok(d));
            else
                QTest::mouseClick(Ok(d), Qt::LeftButton);
        });
        EXPECT_EQ(result, IDOK);
        // In every case branchName is exactly what was typed, whether or not it matched a branch.
        EXPECT_EQ(d.branchName, QString::fromUtf8(c.typed));
        EXPECT_EQ(d.branchNo, QString::fromUtf8(c.branchNo));
    }
}

TEST_F(ComboLookupTest, BranchCompletionKeys) {
    CQuickQueryBankDlg d(doc_);
    const int result = Run<CQuickQueryBankDlg>(d, [](CQuickQueryBankDlg& d) {
        Choose(d.BankBox(), QStringLiteral("中国工商银行"));
        // Province and city typed and confirmed in their completion lists.
        QTest::keyClick(d.BankBox(), Qt::Key_Return); // moves on like Tab
        ASSERT_EQ(QApplication::focusWidget(), d.ProvinceBox());
        // Entering the province box loads the chosen bank's three provinces.
        EXPECT_EQ(d.ProvinceBox()->GetCount(), 3);
        d.ProvinceBox()->Edit()->TypeText(QStringLiteral("上"));
        // Down picks the first province beginning "上", and Return confirms it, loading its cities.
        // The second Return in the box then moves focus on.
        QTest::keyClick(d.ProvinceBox(), Qt::Key_Down);
        QTest::keyClick(d.ProvinceBox(), Qt::Key_Return);
        EXPECT_EQ(Entries(d.CityBox()), QStringList{"上海市"});
        QTest::keyClick(d.ProvinceBox(), Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), d.CityBox());
        d.CityBox()->Edit()->TypeText(QStringLiteral("上海市"));
        // Return confirms the typed city and loads its branches; the next Return moves on to the
        // branch box.
        QTest::keyClick(d.CityBox(), Qt::Key_Return);
        EXPECT_EQ(Entries(d.BranchBox()), QStringList{"中国工商银行上海营业部"});
        QTest::keyClick(d.CityBox(), Qt::Key_Return);
        d.BranchBox()->Edit()->TypeText(QStringLiteral("中国"));
        QTest::keyClick(d.BranchBox(), Qt::Key_Down);
        QTest::keyClick(d.BranchBox(), Qt::Key_Return);
        // Down and Return pick the only branch, and its number appears while the dialog stays
        // open.
        EXPECT_EQ(d.Item<CEdit>(IDC_QQ_BRANCH_NO)->GetWindowText(), QStringLiteral("102290000011"));
        EXPECT_TRUE(d.isVisible());
        // Escape still closes with IDCANCEL even after a branch and its number were chosen.
        QTest::keyClick(d.BranchBox(), Qt::Key_Escape);
    });
    EXPECT_EQ(result, IDCANCEL);
}

// Each dialog is created from its template without being run modally, and the x where each label
// ending in the full-width colon finishes its text is collected.
TEST(LookupLayout, TheLabelsOfEachLookupEndAtOneX) {
    const struct {
        const char* name;
        const DialogTemplate& tmpl;
    } dialogs[] = {
        {"same-city lookup", res::NormalQueryBankTemplate()},
        {"branch lookup", res::QuickQueryBankTemplate()},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        CDialog dlg(d.tmpl);
        ASSERT_TRUE(dlg.Create(nullptr));
        std::vector<int> ends; // where each label's text ends, as drawn
        for (QLabel* label : dlg.findChildren<QLabel*>()) {
            if (!label->text().endsWith(QStringLiteral("：")))
                continue;
            const QRect room = label->contentsRect().translated(label->pos());
            const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
            // A right-aligned label's text ends at the right edge of its content rect; any other
            // label's text ends textWidth − 1 pixels past the left edge.
            ends.push_back(label->alignment() & Qt::AlignRight ? room.right()
                                                               : room.left() + textWidth - 1);
        }
        // At least five such labels are required, so the check cannot pass on one or two labels
        // alone.
        ASSERT_GE(ends.size(), 5u);
        // All ends match the first only when the count of the first value equals the number of
        // ends; on failure PrintToString shows them all.
        EXPECT_EQ(std::count(ends.begin(), ends.end(), ends.front()), std::ssize(ends))
            << ::testing::PrintToString(ends);
    }
}
