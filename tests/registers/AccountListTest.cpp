// The register page in the business view: the payee book reached from the navigation, a page's
// request for a register, the hand-back of the ticked rows, and leaving.

#include "registers/AccountListDlg.h"

#include "registers/RegisterTestUtil.h"
#include "shell/AppWindows.h"
#include "shell/BusinessView.h"
#include "shell/MainFrame.h"
#include "shell/WelcomeDlg.h"

#include <QApplication>
#include <QGroupBox>

using namespace vlt;
using namespace vlt::res;
using namespace vlt::res::rg;

namespace {

// Builds one line of a register file from its fields; a test's file content is several such lines
// joined.
const auto Line = test::RegisterLine;

// A business page that asks for a register as the pages do and keeps the rows handed back.
class AskingPage : public CPlaceholderPage {
public:
    // Registered under PAGE_INSIDE_PAYMENT, so the business view builds this page from the
    // fixture's factory for that page code.
    explicit AskingPage(QWidget* parent) : CPlaceholderPage(PAGE_INSIDE_PAYMENT, "test", parent) {}
    // Counts each time the view asks whether the page may be left and returns 0; the exit test
    // expects exactly one such ask on the way to the welcome page.
    int CanLeavePage() override {
        ++asked;
        return 0;
    }
    // Appends the texts of every ticked row, in row order, and returns the total taken so far
    // rather than this call's count, because `taken` is never cleared here; tests clear it before
    // each request.
    int AcceptRegisterSelection(CListCtrl* list) override {
        for (int r = 0; r < list->GetItemCount(); ++r) {
            if (list->GetCheck(r))
                taken.push_back(list->GetRowTexts(r));
        }
        return static_cast<int>(taken.size());
    }
    // Posts the request with this page as WPARAM and the register code as LPARAM, hides the page,
    // then delivers posted messages so the register is already shown on return. Hiding lets a test
    // check that the hand-back shows the page again.
    void Ask(int registerCode) {
        PostMessage(AppWindows::registerContainer, WM_OPEN_REGISTER, reinterpret_cast<WPARAM>(this),
                    registerCode);
        ShowWindow(false);
        test::ProcessPosted();
    }
    std::vector<QStringList> taken;
    int asked = 0;
};

class RegisterPage : public ::testing::Test {
protected:
    void SetUp() override {
        // Each factory keeps the widget it builds in the fixture, so tests reach the container and
        // the page directly.
        std::map<int, PageFactory> factories;
        factories[PAGE_ACCOUNT_LIST] = [this](QWidget* parent) {
            container = new CAccountListDlg(banks, parent);
            return container;
        };
        factories[PAGE_INSIDE_PAYMENT] = [this](QWidget* parent) {
            page = new AskingPage(parent);
            return page;
        };
        // The host parents the view and everything under it; resetting it in TearDown destroys
        // them all.
        host = std::make_unique<QWidget>();
        host->resize(1100, 800);
        view = new CBusinessView(factories, host.get());
        view->resize(1100, 800);
        // Set before OnCreate; TearDown sets both back to null.
        AppWindows::businessView = view;
        AppWindows::navigationView = &nav;
        ASSERT_TRUE(view->OnCreate());
        host->show();
        // Creating the view builds the container, which must then be the global register
        // container; TearDown expects that entry to be null again once the container is destroyed.
        ASSERT_EQ(AppWindows::registerContainer, container);
    }
    void TearDown() override {
        // Runs first so the container is gone before the null check below.
        host.reset();
        AppWindows::businessView = nullptr;
        AppWindows::navigationView = nullptr;
        EXPECT_EQ(AppWindows::registerContainer, nullptr);
    }
    CRegisterDlg* Shown() const {
        // Null when the current register is not a CRegisterDlg.
        return dynamic_cast<CRegisterDlg*>(container->CurrentRegister());
    }
    CRegisterDlg* Of(int code) const {
        return dynamic_cast<CRegisterDlg*>(container->Register(code));
    }
    // One '1' or '0' per id, in the order given. For kButtons with only the exit (sixth) and
    // select (ninth) buttons enabled, the result is "000001001".
    static QString States(CRegisterDlg* reg, std::initializer_list<int> ids) {
        QString s;
        for (int id : ids)
            s += reg->GetDlgItem(id)->isEnabled() ? '1' : '0';
        return s;
    }

    test::TempProgramDir dir;
    test::ScriptedPrompter prompter;
    test::TestBankDirectory banks;
    test::NavSpy nav;
    std::unique_ptr<QWidget> host;
    CBusinessView* view = nullptr;
    CAccountListDlg* container = nullptr;
    AskingPage* page = nullptr;
};

// The order here fixes the meaning of each position in the expected state strings.
const std::initializer_list<int> kButtons = {
    IDC_RG_ADD,  IDC_RG_CONFIRM,      IDC_RG_MODIFY,       IDC_RG_CANCEL, IDC_RG_DELETE,
    IDC_RG_EXIT, IDC_RG_IMPORT_EXCEL, IDC_RG_EXPORT_EXCEL, IDC_RG_SELECT};

const QString kPayee1 = Line({"一组", "6222001", "甲", "是", "澄湾银行", "", "", ""});
const QString kPayee2 = Line({"", "6222002", "乙", "否", "中国银行", "104", "", "大小额"});

} // namespace

TEST_F(RegisterPage, FromTheNavigationItShowsThePayeeBookAndLeavingSavesAndEmptiesIt) {
    // Written before switching pages so the payee book reads these two lines when it is shown.
    dir.Write("QuickAccount.txt", test::Gbk(kPayee1 + kPayee2));
    ASSERT_EQ(view->OnSwitchPage(PAGE_ACCOUNT_LIST), 0);
    auto* tabs = container->Item<CTabCtrl>(IDC_ACCOUNT_TABS);
    ASSERT_EQ(tabs->GetItemCount(), 1);
    EXPECT_EQ(tabs->tabText(0), "收款人名册");
    CRegisterDlg* book = Shown();
    ASSERT_EQ(book, Of(REGISTER_PAYEE_BOOK));
    EXPECT_TRUE(book->isVisible());
    EXPECT_FALSE(book->SelectionMode());
    EXPECT_EQ(book->List()->GetItemCount(), 2);
    // Treats REGISTER_INSIDE to REGISTER_PAYROLL as one contiguous range holding every register.
    for (int code = REGISTER_INSIDE; code <= REGISTER_PAYROLL; ++code) {
        if (code != REGISTER_PAYEE_BOOK) {
            EXPECT_FALSE(Of(code)->isVisible()) << code;
        }
    }

    // A payee added and the page left through the navigation.
    QTest::mouseClick(book->GetDlgItem(IDC_RG_ADD), Qt::LeftButton);
    // Focus is placed on the account field first so the typed text lands there.
    book->GetDlgItem(IDC_QA_ACCOUNT)->setFocus();
    test::TypeInto(book->GetDlgItem(IDC_QA_ACCOUNT), "6222003");
    test::TypeInto(book->GetDlgItem(IDC_QA_NAME), "丙");
    QTest::mouseClick(book->GetDlgItem(IDC_RG_CONFIRM), Qt::LeftButton);
    // Leaving through the navigation saves the book. The new payee is appended with "是" and "澄湾银行"
    // filled in, though only the account and name were typed.
    ASSERT_EQ(view->OnSwitchPage(PAGE_INSIDE_PAYMENT), 0);
    EXPECT_EQ(
        dir.Read("QuickAccount.txt"),
        test::Gbk(kPayee1 + kPayee2 + Line({"", "6222003", "丙", "是", "澄湾银行", "", "", ""})));
    // Leaving also empties the list, so the next visit reads the file again.
    EXPECT_EQ(book->List()->GetItemCount(), 0);
    EXPECT_FALSE(container->isVisible());
}

TEST_F(RegisterPage, ARequestShowsTheRegisterToPickFromAndHandsTheTickedRowsBack) {
    const struct {
        int code;
        const char* file;
        QString lines;
    } requests[] = {
        {REGISTER_NORMAL, "NormalAccount.txt",
         Line({"3100", "甲", "0011", "", "102", ""}) + Line({"3200", "乙", "0012", "", "103", ""})},
        {REGISTER_PAYROLL, "PayrollCreditAccount.txt",
         Line({"6222009", "郑二", "HT1", "01", "110"}) + Line({"6222010", "王十", "", "", ""})},
        {REGISTER_INSIDE, "InsideAccount.txt",
         Line({"6222001", "", "张三", ""}) + Line({"6222002", "V2", "李四", "虚名"})},
        {REGISTER_URGENT, "UrgentAccount.txt",
         Line({"4367001", "赵六", "104", "中国银行"}) +
             Line({"4367002", "钱七", "301", "交通银行"})},
        {REGISTER_OUTSIDE_COLLECTION, "OutsideCollectionAccount.txt",
         Line({"6228001", "吴一", "", "农业银行", ""}) +
             Line({"6228002", "周九", "", "交通银行", "XY"})},
        {REGISTER_PAYEE_BOOK, "QuickAccount.txt", kPayee1 + kPayee2},
    };
    // Every request runs against the same container and page, so each pass has to clean up after
    // the one before.
    for (const auto& r : requests) {
        SCOPED_TRACE(r.file);
        dir.Write(r.file, test::Gbk(r.lines));
        // The asking page is made current again each round. `taken` is cleared because the page's
        // hand-back keeps accumulating rows.
        ASSERT_EQ(view->OnSwitchPage(PAGE_INSIDE_PAYMENT), 0);
        page->taken.clear();
        page->Ask(r.code);

        EXPECT_TRUE(container->isVisible());
        CRegisterDlg* reg = Shown();
        ASSERT_EQ(reg, Of(r.code));
        EXPECT_TRUE(reg->isVisible());
        EXPECT_TRUE(reg->SelectionMode());
        EXPECT_EQ(container->RequestingPage(), page);
        // The register is shown inside the container while the view still counts the asking page
        // as current.
        EXPECT_EQ(view->CurrentPage(), page); // still the page the business view asks
        // Only "选择/返回", "退出" and the list.
        EXPECT_EQ(States(reg, kButtons), "000001001");
        EXPECT_TRUE(reg->List()->isEnabled());
        ASSERT_EQ(reg->List()->GetItemCount(), 2);
        // Selecting a row by clicking must leave the button states as they were.
        test::ClickRow(reg->List(), 0); // looking at a row changes no button
        EXPECT_EQ(States(reg, kButtons), "000001001");

        EXPECT_TRUE(reg->List()->HasCheckBoxes());
        EXPECT_TRUE(reg->GetDlgItem(IDC_RG_SELECT)->isVisibleTo(reg));
        // Only the second row is ticked, so exactly that row's texts come back.
        reg->List()->SetCheck(1, true);
        QTest::mouseClick(reg->GetDlgItem(IDC_RG_SELECT), Qt::LeftButton);
        ASSERT_EQ(page->taken.size(), 1u);
        EXPECT_EQ(page->taken[0], reg->List()->GetRowTexts(1));
        EXPECT_TRUE(page->isVisible());
        EXPECT_FALSE(container->isVisible());
        EXPECT_FALSE(reg->isVisible());
        EXPECT_FALSE(reg->SelectionMode());
        EXPECT_EQ(container->RequestingPage(), nullptr);
        // A second hand-back has no page to go to.
        EXPECT_EQ(container->AcceptRegisterSelection(reg->List()), -1);
        EXPECT_EQ(page->taken.size(), 1u);
    }
}

TEST_F(RegisterPage, ARequestEndedWithoutAHandBackLeavesThePageBrowsingThePayeeBook) {
    dir.Write("QuickAccount.txt", test::Gbk(kPayee1));
    dir.Write("NormalAccount.txt", test::Gbk(Line({"3100", "甲", "0011", "", "102", ""})));
    ASSERT_EQ(view->OnSwitchPage(PAGE_INSIDE_PAYMENT), 0);
    page->Ask(REGISTER_NORMAL);
    CRegisterDlg* normal = Shown();
    // "退出" goes to the welcome page.
    prompter.ExpectMessage("确定退出到欢迎界面？", Answer::Ok);
    QTest::mouseClick(normal->GetDlgItem(IDC_RG_EXIT), Qt::LeftButton);
    // Exiting posts the switch, so the posted messages are delivered before checking.
    test::ProcessPosted();
    EXPECT_EQ(page->asked, 1);
    EXPECT_TRUE(view->Welcome()->isVisible());
    EXPECT_FALSE(container->isVisible());

    // The file is rewritten with two lines; the count of 2 below shows that the book was read
    // again, not kept from before.
    dir.Write("QuickAccount.txt", test::Gbk(kPayee1 + kPayee2));
    ASSERT_EQ(view->OnSwitchPage(PAGE_ACCOUNT_LIST), 0);
    CRegisterDlg* book = Shown();
    ASSERT_EQ(book, Of(REGISTER_PAYEE_BOOK));
    EXPECT_TRUE(book->isVisible());
    EXPECT_FALSE(normal->isVisible());
    EXPECT_FALSE(book->SelectionMode());
    EXPECT_FALSE(container->SelectionMode());
    EXPECT_EQ(book->List()->GetItemCount(), 2); // read again
    // While browsing, add and import are enabled and select is not.
    EXPECT_EQ(States(book, {IDC_RG_ADD, IDC_RG_IMPORT_EXCEL, IDC_RG_SELECT}), "110");

    // Straight from a request to the register page through the navigation: the same.
    ASSERT_EQ(view->OnSwitchPage(PAGE_INSIDE_PAYMENT), 0);
    page->Ask(REGISTER_NORMAL);
    // The pending request is abandoned simply by switching pages; the normal register is hidden
    // and the book comes back in browsing mode.
    ASSERT_EQ(view->OnSwitchPage(PAGE_ACCOUNT_LIST), 0);
    EXPECT_EQ(Shown(), Of(REGISTER_PAYEE_BOOK));
    EXPECT_FALSE(Shown()->SelectionMode());
    EXPECT_FALSE(normal->isVisible());
}

TEST_F(RegisterPage, ThePayeeBookOffersItsTicksAndHandBackOnlyWhileServingARequest) {
    dir.Write("QuickAccount.txt", test::Gbk(kPayee1 + kPayee2));
    ASSERT_EQ(view->OnSwitchPage(PAGE_INSIDE_PAYMENT), 0);
    // The payee book itself can also serve a request.
    page->Ask(REGISTER_PAYEE_BOOK);
    CRegisterDlg* book = Shown();
    ASSERT_EQ(book, Of(REGISTER_PAYEE_BOOK));
    EXPECT_TRUE(book->List()->HasCheckBoxes());
    QWidget* select = book->GetDlgItem(IDC_RG_SELECT);
    EXPECT_TRUE(select->isVisibleTo(book));
    // The caption has room, and the button overlaps nothing of the page.
    EXPECT_GE(select->width(),
              select->fontMetrics().horizontalAdvance(QStringLiteral("选择/返回")));
    EXPECT_TRUE(book->rect().contains(select->geometry()));
    for (QWidget* other : book->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Group boxes are left out because they frame other controls and so overlap them.
        if (other != select && other->isVisibleTo(book) && !qobject_cast<QGroupBox*>(other)) {
            EXPECT_FALSE(other->geometry().intersects(select->geometry()))
                << other->metaObject()->className();
        }
    }
    book->List()->SetCheck(0, true);
    book->List()->SetCheck(1, true);
    QTest::mouseClick(select, Qt::LeftButton);
    ASSERT_EQ(page->taken.size(), 2u);
    // In the list's row texts, kPayee2's account sits at index 2, one position later than in its
    // file line.
    EXPECT_EQ(page->taken[1][2], "6222002");

    // Reached from the navigation afterwards: a register to edit, with nothing to hand back.
    ASSERT_EQ(view->OnSwitchPage(PAGE_ACCOUNT_LIST), 0);
    ASSERT_EQ(Shown(), book);
    EXPECT_FALSE(book->SelectionMode());
    EXPECT_FALSE(book->List()->HasCheckBoxes());
    EXPECT_FALSE(select->isVisibleTo(book));
    // After serving a request, browsing shows add and modify disabled and delete and exit enabled.
    EXPECT_EQ(States(book, {IDC_RG_ADD, IDC_RG_MODIFY, IDC_RG_DELETE, IDC_RG_EXIT}), "1011");
}

// In the fixed main window, reached from the navigation: the page, its tab control (with the
// frame line along its foot) and every control of each of the six registers, shown or to be shown
// while serving a request, lie within the business view, each control within its register.
TEST(RegisterPageInTheMainWindow, TheTabsAndEveryRegisterLieWithinTheBusinessView) {
    // Builds the real main frame instead of the fixture's bare business view, with only the
    // register page supplied.
    test::TempProgramDir dir;
    test::TestBankDirectory banks;
    CAccountListDlg* container = nullptr;
    std::map<int, PageFactory> factories;
    factories[PAGE_ACCOUNT_LIST] = [&](QWidget* parent) {
        container = new CAccountListDlg(banks, parent);
        return container;
    };
    CMainFrame frame(ShellHooks{}, factories);
    ASSERT_TRUE(frame.Create());
    frame.show();
    QApplication::processEvents();
    // The switch is posted, and ProcessPosted delivers it.
    PostSwitchPage(PAGE_ACCOUNT_LIST);
    test::ProcessPosted();
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(frame.businessView->CurrentPage(), container);
    QWidget* view = frame.businessView;
    // The window must have the frame's fixed size for the bounds checks to mean anything.
    ASSERT_EQ(view->window()->size(), QSize(CMainFrame::kWidth, CMainFrame::kHeight));
    // Maps the widget's origin into the view's coordinates, which gives its rectangle as seen in
    // the view.
    auto inView = [view](QWidget* w) { return QRect(w->mapTo(view, QPoint(0, 0)), w->size()); };
    auto expectWithin = [&](QWidget* w) {
        EXPECT_TRUE(view->rect().contains(inView(w)))
            << w->metaObject()->className() << " " << w->objectName().toStdString() << " at "
            << inView(w).x() << "," << inView(w).y() << " " << w->width() << "x" << w->height()
            << " in " << view->width() << "x" << view->height();
    };
    expectWithin(container);
    expectWithin(container->Item<CTabCtrl>(IDC_ACCOUNT_TABS));
    for (int code = REGISTER_INSIDE; code <= REGISTER_PAYROLL; ++code) {
        SCOPED_TRACE(code);
        // Each register is checked whether or not it is shown, since any of them may be shown
        // while serving a request.
        CBaseDialog* reg = container->Register(code);
        ASSERT_NE(reg, nullptr);
        expectWithin(reg);
        int controls = 0;
        for (QWidget* w : reg->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Child windows are skipped because they are not laid out inside the register.
            if (w->isWindow())
                continue;
            ++controls;
            expectWithin(w);
            EXPECT_TRUE(reg->rect().contains(w->geometry())) << w->metaObject()->className();
        }
        // Requiring more than 15 controls makes sure each register was actually built with its
        // controls.
        EXPECT_GT(controls, 15);
    }
}
