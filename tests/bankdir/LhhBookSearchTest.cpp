/*
 * Drives the bank lookup dialog inside its modal loop and checks what it fills in, lists and hands
 * back. Each test builds its own dialog over the fixture's RoutingTables. SetUp fills those tables
 * from the bank-number and area files, while the dialog reads the category file itself as it
 * opens. Run registers the script as the prompter's expected modal, so every check inside a script
 * executes while the dialog is shown, and the dialog's result code is returned. Any message box
 * the dialog raises must be expected on p_ before it appears, and its caption is read back from
 * p_.Shown() afterwards.
 */
#include "bankdir/LhhBookSearch.h"

#include "bankdir/DialogTestUtil.h"
#include "framework/Controls.h"
#include "res/BankLookupTemplates.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::res;
using vlt::test::Gbk;
using vlt::test::ScriptedPrompter;
using vlt::test::TempProgramDir;
using namespace vlt::test;

namespace {

// Collects column col of every row, top to bottom, so a whole column can be compared with one
// QStringList; an empty list gives an empty result.
QStringList Column(const CListCtrl* list, int col) {
    QStringList out;
    for (int r = 0; r < list->GetItemCount(); ++r)
        out.append(list->GetItemText(r, col));
    return out;
}

// The captions of the message boxes shown, in order.
QStringList MessageCaptions(const ScriptedPrompter& p) {
    QStringList captions;
    // Only boxes of kind Message count and other recorded kinds are skipped, so the result can be
    // shorter than Shown().
    for (const ShownBox& box : p.Shown()) {
        if (box.kind == ShownBox::Message)
            captions.append(box.caption);
    }
    return captions;
}

void DoubleClickRow(CListCtrl* list, int row) {
    // Aims at the centre of the row's first cell as the view lays it out, so the row must be
    // visible for the point to hit it.
    const QPoint at = list->visualRect(list->Model()->index(row, 0)).center();
    // The single click makes the row current before the double click arrives.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

class LhhBookSearchTest : public ::testing::Test {
protected:
    // All three files are copied but only two are loaded here; the category file stays on disk for
    // the dialog, which lets a test remove or rewrite it before constructing the dialog.
    void SetUp() override {
        dir_.CopyFixture(QStringLiteral("bankdir/EntBankNo3.txt"));
        dir_.CopyFixture(QStringLiteral("bankdir/EntBankArea.txt"));
        dir_.CopyFixture(QStringLiteral("bankdir/EntBankCode.txt"));
        LoadBankNumberFile(tables_);
        LoadBankAreaFile(tables_);
    }

    // Runs the dialog; `script` works it while it is shown. The result is the code the dialog
    // ended with, IDCANCEL when the script left it open.
    int Run(CLHHBookSearch& d, std::function<void(CLHHBookSearch&)> script) {
        // d is captured by reference and script by value; the callback runs inside DoModal, so d
        // is still alive when it is used.
        p_.ExpectModal([&d, script](QDialog& shown) {
            EXPECT_EQ(&shown, &d);
            ShowActive(d);
            script(d);
            // Returning 0 for a dialog that is still visible leaves the closing to the prompter,
            // which the test that double-clicks beside the rows sees as IDCANCEL.
            return d.isVisible() ? 0 : d.result();
        });
        return d.DoModal();
    }

    TempProgramDir dir_;
    RoutingTables tables_;
    ScriptedPrompter p_;
};

} // namespace

TEST_F(LhhBookSearchTest, OpeningFillsTheBoxesAndTheCategoryTable) {
    CLHHBookSearch d(nullptr, tables_);
    Run(d, [](CLHHBookSearch& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("收款行全称、行号查询"));
        EXPECT_EQ(Entries(d.CategoryBox()),
                  (QStringList{"请选择", "中国工商银行", "中国农业银行", "中国银行", "中国建设银行",
                               "城市商业银行", "工行重复代码"}));
        EXPECT_EQ(d.CategoryBox()->GetWindowText(), QStringLiteral("请选择"));
        // The item data is the number at the start of the category file's line, not the box
        // position: index 4 carries 5.
        EXPECT_EQ(d.CategoryBox()->itemData(4).toInt(), 5); // the line number
        // The count and two positions are checked, so any change to the province list's length or
        // order shows here.
        EXPECT_EQ(d.ProvinceBox()->GetCount(), 32);
        EXPECT_EQ(d.ProvinceBox()->GetLBText(13), QStringLiteral("新疆"));
        EXPECT_EQ(d.ProvinceBox()->GetLBText(31), QStringLiteral("海南省"));
        EXPECT_EQ(d.ProvinceBox()->GetWindowText(), QStringLiteral("选择省"));
        EXPECT_EQ(Entries(d.CityBox()), QStringList{"选择市"});
        EXPECT_EQ(d.CityBox()->GetWindowText(), QStringLiteral("选择市"));
        EXPECT_EQ(d.ResultList()->GetColumnHeading(0), QStringLiteral("收款行全称"));
        EXPECT_EQ(d.ResultList()->GetColumnHeading(1), QStringLiteral("收款行行号"));
        EXPECT_EQ(d.ResultList()->GetItemCount(), 0);
    });
    // The codes the dialog read stay in the shared tables after it closes: five codes from six
    // names, because two lines share a code.
    EXPECT_EQ(tables_.BankCategoryByCode.size(), 5u);
}

TEST_F(LhhBookSearchTest, MissingOrBadCategoryFile) {
    {
        // Removed after SetUp copied it, so the dialog finds no category file when it opens.
        QFile::remove(dir_.File("EntBankCode.txt"));
        p_.ExpectMessage(QStringLiteral("打开EntBankCode.txt文件失败，请在工具的批量转账收款账户"
                                        "名册中更新联行号文件"));
        CLHHBookSearch d(nullptr, tables_);
        Run(d, [](CLHHBookSearch& d) {
            EXPECT_EQ(d.CategoryBox()->GetCount(), 0); // not even "请选择"
            // The empty category box asks for nothing: with no other criterion nothing is
            // listed, with a keyword the keyword alone decides.
            QTest::mouseClick(d.Item<QPushButton>(IDC_LHH_QUERY), Qt::LeftButton);
            EXPECT_EQ(d.ResultList()->GetItemCount(), 0);
            d.KeywordField()->TypeText(QStringLiteral("徐汇"));
            QTest::mouseClick(d.Item<QPushButton>(IDC_LHH_QUERY), Qt::LeftButton);
            // Only one branch contains the keyword, so the empty category box adds no restriction.
            EXPECT_EQ(Column(d.ResultList(), 1), QStringList{"102290012345"});
        });
        // The box of a missing file has no caption at all.
        EXPECT_EQ(MessageCaptions(p_), QStringList{QString()});
        // Forgets the recorded boxes so the second block's caption check sees only its own
        // message.
        p_.Clear();
    }
    {
        // The second line has a single separator, so loading stops there: the first name is kept
        // and the third line is never read.
        dir_.Write("EntBankCode.txt", Gbk("1|102|中国工商银行|\n2|103\n3|104|中国银行|\n"));
        p_.ExpectMessage(QStringLiteral("导入EntBankCode.txt文件错误，请更新文件！"));
        CLHHBookSearch d(nullptr, tables_);
        Run(d, [](CLHHBookSearch& d) {
            EXPECT_EQ(Entries(d.CategoryBox()), (QStringList{"请选择", "中国工商银行"}));
            // With loading cut short, no entry is made current.
            EXPECT_EQ(d.CategoryBox()->GetCurSel(), -1);
        });
        // That of a malformed line has the program's title.
        EXPECT_EQ(MessageCaptions(p_), QStringList{ApplicationTitle()});
    }
}

TEST_F(LhhBookSearchTest, PresetKeywordsAreSearchedAtOnce) {
    CLHHBookSearch d(nullptr, tables_);
    // Keywords set before DoModal are put into the keyword field and searched as the dialog opens,
    // without the query button; the blank splits two keywords and each hit must contain both.
    d.bankName = QStringLiteral("工商 上海");
    Run(d, [](CLHHBookSearch& d) {
        EXPECT_EQ(d.KeywordField()->GetWindowText(), QStringLiteral("工商 上海"));
        EXPECT_EQ(Column(d.ResultList(), 0),
                  (QStringList{"中国工商银行上海市分行营业部", "中国工商银行上海市徐汇支行"}));
        EXPECT_EQ(Column(d.ResultList(), 1), (QStringList{"102290000011", "102290012345"}));
    });
}

TEST_F(LhhBookSearchTest, RealTimeModeListsOnlyRealTimeBanks) {
    CLHHBookSearch d(nullptr, tables_);
    d.bankName = QStringLiteral("上海");
    // In this mode the two branches whose real-time number differs from their own number drop out
    // of the list.
    d.mode = QStringLiteral("实时");
    Run(d, [](CLHHBookSearch& d) {
        EXPECT_EQ(Column(d.ResultList(), 1),
                  (QStringList{"102290000011", "103290000018", "313290000017"}));
    });
}

TEST_F(LhhBookSearchTest, ProvinceChoiceFillsTheCityBox) {
    CLHHBookSearch d(nullptr, tables_);
    Run(d, [](CLHHBookSearch& d) {
        // Choosing a province refills the city box at once and makes its first city current.
        Choose(d.ProvinceBox(), QStringLiteral("西藏"));
        EXPECT_EQ(Entries(d.CityBox()), (QStringList{"拉萨市", "日喀则市"}));
        EXPECT_EQ(d.CityBox()->GetWindowText(), QStringLiteral("拉萨市"));
        EXPECT_EQ(d.CityBox()->itemData(1).toInt(), 1);

        Choose(d.CityBox(), QStringLiteral("日喀则市"));
        QTest::mouseClick(d.Item<QPushButton>(IDC_LHH_QUERY), Qt::LeftButton);
        // The city alone narrows the list to one branch, with no category or keyword.
        EXPECT_EQ(Column(d.ResultList(), 1), QStringList{"105771000016"});

        // A province without cities leaves the box empty, and so no city criterion.
        Choose(d.ProvinceBox(), QStringLiteral("海南省"));
        EXPECT_EQ(d.CityBox()->GetCount(), 0);
        // Going back to the province placeholder restores the single city placeholder.
        Choose(d.ProvinceBox(), QStringLiteral("选择省"));
        EXPECT_EQ(Entries(d.CityBox()), QStringList{"选择市"});
    });
}

TEST_F(LhhBookSearchTest, CategoryAndCityTogether) {
    CLHHBookSearch d(nullptr, tables_);
    Run(d, [](CLHHBookSearch& d) {
        Choose(d.CategoryBox(), QStringLiteral("中国建设银行"));
        QTest::mouseClick(d.Item<QPushButton>(IDC_LHH_QUERY), Qt::LeftButton);
        EXPECT_EQ(Column(d.ResultList(), 1), (QStringList{"105770000018", "105771000016"}));
        Choose(d.ProvinceBox(), QStringLiteral("西藏"));
        QTest::mouseClick(d.Item<QPushButton>(IDC_LHH_QUERY), Qt::LeftButton);
        // The province alone makes its first city current, so the query narrows the category's two
        // branches to the one in that city.
        EXPECT_EQ(Column(d.ResultList(), 1), QStringList{"105770000018"});
    });
}

TEST_F(LhhBookSearchTest, EnterQueriesOnlyOnTheQueryButton) {
    CLHHBookSearch d(nullptr, tables_);
    Run(d, [](CLHHBookSearch& d) {
        d.KeywordField()->setFocus();
        d.KeywordField()->TypeText(QStringLiteral("上海银行"));
        EXPECT_EQ(d.KeywordField()->GetWindowText(), QStringLiteral("上海银行"));
        // Enter in the keyword field only moves focus to the number field; nothing is searched and
        // the dialog stays open.
        PressEnter(d.KeywordField());
        EXPECT_EQ(d.ResultList()->GetItemCount(), 0);
        EXPECT_EQ(QApplication::focusWidget(), d.NumberField());
        EXPECT_TRUE(d.isVisible());

        PressEnter(d.Item<QPushButton>(IDC_LHH_EXIT)); // moves on, does not leave
        EXPECT_TRUE(d.isVisible());
        EXPECT_NE(QApplication::focusWidget(), d.Item<QPushButton>(IDC_LHH_EXIT));

        PressEnter(d.Item<QPushButton>(IDC_LHH_QUERY));
        EXPECT_EQ(Column(d.ResultList(), 1), QStringList{"313290000017"});
        // A new query starts from an empty list.
        PressEnter(d.Item<QPushButton>(IDC_LHH_QUERY));
        EXPECT_EQ(d.ResultList()->GetItemCount(), 1);

        // Enter on the result list neither hands back the row nor keeps focus on the list.
        PressEnter(d.ResultList());
        EXPECT_TRUE(d.isVisible());
        EXPECT_NE(QApplication::focusWidget(), d.ResultList());
    });
}

TEST_F(LhhBookSearchTest, ResetClearsEverything) {
    CLHHBookSearch d(nullptr, tables_);
    d.bankName = QStringLiteral("银行");
    Run(d, [](CLHHBookSearch& d) {
        ASSERT_GT(d.ResultList()->GetItemCount(), 0);
        d.NumberField()->TypeText(QStringLiteral("123"));
        Choose(d.CategoryBox(), QStringLiteral("中国银行"));
        Choose(d.ProvinceBox(), QStringLiteral("江苏省"));
        // Reset returns every box and field to its opening state and empties the list, but leaves
        // the dialog open.
        QTest::mouseClick(d.Item<QPushButton>(IDC_LHH_RESET), Qt::LeftButton);
        EXPECT_EQ(d.ResultList()->GetItemCount(), 0);
        EXPECT_TRUE(d.KeywordField()->GetWindowText().isEmpty());
        EXPECT_TRUE(d.NumberField()->GetWindowText().isEmpty());
        EXPECT_EQ(d.CategoryBox()->GetWindowText(), QStringLiteral("请选择"));
        EXPECT_EQ(d.ProvinceBox()->GetWindowText(), QStringLiteral("选择省"));
        EXPECT_EQ(Entries(d.CityBox()), QStringList{"选择市"});
        EXPECT_EQ(d.CityBox()->GetWindowText(), QStringLiteral("选择市"));
        EXPECT_TRUE(d.isVisible());
    });
    // Neither reset nor the unanswered close writes back to the caller's bankName.
    EXPECT_EQ(d.bankName, QStringLiteral("银行"));
}

TEST_F(LhhBookSearchTest, DoubleClickHandsBackTheRowChosen) {
    // Two branches of one name: the number is the one of the row double-clicked.
    tables_.InsertBank({"900000000002", "同名支行", "", "900000000002", "2900", "102"});
    // Inserted in descending order, yet listed ascending, so row 1 is 900000000002; the name alone
    // could not tell the two rows apart.
    tables_.InsertBank({"900000000001", "同名支行", "", "900000000001", "2900", "102"});
    CLHHBookSearch d(nullptr, tables_);
    d.bankName = QStringLiteral("同名");
    d.bankNo = QStringLiteral("caller's number");
    const int result = Run(d, [](CLHHBookSearch& d) {
        ASSERT_EQ(Column(d.ResultList(), 1), (QStringList{"900000000001", "900000000002"}));
        DoubleClickRow(d.ResultList(), 1);
    });
    // A double click on a row ends the dialog with IDOK and writes that row's name and number over
    // the caller's values.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(d.bankName, QStringLiteral("同名支行"));
    EXPECT_EQ(d.bankNo, QStringLiteral("900000000002"));
}

TEST_F(LhhBookSearchTest, DoubleClickBesideTheRowsAsksForAChoice) {
    CLHHBookSearch d(nullptr, tables_);
    d.bankName = QStringLiteral("上海银行");
    const int result = Run(d, [this](CLHHBookSearch& d) {
        p_.ExpectMessage(QStringLiteral("请选择"));
        CListCtrl* list = d.ResultList();
        ASSERT_EQ(list->GetItemCount(), 1);
        // Five pixels above the bottom of the viewport lies below the only row, as the check on
        // indexAt confirms.
        const QPoint below(20, list->viewport()->height() - 5);
        ASSERT_FALSE(list->indexAt(below).isValid());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, below);
        EXPECT_TRUE(d.isVisible()); // still open
    });
    EXPECT_EQ(result, IDCANCEL); // the script closes it unanswered
    EXPECT_EQ(d.bankName, QStringLiteral("上海银行"));
    EXPECT_TRUE(d.bankNo.isEmpty());
    // The second recorded box is the message raised by the double click, and it carries the
    // program's title as caption.
    ASSERT_EQ(p_.Shown().size(), 2u);
    EXPECT_EQ(p_.Shown()[1].caption, ApplicationTitle());
}

TEST_F(LhhBookSearchTest, ExitEscapeAndCloseHandBackNothing) {
    // Each case leaves the dialog in a different way after a row is selected; every one must give
    // IDCANCEL and leave bankName and bankNo as the caller set them.
    struct Case {
        const char* name;
        std::function<void(CLHHBookSearch&)> leave;
    } cases[] = {
        {"退出",
         [](CLHHBookSearch& d) {
             QTest::mouseClick(d.Item<QPushButton>(IDC_LHH_EXIT), Qt::LeftButton);
         }},
        {"Esc", [](CLHHBookSearch& d) { QTest::keyClick(d.KeywordField(), Qt::Key_Escape); }},
        {"close box", [](CLHHBookSearch& d) { d.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLHHBookSearch d(nullptr, tables_);
        d.bankName = QStringLiteral("上海银行");
        d.bankNo = QStringLiteral("313");
        const int result = Run(d, [&c](CLHHBookSearch& d) {
            ASSERT_EQ(d.ResultList()->GetItemCount(), 1);
            // Selecting a row first shows that a current row alone is never handed back.
            d.ResultList()->SelectRow(0);
            c.leave(d);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(d.bankName, QStringLiteral("上海银行"));
        EXPECT_EQ(d.bankNo, QStringLiteral("313"));
    }
}
