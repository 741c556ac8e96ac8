// The same-city agency payment page and the cross-bank agency payment container, driven through
// their controls: the payee block over the same-city register, the page's checks, exports and
// lookup, and the container that hosts it.

#include "agency/NormalProxyPageDlg.h"
#include "agency/OutsideProxyPaymentDlg.h"

#include "bankdir/NormalQueryBankDlg.h"
#include "framework/WorkbookReader.h"
#include "registers/RegisterTestUtil.h"
#include "res/NormalProxyPageTemplate.h"
#include "res/ShellTemplates.h"
#include "shell/BusinessView.h"
#include "shell/MainFrame.h"
#include "shell/NavigationView.h"
#include "shell/WelcomeDlg.h"
#include "support/PayeeBlockTests.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::bp;
using namespace vlt::res;

namespace {

// The page over a bank directory of its own.
using TestNormalProxyPage = test::OverTestBankDirectory<CNormalProxyPageDlg>;

} // namespace

namespace vlt::test {

// Tells the shared payee block tests which controls and register file the same-city page uses and
// how a register line looks.
template <> struct PayeeBlockTraits<TestNormalProxyPage> {
    static constexpr int account = IDC_NX_ACCOUNT;
    static constexpr int name = IDC_NX_NAME;
    static constexpr int searchAccount = IDC_NX_SEARCH_ACCOUNT;
    static constexpr int searchName = IDC_NX_SEARCH_NAME;
    static constexpr int infoCode = IDC_NX_INFO_CODE;
    static inline const QString file = QStringLiteral("NormalAccount.txt");
    // Fields filled from a register line besides account and name.
    static std::vector<int> Others() {
        return {IDC_NX_HOUSE_NO, IDC_NX_HOUSE_NAME, IDC_NX_BANK_NO, IDC_NX_BANK_NAME};
    }
    // account, name, clearing house number and name, clearing bank number and name
    static QStringList Line(const QString& account, const QString& name) {
        // Derived from the last three digits: account 3100 gives house 0100 and 交换所100, bank
        // 102100 and 银行100.
        const QString n = account.right(3);
        return {account,   name,
                "0" + n,   QStringLiteral("交换所") + n,
                "102" + n, QStringLiteral("银行") + n};
    }
    // Register lines already hold the fields in the order Line gives them.
    static QStringList LineOrder(const QStringList& line) { return line; }
};

INSTANTIATE_TYPED_TEST_SUITE_P(NormalProxyPage, PayeeBlockTest, TestNormalProxyPage);

} // namespace vlt::test

namespace {

// Page controls in the order of a record's ten fields; the exported text lines follow the same
// order.
const int kFields[] = {IDC_NX_ACCOUNT, IDC_NX_NAME,      IDC_NX_HOUSE_NO, IDC_NX_HOUSE_NAME,
                       IDC_NX_BANK_NO, IDC_NX_BANK_NAME, IDC_AMOUNT,      IDC_PURPOSE,
                       IDC_REMARK,     IDC_NX_INFO_CODE};

class NormalProxyTest : public test::BatchPageFixture<TestNormalProxyPage> {
protected:
    // The ten fields of the record, in its order.
    void Key(const QStringList& ten) {
        // value gives an empty text for a missing index, so a shorter list clears the remaining
        // fields.
        for (int i = 0; i < 10; ++i)
            Type(kFields[i], ten.value(i));
    }
    // Opens a new row, fills it and confirms it into the main list.
    void AddRow(const QStringList& ten) {
        Click(IDC_ADD);
        Key(ten);
        Click(IDC_CONFIRM);
    }
    QStringList Fields() {
        QStringList texts;
        for (int id : kFields)
            texts << Text(id);
        return texts;
    }
};

// A record that passes every check.
const QStringList kRow = {"3100",     "甲公司", "0011", "上海交换所", "102290000011",
                          "工商银行", "5",      "货款", "附",         "A01"};

} // namespace

TEST_F(NormalProxyTest, KeyedChecksInOrder) {
    test::ScriptedPrompter prompter;
    // kRow with one field replaced.
    auto with = [](int index, const QString& value) {
        QStringList row = kRow;
        row[index] = value;
        return row;
    };
    // Each case breaks one field, so the message names that field; a single blank counts as empty
    // for the account, the clearing house number and the information code.
    const struct {
        QStringList row;
        QString message;
    } cases[] = {
        {with(0, " "), "请保证收款账号不能为空"},
        {with(1, ""), "请输入户名"},
        {with(2, " "), "请输入交换所号"},
        {with(4, ""), "请输入交换所行号"},
        {with(6, ""), "请输入转账金额"},
        {with(6, "0"), "转账金额不能为0"},
        {with(9, " "), "请保证信息代码内容不为空"},
    };
    for (const auto& c : cases) {
        Click(IDC_ADD);
        Key(c.row);
        prompter.ExpectMessage(c.message);
        Click(IDC_CONFIRM);
        EXPECT_TRUE(prompter.AllAnswered()) << c.message.toStdString();
        // Cancel ends the refused edit so the next Add starts afresh.
        Click(IDC_CANCEL);
    }
    // Letters in the account; no clearing names, no purpose: stored.
    QStringList loose = kRow;
    loose[0] = "AB-31";
    loose[3] = loose[5] = loose[7] = "";
    AddRow(loose);
    ASSERT_EQ(page.MainList()->GetItemCount(), 1);
    // The leading 1 is the row number; the amount is shown with two decimals and omitted fields
    // stay empty.
    EXPECT_EQ(page.MainList()->GetRowTexts(0),
              QStringList({"1", "AB-31", "甲公司", "0011", "", "102290000011", "", "5.00", "", "附",
                           "A01"}));
    EXPECT_TRUE(prompter.AllAnswered());
}

TEST_F(NormalProxyTest, RegisterRowsWithoutAmountStopBothExports) {
    AddRow(kRow);
    // A list shaped like the register: column 0 a number, columns 1 to 6 the payee.
    CListCtrl reg;
    for (int c = 0; c <= 6; ++c)
        reg.InsertColumn(c, QString::number(c), 50);
    reg.SetCheckBoxes(true);
    reg.InsertItem(0, "1");
    const QStringList payee = {"3200", "乙公司", "0012", "杭州交换所", "102331000012", "建设银行"};
    for (int c = 0; c < 6; ++c)
        reg.SetItemText(0, c + 1, payee[c]);
    reg.SetCheck(0, true);
    // The checked row is appended as row 2, without an amount.
    EXPECT_EQ(page.AcceptRegisterSelection(&reg), 0);
    ASSERT_EQ(page.MainList()->GetItemCount(), 2);

    // Neither file is written with a row that no import would take back.
    test::ScriptedPrompter prompter;
    for (int button : {IDC_EXPORT_EXCEL, IDC_EXPORT_TEXT}) {
        prompter.ExpectMessage(QStringLiteral("您所导出的记录中第2条，请输入转账金额"));
        Click(button);
        EXPECT_TRUE(prompter.AllAnswered());
    }
    // Nothing was written, so the rows still count as unsaved.
    EXPECT_TRUE(page.HasUnsavedRows());

    // With its amount both are written, the text under the page's business ...
    page.MainList()->SetItemText(1, 7, "8.00");
    prompter.ExpectSaveFile(dir.File("out.txt"));
    Click(IDC_EXPORT_TEXT);
    ASSERT_FALSE(prompter.Shown().empty());
    // The proposed file name begins with the page's business name.
    EXPECT_TRUE(prompter.Shown().back().file.proposedName.startsWith(QStringLiteral("同城票交-")));
    // GBK lines, fields joined by | with a trailing | and CRLF; the register row gets purpose 拨款
    // and code A01, neither of which the register gave.
    EXPECT_EQ(dir.Read("out.txt"),
              test::Gbk("3100|甲公司|0011|上海交换所|102290000011|工商银行|5.00|货款|附|A01|\r\n"
                        "3200|乙公司|0012|杭州交换所|102331000012|建设银行|8.00|拨款||A01|\r\n"));

    // ... and the fixed template.
    const QString book = dir.File("batch.xlsx");
    prompter.ExpectSaveFile(book).ExpectMessage(QStringLiteral("导出excel成功"));
    Click(IDC_EXPORT_EXCEL);
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_TRUE(prompter.Shown().back().text == QStringLiteral("导出excel成功"));
    const WorkbookReadResult read = ReadActiveSheet(book);
    ASSERT_TRUE(read.Ok());
    // Title in the first cell, column headers in row 2, records from row 3, so the second record
    // lands in row 4.
    EXPECT_EQ(read.sheet.Cell(1, 1).text, QStringLiteral("同城票交"));
    EXPECT_EQ(read.sheet.Cell(2, 10).text, QStringLiteral("信息代码"));
    EXPECT_EQ(read.sheet.Cell(4, 1).text, "3200");
}

TEST_F(NormalProxyTest, AnImportedRemarkTakesSixtyFourCharactersAndALineNeedsItsCode) {
    // A kRow text line with the given remark and information code.
    auto line = [](const QString& remark, const QString& code) {
        QStringList row = kRow;
        row[8] = remark;
        row[9] = code;
        return row.join('|') + "|\r\n";
    };
    const QString r64(64, QChar(u'言'));
    ImportLines(line(r64, "A01") + line(r64 + "言", "A01") + line("附", " "),
                {QStringLiteral("您所导入的文件中第2条，请保证附言内容最多为64字符"),
                 QStringLiteral("您所导入的文件中第3条，请保证信息代码内容不为空")});
    ASSERT_EQ(page.MainList()->GetItemCount(), 1);
    // Column 9 of the main list holds the remark.
    EXPECT_EQ(page.MainList()->GetItemText(0, 9), r64);
}

TEST_F(NormalProxyTest, TheSameCityLookupFillsTheClearingFieldsOnlyWithABank) {
    const QStringList typed = {"0011", "上海交换所", "102290000011", "工商银行"};
    const QStringList chosen = {"0022", "浦东交换所", "103290000022", "农业银行浦东支行"};
    // Only 确定 with a bank chosen replaces the four typed clearing fields.
    const struct {
        const char* what;
        int result;
        QStringList given, shown;
    } cases[] = {
        {"确定 with a bank", IDOK, chosen, chosen},
        {"确定 without a bank", IDOK, {"", "", "", ""}, typed},
        {"退出", IDCANCEL, chosen, typed},
    };
    // One Add serves all cases; Key retypes kRow before each lookup.
    Click(IDC_ADD);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Key(kRow);
        test::ScriptedPrompter prompter;
        // Answers the lookup dialog with the case's values and result; any other dialog is
        // cancelled.
        prompter.ExpectModal([&](QDialog& d) {
            auto* lookup = dynamic_cast<CNormalQueryBankDlg*>(&d);
            if (!lookup)
                return IDCANCEL;
            lookup->clearingHouseNo = c.given[0];
            lookup->clearingHouseName = c.given[1];
            lookup->clearingBankNo = c.given[2];
            lookup->clearingBankName = c.given[3];
            return c.result;
        });
        Click(IDC_NX_QUERY_BANK);
        // Fields 2 to 5 are the clearing house number and name and the clearing bank number and
        // name.
        EXPECT_EQ(Fields().mid(2, 4), c.shown);
        // The lookup never touches the information code.
        EXPECT_EQ(Text(IDC_NX_INFO_CODE), "A01");
    }
}

TEST_F(NormalProxyTest, LeavingClearsTheRowsButKeepsTheCodeAndCancelTellsTheContainer) {
    AddRow(kRow);
    test::ScriptedPrompter prompter;
    // Cancel on the unsaved-rows question keeps the page, giving -1.
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Cancel);
    EXPECT_EQ(page.CanLeavePage(), -1);
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_EQ(prompter.Shown().back().caption, QStringLiteral("代发/批量提现"));
    // The restore request is posted, so it arrives only after posted events run.
    test::ProcessPosted();
    // The container's page is restored, not the same-city page.
    EXPECT_EQ(nav.restored, std::vector<int>({PAGE_OUTSIDE_PROXY_PAYMENT}));

    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::No);
    // No lets the page go: rows and payee fields are cleared, while the information code stays.
    EXPECT_EQ(page.CanLeavePage(), IDNO);
    EXPECT_EQ(page.MainList()->GetItemCount(), 0);
    EXPECT_EQ(Text(IDC_NX_ACCOUNT), "");
    EXPECT_EQ(Text(IDC_NX_INFO_CODE), "A01");
}

namespace {

class AgencyContainerTest : public ::testing::Test {
protected:
    // A frame whose only page factory builds the container over the test bank directory.
    AgencyContainerTest() {
        std::map<int, PageFactory> factories;
        factories[PAGE_OUTSIDE_PROXY_PAYMENT] = [this](QWidget* parent) {
            return new COutsideProxyPaymentDlg(directory, parent);
        };
        frame = std::make_unique<CMainFrame>(ShellHooks{}, factories);
        EXPECT_TRUE(frame->Create());
    }
    void Switch(int code) {
        // Switching is posted; processing the queue completes it.
        PostSwitchPage(code);
        test::ProcessPosted();
    }
    COutsideProxyPaymentDlg* Container() {
        return dynamic_cast<COutsideProxyPaymentDlg*>(
            frame->businessView->Page(PAGE_OUTSIDE_PROXY_PAYMENT));
    }
    CNormalProxyPageDlg* SameCity() {
        return dynamic_cast<CNormalProxyPageDlg*>(
            Container()->TabPage(COutsideProxyPaymentDlg::kNormalTab));
    }
    void ClickTab(int tab) {
        CTabCtrl* tabs = Container()->TabControl();
        // Clicks the centre of the tab's rectangle.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    }

    test::TempProgramDir dir;
    test::TestBankDirectory directory;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace

TEST_F(AgencyContainerTest, ReachedByTheSwitchItStartsOnTheFirstTabAndItsButtonStaysHidden) {
    Switch(PAGE_OUTSIDE_PROXY_PAYMENT);
    ASSERT_NE(Container(), nullptr);
    EXPECT_EQ(frame->businessView->CurrentPage(), Container());
    EXPECT_TRUE(Container()->IsWindowVisible());
    CTabCtrl* tabs = Container()->TabControl();
    QStringList captions;
    for (int t = 0; t < tabs->count(); ++t)
        captions << tabs->tabText(t);
    // Three tabs, the same-city one last.
    EXPECT_EQ(captions, QStringList({"普通（大小额）", "特快（实时清算）", "同城票交"}));
    EXPECT_EQ(Container()->CurrentTab(), 0);
    ASSERT_NE(SameCity(), nullptr);
    // Hidden because the container starts on tab 0, not on the same-city tab.
    EXPECT_FALSE(SameCity()->IsWindowVisible());
    EXPECT_EQ(SameCity()->Container(), Container());

    // The button of the current page is hidden; once the page reports itself restored, every other
    // navigation button is enabled and its own is not.
    EXPECT_TRUE(frame->navigationView->Button(IDC_NAV_OUTSIDE_PROXY_PAYMENT)->isHidden());
    PostPageRestored(PAGE_OUTSIDE_PROXY_PAYMENT);
    test::ProcessPosted();
    for (int id : CVeltraneView::ButtonIds())
        EXPECT_EQ(frame->navigationView->Button(id)->isEnabled(),
                  id != IDC_NAV_OUTSIDE_PROXY_PAYMENT)
            << id;
}

TEST_F(AgencyContainerTest, ExitLeavesThePageInItsContainerAndThePageRereadsItsRegister) {
    Switch(PAGE_OUTSIDE_PROXY_PAYMENT);
    ClickTab(COutsideProxyPaymentDlg::kNormalTab);
    ASSERT_TRUE(SameCity()->IsWindowVisible());
    // Exit on the inner page leaves the whole container and brings back the welcome page.
    QTest::mouseClick(SameCity()->GetDlgItem(IDC_EXIT), Qt::LeftButton);
    test::ProcessPosted();
    EXPECT_EQ(frame->businessView->CurrentPage(), frame->businessView->Welcome());
    EXPECT_FALSE(Container()->IsWindowVisible());

    // A payee appended meanwhile is known when the container is back.
    dir.Write("NormalAccount.txt", test::Gbk("3300|丙|0013|所|102|行|\r\n"));
    // The page has not reread its register yet.
    EXPECT_FALSE(SameCity()->RegisterKnows("3300"));
    Switch(PAGE_OUTSIDE_PROXY_PAYMENT);
    // The container comes back on the tab it was left on, and by then the page has reread its
    // register.
    EXPECT_EQ(Container()->CurrentTab(), COutsideProxyPaymentDlg::kNormalTab);
    EXPECT_TRUE(SameCity()->IsWindowVisible());
    EXPECT_TRUE(SameCity()->RegisterKnows("3300"));
}
