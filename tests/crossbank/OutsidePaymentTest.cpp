// The cross-bank transfer container in the business view, driven through its tab strip: the
// leave question of the tab page on show, navigation away and back, and the tab pages'
// registers as the container comes and goes.

#include "crossbank/NormalPageDlg.h"
#include "crossbank/OutsidePaymentDlg.h"
#include "crossbank/QuickPageDlg.h"
#include "crossbank/UnionpayPageDlg.h"
#include "crossbank/UrgentPageDlg.h"
#include "inbank/PayrollCreditDlg.h"
#include "registers/RegisterTestUtil.h"
#include "res/NormalPageTemplate.h"
#include "res/QuickPageTemplate.h"
#include "res/UnionpayPageTemplate.h"
#include "res/UrgentPageTemplate.h"
#include "shell/BusinessView.h"
#include "support/BatchPageFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace vlt;
using namespace vlt::bp;
using namespace vlt::res;

namespace {

// The leave question the tab pages ask before they let unsaved rows go. QuestionsAsked counts only
// boxes with exactly this text, so the export result messages on the save path add nothing to the
// count.
const QString kLeaveQuestion = QStringLiteral("信息尚未保存，是否导出保存?");

// Each test builds a business view whose one page factory is the cross-bank container, and drives
// its tab strip with synthetic mouse and key events. Meanwhile nav records the page codes sent to
// AppWindows::navigationView to have a page restored.
class OutsidePaymentTest : public ::testing::Test {
protected:
    // The spy is installed before any view exists and removed only after TearDown has destroyed
    // the view, so pages that report to navigationView while being built or torn down find a live
    // object.
    void SetUp() override { AppWindows::navigationView = &nav; }
    void TearDown() override {
        // Resetting the view before navigationView is cleared destroys the container and its pages
        // while the spy is still in place.
        view.reset();
        AppWindows::navigationView = nullptr;
    }
    // A new business view with its pages, showing the cross-bank transfer container.
    void Open() {
        // Only PAGE_OUTSIDE_PAYMENT has a factory. The lambda hands the fixture's bank directory
        // to the container, which is where the pages that need it get it.
        std::map<int, PageFactory> factories;
        factories[PAGE_OUTSIDE_PAYMENT] = [this](QWidget* parent) {
            return new COutsidePaymentDlg(directory, parent);
        };
        // The explicit reset destroys a view left by an earlier Open in the same test before the
        // new one is built. Assignment alone would construct the new view while the old one still
        // existed.
        view.reset();
        view = std::make_unique<CBusinessView>(factories);
        // The view is sized and shown before OnCreate, so the container and its first tab page are
        // created inside a window already on screen. A page built hidden reads nothing until it is
        // shown.
        view->resize(803, 620);
        view->show();
        ASSERT_TRUE(view->OnCreate());
        // The static_cast holds because the only factory registered above makes a
        // COutsidePaymentDlg for this page code.
        container = static_cast<COutsidePaymentDlg*>(view->Page(PAGE_OUTSIDE_PAYMENT));
        ASSERT_TRUE(container);
        // OnSwitchPage answers 0 when the switch goes ahead. The navigation test below expects a
        // negative answer when the page on show refuses to be left.
        ASSERT_EQ(view->OnSwitchPage(PAGE_OUTSIDE_PAYMENT), 0);
    }
    CTabCtrl* Tabs() { return container->TabControl(); }
    // Gives null for a tab page that is not a CBatchPageDlg, so helpers built on Page serve the
    // batch pages only.
    CBatchPageDlg* Page(int tab) { return dynamic_cast<CBatchPageDlg*>(container->TabPage(tab)); }
    // Clicking the centre of the tab's rectangle sends the change through the tab strip's own
    // mouse handling, where the leave question is raised, rather than setting the selection
    // directly.
    void ClickTab(int tab) {
        QTest::mouseClick(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(tab).center());
    }
    // Checking isEnabled first turns a click on a disabled button into a failed assertion, instead
    // of a click the widget would silently ignore.
    static void Click(CBatchPageDlg* page, int id) {
        ASSERT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
        QTest::mouseClick(page->GetDlgItem(id), Qt::LeftButton);
    }
    // Clearing and focusing first makes the typed keys replace the field's text. Typing key by key
    // goes through the edit's own input handling, unlike setText.
    static void Type(CBatchPageDlg* page, int id, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(page->GetDlgItem(id));
        ASSERT_TRUE(edit) << id;
        edit->clear();
        edit->setFocus();
        test::TypeInto(edit, text);
    }
    // One row stored on a tab page: the fields typed in after "新增", then "确定".
    void KeyRow(int tab, const std::vector<std::pair<int, QString>>& fields) {
        // One helper serves every tab: only the control ids differ, and IDC_ADD and IDC_CONFIRM
        // are looked up on the given tab's page.
        CBatchPageDlg* p = Page(tab);
        Click(p, IDC_ADD);
        for (const auto& [id, text] : fields)
            Type(p, id, text);
        Click(p, IDC_CONFIRM);
    }
    // Every field but the account is fixed. The export expected in the leave test is built from
    // these values: the amount "12" is written as "12.00", and the purpose, not keyed here, is
    // written as "拨款".
    void KeyQuickRow(const QString& account) {
        KeyRow(COutsidePaymentDlg::kQuickTab, {{IDC_QP_ACCOUNT, account},
                                               {IDC_QP_NAME, "张三"},
                                               {IDC_QP_BANK_NAME, "中国银行北京分行"},
                                               {IDC_QP_BANK_NO, "104100000004"},
                                               {IDC_AMOUNT, "12"}});
    }
    // The same for the same-city page of kNormalTab. The register tests vary the account, "3100"
    // against "3200", to tell a known payee from a new one.
    void KeyNormalRow(const QString& account) {
        KeyRow(COutsidePaymentDlg::kNormalTab, {{IDC_NP_ACCOUNT, account},
                                                {IDC_NP_NAME, "李四"},
                                                {IDC_NP_HOUSE_NO, "0011"},
                                                {IDC_NP_HOUSE_NAME, "上海交换所"},
                                                {IDC_NP_BANK_NO, "102290000011"},
                                                {IDC_NP_BANK_NAME, "工商银行"},
                                                {IDC_AMOUNT, "5"}});
    }
    // Which tab pages are on show, '1' or '0' per tab.
    QString Shown() {
        // Reads the visibility of every tab page in tab order, so "0010" means only the page of
        // tab 2 is on show.
        QString s;
        for (int t = 0; t < Tabs()->GetItemCount(); ++t)
            s += container->TabPage(t)->IsWindowVisible() ? '1' : '0';
        return s;
    }
    int QuestionsAsked(const test::ScriptedPrompter& prompter) {
        // Counts rather than tests for presence, so two leave questions for one click show up as
        // 2.
        int n = 0;
        for (const QString& m : prompter.MessagesShown())
            n += m == kLeaveQuestion;
        return n;
    }

    // dir is the temporary program directory that register and export files are written to and
    // read from. view owns the business view, and container is a non-owning pointer into it, set
    // by Open.
    test::TempProgramDir dir;
    test::NavSpy nav;
    test::TestBankDirectory directory;
    std::unique_ptr<CBusinessView> view;
    COutsidePaymentDlg* container = nullptr;
};

} // namespace

TEST_F(OutsidePaymentTest, StartsOnTheLargeSmallValueTabWithEveryPageInTheTabArea) {
    Open();
    QStringList captions;
    for (int t = 0; t < Tabs()->GetItemCount(); ++t)
        captions << Tabs()->tabText(t);
    // This caption order fixes the tab indices used throughout the file: 0 is the
    // large/small-value quick page, 1 the real-time page, 2 the same-city normal page and 3 the
    // card-network page.
    EXPECT_EQ(captions, QStringList({"普通转帐", "实时转帐", "同城转帐", "银联代付"}));
    EXPECT_EQ(Tabs()->GetCurSel(), 0);
    EXPECT_EQ(container->CurrentTab(), 0);
    EXPECT_EQ(Shown(), "1000");
    EXPECT_TRUE(container->TabPage(0)->isVisible());
    EXPECT_TRUE(dynamic_cast<CQuickPageDlg*>(container->TabPage(0)));
    EXPECT_TRUE(dynamic_cast<CNormalPageDlg*>(container->TabPage(2)));
    const QRect strip = Tabs()->geometry();
    for (int t = 0; t < 4; ++t) {
        CBaseDialog* p = container->TabPage(t);
        // Each page is inset within the strip by 1 on the left, 20 at the top and 8 on the right
        // and bottom. For example, a strip at (10,30) sized 780x560 gives a page at (11,50) sized
        // 771x532.
        EXPECT_EQ(p->geometry(),
                  QRect(strip.left() + 1, strip.top() + 20, strip.width() - 9, strip.height() - 28))
            << t;
        if (auto* batch = dynamic_cast<CBatchPageDlg*>(p)) {
            EXPECT_EQ(batch->Container(), container) << t;
            // The page's template fits the tab area: nothing of it is cut off.
            EXPECT_LE(batch->size().width(), p->geometry().width());
            QRect used;
            // The union of the direct children's rectangles, in page coordinates, must fit in a
            // rectangle of the page's size placed at the origin. A control reaching past the right
            // or bottom edge fails this check.
            for (QWidget* w : batch->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                used |= w->geometry();
            EXPECT_TRUE(QRect(QPoint(0, 0), p->geometry().size()).contains(used)) << t;
        }
    }
    // With nothing keyed, CanLeavePage answers 0 and asks nothing.
    EXPECT_EQ(container->CanLeavePage(), 0);
}

TEST_F(OutsidePaymentTest, LeavingATabWithUnsavedRowsAsksOnceAndKeepsTheTabUnlessLetGo) {
    enum Save { None, Saved, Cancelled, Failed }; // what the save dialog and the export do
    struct Case {
        const char* what;
        Answer answer;
        Save save;
        int tab;      // the tab on show afterwards
        int rowsLeft; // on the large/small-value page
    };
    // Cancel keeps tab 0 and its row, and No lets the tab go and drops the row. Yes lets the tab
    // go only when the export is written; a cancelled save dialog or an unwritable file keeps the
    // tab, as Cancel does.
    const Case cases[] = {
        {"Cancel", Answer::Cancel, None, 0, 1},
        {"No", Answer::No, None, 2, 0},
        {"Yes, saved", Answer::Yes, Saved, 2, 0},
        {"Yes, save dialog cancelled", Answer::Yes, Cancelled, 0, 1},
        {"Yes, the file cannot be written", Answer::Yes, Failed, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens a fresh view, so rows and tab state from the previous case do not carry
        // over.
        Open();
        KeyQuickRow("6222001");
        // Cleared after keying the row, so only the restore requests made by the tab switch are
        // compared below.
        nav.restored.clear();
        test::ScriptedPrompter prompter;
        prompter.ExpectMessage(kLeaveQuestion, c.answer);
        if (c.save == Saved)
            prompter.ExpectSaveFile(dir.File("out.txt")).ExpectMessage("导出文本成功");
        else if (c.save == Cancelled)
            prompter.ExpectSaveFile(std::nullopt);
        else if (c.save == Failed)
            prompter.ExpectSaveFile(dir.File("missing/out.txt")).ExpectMessage("导出文本文件失败");
        ClickTab(COutsidePaymentDlg::kNormalTab);
        // Runs anything posted during the leave handling, such as the restore request, before the
        // checks.
        test::ProcessPosted();
        EXPECT_EQ(QuestionsAsked(prompter), 1);
        ASSERT_FALSE(prompter.Shown().empty());
        EXPECT_EQ(prompter.Shown().front().caption, QStringLiteral("代发/批量提现"));
        EXPECT_EQ(Tabs()->GetCurSel(), c.tab);
        EXPECT_EQ(container->CurrentTab(), c.tab);
        // Only the page of the resulting tab is on show: tab 0 when the tab is kept, tab 2 after
        // the switch.
        EXPECT_EQ(Shown(), c.tab == 0 ? "1000" : "0010");
        EXPECT_EQ(Page(0)->MainList()->GetItemCount(), c.rowsLeft);
        EXPECT_EQ(Page(0)->HasUnsavedRows(), c.rowsLeft > 0);
        // A page that stays says so with its container's code.
        EXPECT_EQ(nav.restored,
                  c.tab == 0 ? std::vector<int>{PAGE_OUTSIDE_PAYMENT} : std::vector<int>{});
        if (c.save == Saved) {
            // The export keeps the record order: account, name, bank number, bank name, amount,
            // purpose and an empty remark. The line ends in a bar and CRLF and is written in GBK.
            EXPECT_EQ(dir.Read("out.txt"),
                      test::Gbk("6222001|张三|104100000004|中国银行北京分行|12.00|拨款||\r\n"));
        }
    }
}

TEST_F(OutsidePaymentTest, ATabWithoutUnsavedRowsIsLeftWithoutAQuestion) {
    Open();
    test::ScriptedPrompter prompter; // any box fails the test
    // Walks every tab and back to 2 with nothing keyed, so each switch goes straight through.
    for (int tab : {2, 1, 3, 0, 2}) {
        ClickTab(tab);
        EXPECT_EQ(container->CurrentTab(), tab);
        EXPECT_EQ(Tabs()->GetCurSel(), tab);
    }
    EXPECT_EQ(Shown(), "0010");
    // A notice for the tab already on show asks nothing, rows or none.
    KeyNormalRow("3100");
    ClickTab(2);
    EXPECT_TRUE(prompter.Shown().empty());
    EXPECT_EQ(Page(2)->MainList()->GetItemCount(), 1);
}

TEST_F(OutsidePaymentTest, TheKeyboardOnTheTabStripMeetsTheSameQuestion) {
    Open();
    KeyQuickRow("6222001");
    test::ScriptedPrompter prompter;
    prompter.ExpectMessage(kLeaveQuestion, Answer::Cancel);
    Tabs()->setFocus();
    // The right arrow would select tab 1. The Cancel answer leaves the selection on tab 0 and
    // keeps the row.
    QTest::keyClick(Tabs(), Qt::Key_Right);
    EXPECT_EQ(QuestionsAsked(prompter), 1);
    EXPECT_EQ(Tabs()->GetCurSel(), 0);
    EXPECT_EQ(Page(0)->MainList()->GetItemCount(), 1);
}

TEST_F(OutsidePaymentTest, NavigationAwayAsksTheTabPageAndComesBackOnTheLastTab) {
    Open();
    ClickTab(COutsidePaymentDlg::kNormalTab);
    KeyNormalRow("3100");
    {
        test::ScriptedPrompter prompter;
        prompter.ExpectMessage(kLeaveQuestion, Answer::Cancel);
        // Leaving the container for another page asks the tab page on show, here tab 2. On Cancel,
        // OnSwitchPage answers negative and the container requests to be restored.
        EXPECT_LT(view->OnSwitchPage(PAGE_INSIDE_PAYMENT), 0);
        test::ProcessPosted();
        EXPECT_EQ(QuestionsAsked(prompter), 1);
    }
    EXPECT_EQ(nav.restored, std::vector<int>{PAGE_OUTSIDE_PAYMENT});
    EXPECT_EQ(view->CurrentPage(), container);
    EXPECT_TRUE(container->IsWindowVisible());
    EXPECT_EQ(container->CurrentTab(), COutsidePaymentDlg::kNormalTab);
    EXPECT_EQ(Page(2)->MainList()->GetItemCount(), 1);
    {
        test::ScriptedPrompter prompter;
        prompter.ExpectMessage(kLeaveQuestion, Answer::No);
        // With No the switch goes ahead: the container and its page are hidden and the unsaved row
        // is dropped.
        EXPECT_EQ(view->OnSwitchPage(PAGE_INSIDE_PAYMENT), 0);
    }
    EXPECT_FALSE(container->IsWindowVisible());
    EXPECT_FALSE(Page(2)->IsWindowVisible());
    EXPECT_EQ(Page(2)->MainList()->GetItemCount(), 0);
    // A prompter with no expectations, so coming back must raise no box.
    test::ScriptedPrompter none;
    EXPECT_EQ(view->OnSwitchPage(PAGE_OUTSIDE_PAYMENT), 0);
    // The container comes back on the tab it was left on, not on tab 0.
    EXPECT_EQ(container->CurrentTab(), COutsidePaymentDlg::kNormalTab);
    EXPECT_EQ(Tabs()->GetCurSel(), COutsidePaymentDlg::kNormalTab);
    EXPECT_EQ(Shown(), "0010");
    EXPECT_TRUE(Page(2)->isVisible());
}

TEST_F(OutsidePaymentTest, ATabPageRereadsItsRegisterEachTimeItsContainerComesBack) {
    const QString a =
        test::RegisterLine({"3100", "李四", "0011", "上海交换所", "102290000011", "工商银行"});
    Open();
    ClickTab(COutsidePaymentDlg::kNormalTab);
    // Shown meanwhile, the page still read the file when the container came back.
    ASSERT_EQ(view->OnSwitchPage(PAGE_INSIDE_PAYMENT), 0);
    // The register is written while the container is away, so only a reread on its return can know
    // payee 3100.
    dir.Write("NormalAccount.txt", test::Gbk(a));
    ASSERT_EQ(view->OnSwitchPage(PAGE_OUTSIDE_PAYMENT), 0);
    // 3100 is already in the file and adds nothing. 3200 is new and is appended once although
    // keyed twice, which gives a followed by b.
    KeyNormalRow("3100");
    KeyNormalRow("3200");
    KeyNormalRow("3200");
    const QString b =
        test::RegisterLine({"3200", "李四", "0011", "上海交换所", "102290000011", "工商银行"});
    EXPECT_EQ(dir.Read("NormalAccount.txt"), test::Gbk(a + b));
}

TEST_F(OutsidePaymentTest, TheRealTimeAndCardNetworkTabsHoldTheirPages) {
    Open();
    EXPECT_TRUE(dynamic_cast<CUrgentPageDlg*>(container->TabPage(COutsidePaymentDlg::kUrgentTab)));
    auto* unionpay =
        dynamic_cast<CUnionpayPageDlg*>(container->TabPage(COutsidePaymentDlg::kUnionpayTab));
    ASSERT_TRUE(unionpay);

    // A card-network row held: leaving its tab asks, and the page stays for the container's code.
    ClickTab(COutsidePaymentDlg::kUnionpayTab);
    EXPECT_EQ(Shown(), "0001");
    KeyRow(COutsidePaymentDlg::kUnionpayTab, {{IDC_UN_ACCOUNT, "6222001"},
                                              {IDC_UN_NAME, "李四"},
                                              {IDC_UN_ID_DIGITS, "12345X"},
                                              {IDC_AMOUNT, "12"}});
    // The list's first column holds the row number "1", and the amount "12" is shown as "12.00".
    EXPECT_EQ(unionpay->MainList()->GetRowTexts(0),
              QStringList({"1", "6222001", "李四", "12345X", "12.00", "00"}));
    {
        test::ScriptedPrompter prompter;
        prompter.ExpectMessage(kLeaveQuestion, Answer::Cancel);
        // The first click gets Cancel: the card-network page stays on show and asks for the
        // container's page code to be restored.
        ClickTab(COutsidePaymentDlg::kUrgentTab);
        test::ProcessPosted();
        ASSERT_FALSE(prompter.Shown().empty());
        EXPECT_EQ(prompter.Shown().front().caption, QStringLiteral("代发/批量提现"));
        EXPECT_EQ(Shown(), "0001");
        EXPECT_EQ(nav.restored, std::vector<int>{PAGE_OUTSIDE_PAYMENT});
        // A second click on the same tab gets No, so the tab is let go and the row is dropped.
        prompter.ExpectMessage(kLeaveQuestion, Answer::No);
        ClickTab(COutsidePaymentDlg::kUrgentTab);
    }
    EXPECT_EQ(Shown(), "0100");
    EXPECT_EQ(unionpay->MainList()->GetItemCount(), 0);

    // The real-time tab rereads its register when the container comes back: a payee appended
    // meanwhile gets no second line.
    const QString a = test::RegisterLine({"9555", "王五", "104100000004", "中国银行北京分行"});
    ASSERT_EQ(view->OnSwitchPage(PAGE_INSIDE_PAYMENT), 0);
    dir.Write("UrgentAccount.txt", test::Gbk(a));
    ASSERT_EQ(view->OnSwitchPage(PAGE_OUTSIDE_PAYMENT), 0);
    // 9555 is known from the file written while the container was away. 9666, keyed twice, is
    // appended once.
    for (const char* account : {"9555", "9666", "9666"})
        KeyRow(COutsidePaymentDlg::kUrgentTab, {{IDC_UG_ACCOUNT, account},
                                                {IDC_UG_NAME, "王五"},
                                                {IDC_UG_BANK_NAME, "中国银行北京分行"},
                                                {IDC_UG_BANK_NO, "104100000004"},
                                                {IDC_AMOUNT, "5"}});
    const QString b = test::RegisterLine({"9666", "王五", "104100000004", "中国银行北京分行"});
    EXPECT_EQ(dir.Read("UrgentAccount.txt"), test::Gbk(a + b));
}

TEST_F(OutsidePaymentTest, APageBuiltHiddenReadsNothingUntilItComesOnScreen) {
    dir.Write("NormalAccount.txt", test::Gbk("3100|李四|\r\n")); // too few fields
    test::ScriptedPrompter prompter;                             // any box fails the test
    // The prompter with no expectations is installed before Open, so a box from any page reading
    // its register while the view is built fails the test.
    Open();
    // Goes to tab 1, so the same-city page of tab 2 stays hidden and its malformed register raises
    // nothing yet.
    ClickTab(COutsidePaymentDlg::kQuickTab + 1);
    EXPECT_TRUE(prompter.Shown().empty());
    prompter.ExpectMessage("导入文件格式错误，导入失败！");
    // Showing the same-city page makes it read the register, and the short line is refused with
    // the format message.
    ClickTab(COutsidePaymentDlg::kNormalTab);
    EXPECT_TRUE(prompter.AllAnswered());

    // Nor does the page of tab 0 while its container is built hidden.
    TabContainerSpec spec = COutsidePaymentDlg::Description(directory);
    // Takes the container's description with a same-city page on tab 0, then builds it through
    // CTabContainerDlg with no parent and leaves it unshown.
    spec.tabs[0].make = [this](QWidget* parent) { return new CNormalPageDlg(directory, parent); };
    CTabContainerDlg other(spec);
    other.Create(nullptr);
    EXPECT_FALSE(other.TabPage(0)->IsWindowVisible());
    EXPECT_TRUE(prompter.AllAnswered());
    prompter.ExpectMessage("导入文件格式错误，导入失败！");
    // Showing the container shows its tab 0 page, which then reads the register and meets the
    // short line.
    other.ShowWindow(true);
    EXPECT_TRUE(other.TabPage(0)->IsWindowVisible());
    EXPECT_TRUE(prompter.AllAnswered());
}

TEST_F(OutsidePaymentTest, ARegisterSelectionShowsTheContainerBeforeItAddsTheRows) {
    const QString a =
        test::RegisterLine({"3100", "李四", "0011", "上海交换所", "102290000011", "工商银行"});
    Open();
    ClickTab(COutsidePaymentDlg::kNormalTab);
    // The register is on show in the container's place, which is hidden with its page.
    CBatchPageDlg* page = Page(2);
    // Both are hidden, as they would be while the register is on show.
    page->ShowWindow(false);
    container->ShowWindow(false);
    dir.Write("NormalAccount.txt", test::Gbk(a));
    CListCtrl registerList;
    registerList.SetCheckBoxes(true);
    // Seven columns: a row number in column 0 and the six register fields in columns 1 to 6, of
    // which row 0 is checked.
    for (int c = 0; c < 7; ++c)
        registerList.InsertColumn(c, QString(), 50);
    registerList.InsertItem(0, "1");
    const QStringList fields = {"3100", "李四", "0011", "上海交换所", "102290000011", "工商银行"};
    for (int c = 0; c < fields.size(); ++c)
        registerList.SetItemText(0, c + 1, fields[c]);
    registerList.SetCheck(0, true);
    // Accepting the selection shows the container and its page first. The page's reread on showing
    // learns of 3100 before the row is added, so the register is not appended again.
    EXPECT_EQ(page->AcceptRegisterSelection(&registerList), 0);
    EXPECT_TRUE(container->IsWindowVisible());
    EXPECT_TRUE(page->IsWindowVisible());
    ASSERT_EQ(page->MainList()->GetItemCount(), 1);
    EXPECT_EQ(page->MainList()->GetRowTexts(0).mid(1, 6), fields);
    // The payee the file gained meanwhile is known: no second line.
    EXPECT_EQ(dir.Read("NormalAccount.txt"), test::Gbk(a));
}

TEST_F(OutsidePaymentTest, ATabPagesRegisterButtonHidesThePageWithItsContainer) {
    // Another description of the same container, whose tab page offers its register button.
    test::RegisterRequestSpy registers;
    // Register requests go to AppWindows::registerContainer. The spy records each request as a
    // pair of page and register code, and it is removed at the end of the test.
    AppWindows::registerContainer = &registers;
    TabContainerSpec spec = COutsidePaymentDlg::Description(directory);
    // Tab 1 gets a payroll credit page, which offers the IDC_OPEN_REGISTER button that the
    // transfer pages lack.
    spec.tabs[1].make = [](QWidget* parent) { return new CPayrollCreditDlg(parent); };
    CTabContainerDlg other(spec);
    other.Create(nullptr);
    other.ShowWindow(true);
    auto* page = dynamic_cast<CBatchPageDlg*>(other.TabPage(1));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Container(), &other);
    QTest::mouseClick(other.TabControl(), Qt::LeftButton, {},
                      other.TabControl()->tabRect(1).center());
    ASSERT_TRUE(page->IsWindowVisible());
    // The register button hides the page together with its container and sends one request naming
    // the page and REGISTER_PAYROLL.
    QTest::mouseClick(page->GetDlgItem(IDC_OPEN_REGISTER), Qt::LeftButton);
    test::ProcessPosted();
    ASSERT_EQ(registers.requests.size(), 1u);
    EXPECT_EQ(registers.requests[0].first, page);
    EXPECT_EQ(registers.requests[0].second, REGISTER_PAYROLL);
    EXPECT_FALSE(page->IsWindowVisible());
    EXPECT_FALSE(other.IsWindowVisible());
    // A register selection brings both back, on the same tab.
    CListCtrl none;
    // Even an empty selection brings the container and its page back, still on tab 1.
    EXPECT_EQ(page->AcceptRegisterSelection(&none), 0);
    EXPECT_TRUE(other.IsWindowVisible());
    EXPECT_TRUE(page->IsWindowVisible());
    EXPECT_EQ(other.CurrentTab(), 1);
    AppWindows::registerContainer = nullptr;
}
