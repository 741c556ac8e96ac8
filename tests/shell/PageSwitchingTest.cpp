// Page switching between the navigation view, the business view and the pages.

#include "res/ShellTemplates.h"
#include "shell/AppWindows.h"
#include "shell/BusinessView.h"
#include "shell/MainFrame.h"
#include "shell/NavigationView.h"
#include "shell/WelcomeDlg.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace vlt;

namespace {

// A page that counts how often it is asked to be left and can refuse.
class AskingPage : public CPlaceholderPage {
public:
    AskingPage(int code, QWidget* parent) : CPlaceholderPage(code, QString(), parent) {}
    // Each call is counted; when refusing, the page posts PageRestored with its own code before
    // returning -1, and the frame answers that by disabling its button again.
    int CanLeavePage() override {
        ++asked;
        if (refuse) {
            PostPageRestored(PageCode());
            return -1;
        }
        return 0;
    }
    // Records each show as true and each hide as false, in order.
    void OnShowWindow(bool show) override { shows.push_back(show); }
    int asked = 0;
    bool refuse = false;
    std::vector<bool> shows;
};

// A main frame whose three pages are AskingPages, each recorded in pages under its code when the
// frame's factory builds it.
struct Shell {
    Shell() {
        std::map<int, PageFactory> factories;
        for (int code : {PAGE_INSIDE_PAYMENT, PAGE_OUTSIDE_PAYMENT, PAGE_ACCOUNT_LIST}) {
            // The factories keep this, so the Shell must outlive the frame's use of them; frame is
            // declared after pages and so is destroyed first.
            factories[code] = [this, code](QWidget* parent) {
                auto* p = new AskingPage(code, parent);
                pages[code] = p;
                return p;
            };
        }
        frame = std::make_unique<CMainFrame>(ShellHooks{}, factories);
        EXPECT_TRUE(frame->Create());
    }
    void Press(int buttonId) {
        // The switch is posted, so posted events are processed before the caller checks the
        // result.
        QTest::mouseClick(frame->navigationView->Button(buttonId), Qt::LeftButton);
        test::ProcessPosted();
    }
    // Ids in ButtonIds order, so the result compares directly with AllButtonsBut.
    std::vector<int> EnabledButtons() const {
        std::vector<int> ids;
        for (int id : CVeltraneView::ButtonIds()) {
            if (frame->navigationView->Button(id)->isEnabled())
                ids.push_back(id);
        }
        return ids;
    }
    CBusinessView* view() const { return frame->businessView; }

    std::map<int, AskingPage*> pages;
    std::unique_ptr<CMainFrame> frame;
};

// The tests pass 0 where no button is expected to be disabled.
std::vector<int> AllButtonsBut(int except) {
    std::vector<int> ids;
    for (int id : CVeltraneView::ButtonIds()) {
        if (id != except)
            ids.push_back(id);
    }
    return ids;
}

} // namespace

TEST(PageSwitching, StartsOnTheWelcomePageAndTheFirstSwitchAsksNobody) {
    Shell shell;
    // At start the welcome page is shown but is not the current page: CurrentPage is null.
    EXPECT_TRUE(shell.view()->Welcome()->IsWindowVisible());
    EXPECT_EQ(shell.view()->CurrentPage(), nullptr);
    EXPECT_EQ(shell.EnabledButtons(), AllButtonsBut(0));

    shell.Press(res::IDC_NAV_INSIDE_PAYMENT);
    AskingPage* inside = shell.pages[PAGE_INSIDE_PAYMENT];
    EXPECT_EQ(shell.view()->CurrentPage(), inside);
    EXPECT_TRUE(inside->IsWindowVisible());
    EXPECT_FALSE(shell.view()->Welcome()->IsWindowVisible());
    // No page was current, so nothing was asked before the first switch.
    EXPECT_EQ(inside->asked, 0);
    EXPECT_EQ(inside->shows, std::vector<bool>({true}));
    // The button of the shown page is the only one disabled.
    EXPECT_EQ(shell.EnabledButtons(), AllButtonsBut(res::IDC_NAV_INSIDE_PAYMENT));

    shell.Press(res::IDC_NAV_OUTSIDE_PAYMENT);
    // Leaving asks the page once and then hides it, recorded as false.
    EXPECT_EQ(inside->asked, 1);
    EXPECT_EQ(inside->shows, std::vector<bool>({true, false}));
    EXPECT_EQ(shell.view()->CurrentPage(), shell.pages[PAGE_OUTSIDE_PAYMENT]);
}

TEST(PageSwitching, ARefusingPageStaysAndItsButtonIsDisabledAgain) {
    Shell shell;
    shell.Press(res::IDC_NAV_INSIDE_PAYMENT);
    AskingPage* inside = shell.pages[PAGE_INSIDE_PAYMENT];
    inside->refuse = true;
    shell.Press(res::IDC_NAV_OUTSIDE_PAYMENT);
    EXPECT_EQ(shell.view()->CurrentPage(), inside);
    EXPECT_TRUE(inside->IsWindowVisible());
    EXPECT_FALSE(shell.pages[PAGE_OUTSIDE_PAYMENT]->IsWindowVisible());
    // The PageRestored the page posted disables its button again after the press.
    EXPECT_EQ(shell.EnabledButtons(), AllButtonsBut(res::IDC_NAV_INSIDE_PAYMENT));
    // It was never hidden, so it was not told it was shown again either.
    EXPECT_EQ(inside->shows, std::vector<bool>({true}));
}

TEST(PageSwitching, AnyOtherCodeShowsTheWelcomePageWithEveryButtonEnabled) {
    Shell shell;
    shell.Press(res::IDC_NAV_ACCOUNT_LIST);
    for (int code : {-1, 0, 106, 999}) {
        // Pressing the account list button each round leaves the welcome page reached in the round
        // before, so each code is posted while a page is current.
        shell.Press(res::IDC_NAV_ACCOUNT_LIST);
        PostSwitchPage(code);
        test::ProcessPosted();
        // After a switch to it the welcome page is the current page, unlike at start.
        EXPECT_EQ(shell.view()->CurrentPage(), shell.view()->Welcome()) << code;
        EXPECT_TRUE(shell.view()->Welcome()->IsWindowVisible()) << code;
        EXPECT_EQ(shell.EnabledButtons(), AllButtonsBut(0)) << code;
    }
    // From the welcome page, the welcome page is asked and always lets go.
    shell.Press(res::IDC_NAV_INSIDE_PAYMENT);
    EXPECT_EQ(shell.view()->CurrentPage(), shell.pages[PAGE_INSIDE_PAYMENT]);
}

TEST(PageSwitching, PageRestoredDisablesOnlyTheButtonOfItsCode) {
    Shell shell;
    const std::pair<int, int> cases[] = {
        {PAGE_ACCOUNT_LIST, res::IDC_NAV_ACCOUNT_LIST},
        {PAGE_OUTSIDE_PROXY_PAYMENT, res::IDC_NAV_OUTSIDE_PROXY_PAYMENT},
        {PAGE_OUT_AND_IN_PAYMENT, res::IDC_NAV_OUT_AND_IN_PAYMENT},
        {0, 0},
        {106, 0},
    };
    // Cases run on one shell: each restore leaves only its own button disabled, so the one
    // disabled by the case before is enabled again; 0 and 106 leave every button enabled.
    for (auto [code, button] : cases) {
        PostPageRestored(code);
        test::ProcessPosted();
        EXPECT_EQ(shell.EnabledButtons(), AllButtonsBut(button)) << code;
    }
}

TEST(PageSwitching, HiddenButtonsStayHidden) {
    Shell shell;
    for (int id : {res::IDC_NAV_OUTSIDE_COLLECTION, res::IDC_NAV_INSIDE_PROXY_PAYMENT,
                   res::IDC_NAV_OUTSIDE_PROXY_PAYMENT})
        EXPECT_TRUE(shell.frame->navigationView->Button(id)->isHidden()) << id;
}

TEST(MainFrame, FixedWindowWithTitle) {
    Shell shell;
    EXPECT_EQ(shell.frame->windowTitle(), QStringLiteral("欢迎使用澄湾银行批量转账和代发工具V1.1"));
    EXPECT_EQ(shell.frame->size(), QSize(905, 670));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(shell.frame->minimumSize(), shell.frame->maximumSize());
    EXPECT_FALSE(shell.frame->windowFlags() & Qt::WindowMaximizeButtonHint);
}

// Without a window manager nothing but the window itself keeps its place and size.
TEST(MainFrame, AnOutsideMoveOrResizeIsUndone) {
    Shell shell;
    shell.frame->show();
    QWindow* window = shell.frame->windowHandle();
    ASSERT_NE(window, nullptr);
    // The change goes through the QWindow, not the widget, so the frame only learns of it from
    // events.
    window->resize(600, 400);
    window->setPosition(200, 300);
    // Several rounds let the frame answer the events and its correction take effect.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(shell.frame->size(), QSize(905, 670));
    EXPECT_EQ(shell.frame->pos(), QPoint(50, 50));
}

// The about box shows the program's icon and closes with "确定".
TEST(MainFrame, TheAboutBoxClosesWithItsOkButton) {
    Shell shell;
    test::ScriptedPrompter prompter;
    QString caption;
    int ended = -1;
    QSize icon;
    // The callback shows the box, records its caption and the size of a visible label's picture,
    // then clicks 确定.
    prompter.ExpectModal([&](QDialog& d) {
        d.show();
        caption = d.windowTitle();
        for (QLabel* l : d.findChildren<QLabel*>()) {
            if (!l->pixmap().isNull() && l->isVisible())
                icon = l->pixmap().size();
        }
        for (QPushButton* b : d.findChildren<QPushButton*>()) {
            if (b->text() == QStringLiteral("确定"))
                QTest::mouseClick(b, Qt::LeftButton);
        }
        // ended stays -1 if the box is still visible after the click, so only a box that closed
        // records its result.
        ended = d.isVisible() ? -1 : d.result();
        return d.result();
    });
    shell.frame->OnAbout();
    EXPECT_EQ(caption, QStringLiteral("关于 Veltrane"));
    EXPECT_EQ(icon, QSize(32, 32));
    EXPECT_EQ(ended, IDOK);
}

TEST(MainFrame, ClosingAsksTheExitQuestionThenThePageOnShow) {
    Shell shell;
    test::ScriptedPrompter prompter;
    int stopped = 0;
    std::map<int, PageFactory> factories;
    AskingPage* page = nullptr;
    // This test builds its own frame; page is set when that frame's factory runs.
    factories[PAGE_INSIDE_PAYMENT] = [&page](QWidget* parent) {
        page = new AskingPage(PAGE_INSIDE_PAYMENT, parent);
        return page;
    };
    ShellHooks hooks;
    hooks.stopWorkers = [&stopped] { ++stopped; };
    CMainFrame frame(hooks, factories);
    ASSERT_TRUE(frame.Create());
    frame.show();
    // Clicked directly, since Shell::Press acts on the other frame.
    QTest::mouseClick(frame.navigationView->Button(res::IDC_NAV_INSIDE_PAYMENT), Qt::LeftButton);
    test::ProcessPosted();

    prompter.ExpectMessage(QStringLiteral("确定要退出批量转账和代发工具吗？"), Answer::Cancel);
    // Cancel on the exit question stops the close before the page is asked.
    EXPECT_FALSE(frame.close());
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_EQ(prompter.Shown().back().caption, QStringLiteral("退出程序"));
    EXPECT_EQ(prompter.Shown().back().buttons, Buttons::OkCancel);
    EXPECT_EQ(page->asked, 0);

    // OK, then the page refuses: the program keeps running.
    page->refuse = true;
    prompter.ExpectMessage(QStringLiteral("确定要退出批量转账和代发工具吗？"), Answer::Ok);
    // OK then asks the page; its refusal stops the close and the workers are not stopped.
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(page->asked, 1);
    EXPECT_EQ(stopped, 0);

    page->refuse = false;
    prompter.ExpectMessage(QStringLiteral("确定要退出批量转账和代发工具吗？"), Answer::Ok);
    // With both agreeing the close succeeds and stopWorkers runs once.
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(stopped, 1);
}

TEST(MainFrame, FirstShowingRunsTheStartupHooksOnce) {
    int opened = 0, started = 0;
    ShellHooks hooks;
    QWidget* databaseOwner = nullptr;
    QWidget* loaderOwner = nullptr;
    hooks.startup.openBankDatabase = [&](QWidget* owner) {
        EXPECT_EQ(started, 0); // the database is opened before the worker starts
        ++opened;
        databaseOwner = owner;
    };
    hooks.startup.startLoader = [&](QWidget* owner) {
        ++started;
        loaderOwner = owner;
    };
    CMainFrame frame(hooks, {});
    ASSERT_TRUE(frame.Create());
    // Called twice; the counts below show the hooks run only on the first.
    frame.InitialUpdate();
    frame.InitialUpdate();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(started, 1);
    // Their boxes belong to the main window.
    EXPECT_EQ(databaseOwner, &frame);
    EXPECT_EQ(loaderOwner, &frame);
    EXPECT_EQ(frame.navigationView->Button(res::IDC_NAV_INSIDE_PAYMENT)->size(), QSize(64, 64));
}

TEST(EnterKey, MovesLikeTabInAPageAndDoesNothingOnTheWelcomePage) {
    // Three controls with ids 10, 11 and 12: two edits and a button, in that tab order.
    static const DialogTemplate tmpl{9002,
                                     200,
                                     60,
                                     "",
                                     8,
                                     {{10, Ctl::Edit, 5, 5, 60, 12, ""},
                                      {11, Ctl::Edit, 70, 5, 60, 12, ""},
                                      {12, Ctl::Button, 5, 25, 50, 14, "确定"}}};
    class Page : public CBaseDialog {
    public:
        Page() : CBaseDialog(tmpl) {}
        int CanLeavePage() override { return 0; }
    } page;
    page.Create(nullptr);
    page.ShowWindow(true);
    page.activateWindow();
    int clicks = 0;
    QObject::connect(page.Item<QPushButton>(12), &QPushButton::clicked, [&] { ++clicks; });
    page.GetDlgItem(10)->setFocus();
    QTest::keyClick(page.GetDlgItem(10), Qt::Key_Return);
    EXPECT_EQ(page.focusWidget(), page.GetDlgItem(11));
    // Key_Enter, the keypad key, moves focus the same as Return.
    QTest::keyClick(page.GetDlgItem(11), Qt::Key_Enter);
    EXPECT_EQ(page.focusWidget(), page.GetDlgItem(12));
    QTest::keyClick(page.GetDlgItem(12), Qt::Key_Return);
    EXPECT_EQ(clicks, 0); // Enter never presses a button
    // From the last control focus wraps round to the first edit.
    EXPECT_EQ(page.focusWidget(), page.GetDlgItem(10));
    // Esc does nothing in a page.
    QTest::keyClick(page.GetDlgItem(10), Qt::Key_Escape);
    EXPECT_TRUE(page.IsWindowVisible());
    // Both the framework's IsWindowVisible and Qt's isVisible agree the page stayed open.
    EXPECT_TRUE(page.isVisible());

    CWelcomeDlg welcome;
    welcome.Create(nullptr);
    welcome.ShowWindow(true);
    // Return on the welcome page does not close it.
    QTest::keyClick(&welcome, Qt::Key_Return);
    EXPECT_TRUE(welcome.isVisible());
}
