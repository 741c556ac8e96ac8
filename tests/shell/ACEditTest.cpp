/*
 * Tests the completion control CACEdit on a dialog page with an edit and an editable combo box,
 * each subclassed and given completion entries. Tests send keystrokes, input-method commits and
 * mouse events through Qt. They then check the popup list's visibility, geometry, selection and
 * scrolling, the box's text and focus, and the exact notices the page receives. TestPage records
 * every message reaching its OnMessage. SetUp builds and shows the page in a host widget, waits
 * for it to be exposed, and focuses the account edit. Each test adds entries first, then types,
 * and clears the recorded notices just before the step whose notices it compares.
 */
#include "shell/ACEdit.h"

#include "framework/Controls.h"
#include "shell/BaseDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace vlt;

namespace {

// These ids are also what the page's notices carry, in wParam or lParam, which is how a test tells
// which box sent one.
constexpr int kAccount = 1001; // edit with completion
constexpr int kBank = 1002;    // editable combo box with completion
constexpr int kNext = 1003;    // plain edit after them
constexpr int kPlain = 1004;   // edit bound to a control that was never attached

const DialogTemplate& TestTemplate() {
    // Built once on first call and shared by every page. Each row gives an id, a kind and four
    // placement numbers, and the kinds match the casts SetUp makes: CEdit for the edits, CComboBox
    // for kBank. Row order sets Enter-as-Tab order, so Enter on kAccount lands on kBank.
    static const DialogTemplate t{9100,
                                  220,
                                  140,
                                  "自动完成",
                                  9,
                                  {
                                      {kAccount, Ctl::Edit, 10, 10, 120, 12},
                                      {kBank, Ctl::ComboDrop, 10, 30, 120, 80},
                                      {kNext, Ctl::Edit, 10, 50, 120, 12},
                                      {kPlain, Ctl::Edit, 10, 70, 120, 12},
                                  }};
    return t;
}

// One recorded call to OnMessage. The defaulted equality lets EXPECT_EQ compare whole sequences,
// and the stream operator below makes gtest print a failing notice as its three numbers.
struct Notice {
    unsigned message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Notice&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Notice& n) {
    return os << "{" << n.message << ", " << n.wParam << ", " << n.lParam << "}";
}

// A page with the program's Enter-as-Tab that records the notices its boxes send.
class TestPage : public CBaseDialog {
public:
    TestPage() : CBaseDialog(TestTemplate()) {}
    int CanLeavePage() override { return 0; }

    // Records before calling the hook, so a notice whose hook changes the page still appears in
    // the list. Every message gets 0 back.
    LRESULT OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) override {
        notices.push_back({message, wParam, lParam});
        if (onMessage)
            onMessage(message, wParam, lParam);
        return 0;
    }
    // The notices of one kind, in the order received.
    std::vector<Notice> Of(unsigned message) const {
        std::vector<Notice> list;
        for (const Notice& n : notices) {
            if (n.message == message)
                list.push_back(n);
        }
        return list;
    }

    // Completion wrappers held by the page. The tests reach the widgets through Item<>, and reach
    // the completion list and entries through these.
    CACEdit account;
    CACEdit bank;
    CACEdit plain;
    // Every message OnMessage got, oldest first.
    std::vector<Notice> notices;
    // Empty unless a test sets it; called after the notice is recorded.
    std::function<void(unsigned, WPARAM, LPARAM)> onMessage;

protected:
    // Each box is subclassed before InitAutoComplete and SetModeFlags, with the same flag value on
    // both. plain is only subclassed, so its kind stays NotAttached, as the last test checks.
    bool OnInitDialog() override {
        account.SubclassDlgItem(kAccount, this);
        account.InitAutoComplete();
        account.SetModeFlags(1);
        bank.SubclassDlgItem(kBank, this);
        bank.InitAutoComplete();
        bank.SetModeFlags(1);
        plain.SubclassDlgItem(kPlain, this); // bound, never attached
        return true;
    }
};

class ACEditTest : public ::testing::Test {
protected:
    // Any ASSERT failing here stops the test before it runs. The host is shown, made active and
    // waited on until exposed, because the visibility and focus checks in the tests need a real
    // shown window.
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->resize(500, 400);
        host->move(100, 100);
        page = new TestPage;
        ASSERT_TRUE(page->Create(host.get()));
        page->ShowWindow(true);
        host->show();
        QApplication::setActiveWindow(host.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        account = page->Item<CEdit>(kAccount);
        bank = page->Item<CComboBox>(kBank);
        ASSERT_TRUE(account && bank);
        account->setFocus();
    }
    void TearDown() override { host.reset(); }

    void AddAccounts(const QStringList& entries) {
        for (const QString& e : entries)
            page->account.AddEntry(e);
    }
    // The account box's popup; the tests read its matches, selection, rows and geometry.
    CACListWnd& List() { return page->account.List(); }
    QWidget* Focus() const { return QApplication::focusWidget(); }

    std::unique_ptr<QWidget> host;
    TestPage* page = nullptr;
    CEdit* account = nullptr;
    CComboBox* bank = nullptr;
};

// Text committed by an input method, as Chinese is typed.
void Commit(QWidget* box, const QString& text) {
    // The whole string arrives in one event, as an input method delivers Chinese, not as separate
    // key clicks.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(box, &event);
}

// Sends a move that reports the given held buttons, so Drag's middle step is seen as a move with
// the left button down.
void MoveMouse(QWidget* w, const QPoint& pos, Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent event(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Press, move with the button held, release at the target; used on the list's grip.
void Drag(QWidget* w, const QPoint& from, const QPoint& to) {
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    MoveMouse(w, to, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// Prefix plus a two-digit zero-padded index: Numbered("7", 12) gives "700" to "711".
QStringList Numbered(const QString& prefix, int count) {
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(prefix + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    return list;
}

} // namespace

// "6" matches only 621 and 622, not 162, because matching is by prefix. Both show in sorted order,
// though 622 was added first. "ab" finds ABC12 regardless of case, and "9" finds nothing, so the
// list stays hidden.
TEST_F(ACEditTest, TypingShowsThePrefixMatchesUnderTheBoxWithoutTakingTheFocus) {
    AddAccounts({"622", "621", "162", "ABC12"});
    struct Case {
        QString typed;
        QStringList shown; // empty: the list is hidden
    };
    const Case cases[] = {
        {"62", {"621", "622"}}, {"6", {"621", "622"}}, {"ab", {"ABC12"}}, {"1", {"162"}}, {"9", {}},
        {"621", {"621"}},
    };
    for (const Case& c : cases) {
        account->clear();
        QTest::keyClicks(account, c.typed);
        EXPECT_EQ(List().isVisible(), !c.shown.isEmpty()) << c.typed.toStdString();
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(List().Matches(), c.shown) << c.typed.toStdString();
        }
        EXPECT_EQ(Focus(), account) << c.typed.toStdString();
        EXPECT_EQ(account->text(), c.typed);
    }
    account->clear();
    page->notices.clear();
    QTest::keyClicks(account, "62");
    // Directly under the box, as wide as the box.
    EXPECT_EQ(List().geometry().topLeft(), account->mapToGlobal(QPoint(0, account->height())));
    EXPECT_EQ(List().width(), account->width());
    // The popup must not take activation; the box keeps the focus while the list shows.
    EXPECT_FALSE(List().isActiveWindow());
    // One change notice for each character typed.
    const std::vector<Notice> edited = {{WM_AC_NOTIFY, AC_NOTIFY_EDITED, kAccount},
                                        {WM_AC_NOTIFY, AC_NOTIFY_EDITED, kAccount}};
    EXPECT_EQ(page->notices, edited);
}

// "7" matches 12 entries, so 8 rows and a scroll bar; "8" matches exactly 8, so no bar. "70"
// matches 700 to 709, 10 entries, so again 8 rows and a bar.
TEST_F(ACEditTest, ShowsAtMostEightRowsAndAScrollBarBeyondThem) {
    AddAccounts(Numbered("7", 12));
    AddAccounts(Numbered("8", 8));
    AddAccounts(Numbered("9", 3));
    const int rowHeight = List().RowHeight();
    struct Case {
        QString typed;
        int rows;
        bool scrollBar;
    };
    const Case cases[] = {{"7", 8, true}, {"8", 8, false}, {"9", 3, false}, {"70", 8, true}};
    for (const Case& c : cases) {
        account->clear();
        QTest::keyClicks(account, c.typed);
        ASSERT_TRUE(List().isVisible()) << c.typed.toStdString();
        // With row height h, 8 rows give a height of 8h + 2.
        EXPECT_EQ(List().height(), c.rows * rowHeight + 2) << c.typed.toStdString();
        EXPECT_EQ(List().VisibleRows(), c.rows) << c.typed.toStdString();
        EXPECT_EQ(List().ScrollBarShown(), c.scrollBar) << c.typed.toStdString();
    }
}

TEST_F(ACEditTest, KeysMoveThroughTheMatchesWrappingRoundAndWriteThemIntoTheBox) {
    AddAccounts({"6203", "6201", "6202", "6204", "5000"});
    QTest::keyClicks(account, "62");
    ASSERT_TRUE(List().isVisible());
    page->notices.clear();
    struct Step {
        Qt::Key key;
        int selected;
    };
    // Four matches, all visible: Page Down and Page Up move by the four rows, within bounds.
    const Step steps[] = {
        {Qt::Key_Down, 0}, {Qt::Key_Up, 3},       {Qt::Key_Up, 2},     {Qt::Key_Down, 3},
        {Qt::Key_Down, 0}, {Qt::Key_End, 3},      {Qt::Key_Home, 0},   {Qt::Key_PageDown, 3},
        {Qt::Key_Down, 0}, {Qt::Key_PageDown, 3}, {Qt::Key_PageUp, 0}, {Qt::Key_Up, 3},
    };
    // Each key writes the match into the box with the cursor at its end and the modified flag set,
    // then sends EDITED followed by CHOSEN.
    for (const Step& s : steps) {
        page->notices.clear();
        QTest::keyClick(account, s.key);
        ASSERT_EQ(List().GetSelected(), s.selected) << "key " << s.key;
        const QString match = List().MatchText(s.selected);
        EXPECT_EQ(account->text(), match);
        EXPECT_EQ(account->cursorPosition(), match.size());
        EXPECT_TRUE(account->isModified());
        // The box's text was written by the control: the matches stay as they were.
        EXPECT_EQ(List().Matches(), QStringList({"6201", "6202", "6203", "6204"}));
        const std::vector<Notice> expected = {{WM_AC_NOTIFY, AC_NOTIFY_EDITED, kAccount},
                                              {WM_AC_NOTIFY, AC_NOTIFY_CHOSEN, kAccount}};
        EXPECT_EQ(page->notices, expected) << "key " << s.key;
        EXPECT_TRUE(List().isVisible());
    }
}

TEST_F(ACEditTest, ADownWithNothingSelectedSelectsTheFirstMatchThenUpWrapsToTheLast) {
    AddAccounts({"622", "621", "ABC12"});
    QTest::keyClicks(account, "62");
    // Down with nothing selected takes the first sorted match, 621; Up from there wraps to the
    // last, 622.
    QTest::keyClick(account, Qt::Key_Down);
    EXPECT_EQ(account->text(), "621");
    QTest::keyClick(account, Qt::Key_Up);
    EXPECT_EQ(account->text(), "622");
    // Typing on refilters from the clerk's text.
    QTest::keyClick(account, Qt::Key_Backspace);
    EXPECT_EQ(account->text(), "62");
    EXPECT_EQ(List().Matches(), QStringList({"621", "622"}));
    EXPECT_EQ(List().GetSelected(), 1) << "the same number of matches keeps the selection";
    QTest::keyClick(account, '1');
    EXPECT_EQ(List().Matches(), QStringList({"621"}));
    EXPECT_EQ(List().GetSelected(), -1);
    // A match is written as it was added, whatever the case typed.
    account->clear();
    QTest::keyClicks(account, "ab");
    QTest::keyClick(account, Qt::Key_Down);
    EXPECT_EQ(account->text(), "ABC12");
}

TEST_F(ACEditTest, MoveKeysWithTheListClosedAreTheBoxsOwn) {
    AddAccounts({"621"});
    // "99" matches nothing, so the list is closed.
    QTest::keyClicks(account, "99");
    ASSERT_FALSE(List().isVisible());
    // With the list closed, Home moves the edit's cursor, Down leaves the text alone, and the page
    // gets no key notice.
    QTest::keyClick(account, Qt::Key_Home);
    EXPECT_EQ(account->cursorPosition(), 0);
    QTest::keyClick(account, Qt::Key_Down);
    EXPECT_EQ(account->text(), "99");
    EXPECT_TRUE(page->Of(WM_KEYDOWN).empty());
}

TEST_F(ACEditTest, EnterAndEscGoToTheOpenListAndEnterMovesOnWhenItIsClosed) {
    AddAccounts({"622", "621"});
    // The notice tells the page which key it was: a page may commit on Enter and not on Esc.
    const std::pair<Qt::Key, LPARAM> keys[] = {{Qt::Key_Return, AC_KEY_ENTER},
                                               {Qt::Key_Enter, AC_KEY_ENTER},
                                               {Qt::Key_Escape, AC_KEY_ESCAPE}};
    // Each key closes the open list and sends WM_KEYDOWN with the box id in wParam and the key
    // code in lParam. The focus and the text stay as they were.
    for (auto [key, told] : keys) {
        account->clear();
        QTest::keyClicks(account, "62");
        ASSERT_TRUE(List().isVisible());
        page->notices.clear();
        QTest::keyClick(account, key);
        EXPECT_FALSE(List().isVisible()) << key;
        EXPECT_EQ(page->notices, std::vector<Notice>({{WM_KEYDOWN, kAccount, told}})) << key;
        EXPECT_EQ(Focus(), account) << key;
        EXPECT_EQ(account->text(), "62") << "the key does not change the text";
    }
    // Closed now: Enter is the page's Tab, and the box sends nothing.
    page->notices.clear();
    // With the list closed, Enter acts as Tab and moves to kBank, the next control in the
    // template.
    QTest::keyClick(account, Qt::Key_Return);
    EXPECT_EQ(Focus(), bank);
    EXPECT_TRUE(page->Of(WM_KEYDOWN).empty());
}

TEST_F(ACEditTest, TheListGoesWhenTheTextIsEmptiedOrTheBoxLosesTheFocus) {
    AddAccounts({"622", "621"});
    QTest::keyClicks(account, "62");
    // The first Backspace leaves "6", which still matches, so the list stays. The second empties
    // the box and hides it.
    QTest::keyClick(account, Qt::Key_Backspace);
    EXPECT_TRUE(List().isVisible());
    QTest::keyClick(account, Qt::Key_Backspace);
    EXPECT_FALSE(List().isVisible());

    QTest::keyClicks(account, "62");
    ASSERT_TRUE(List().isVisible());
    QTest::keyClick(account, Qt::Key_Tab);
    EXPECT_NE(Focus(), account);
    EXPECT_FALSE(List().isVisible());
}

TEST_F(ACEditTest, TextThePageSetsIsNotRefiltered) {
    AddAccounts({"622", "621"});
    // Text set by the page, whether by SetDlgItemText or DDX_Text, does not open the list.
    page->SetDlgItemText(kAccount, "62");
    EXPECT_FALSE(List().isVisible());
    QString value = "621";
    CDataExchange dx(page, false);
    DDX_Text(dx, kAccount, value);
    EXPECT_FALSE(List().isVisible());

    account->clear();
    QTest::keyClicks(account, "6");
    ASSERT_EQ(List().MatchCount(), 2);
    // setText to "621" would narrow the matches to one, but the count stays at the two found for
    // "6".
    account->setText("621");
    EXPECT_EQ(List().MatchCount(), 2);
}

TEST_F(ACEditTest, AClickChoosesTheMatchAndTheListGoesShortlyAfter) {
    AddAccounts({"622", "621", "623"});
    QTest::keyClicks(account, "62");
    ASSERT_TRUE(List().isVisible());
    // Hovering highlights row 2 without choosing it.
    MoveMouse(&List(), List().RowRect(2).center());
    EXPECT_EQ(List().GetSelected(), 2) << "the row under the pointer is highlighted";
    page->notices.clear();
    // The matches are 621, 622 and 623, so row 1 is 622. The click sends EDITED, CHOSEN and then a
    // WM_KEYDOWN carrying AC_KEY_CHOSEN, and the focus stays on the box.
    QTest::mouseClick(&List(), Qt::LeftButton, {}, List().RowRect(1).center());
    EXPECT_EQ(account->text(), "622");
    EXPECT_TRUE(account->isModified());
    EXPECT_EQ(Focus(), account);
    const std::vector<Notice> expected = {{WM_AC_NOTIFY, AC_NOTIFY_EDITED, kAccount},
                                          {WM_AC_NOTIFY, AC_NOTIFY_CHOSEN, kAccount},
                                          {WM_KEYDOWN, kAccount, AC_KEY_CHOSEN}};
    EXPECT_EQ(page->notices, expected);
    EXPECT_TRUE(List().isVisible()) << "the choice stays in sight a moment";
    // Polls until the delayed hide happens, allowing up to 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!List().isVisible(), 30000);
}

TEST_F(ACEditTest, TypingOnAfterAClickKeepsTheListOpen) {
    // Sorted, "62" gives 6221, 6222, 62221, since 6222 is a prefix of 62221 and comes first. So
    // row 1 is 6222.
    AddAccounts({"6221", "6222", "62221"});
    QTest::keyClicks(account, "62");
    QElapsedTimer sinceClick;
    sinceClick.start();
    QTest::mouseClick(&List(), Qt::LeftButton, {}, List().RowRect(1).center());
    ASSERT_EQ(account->text(), "6222");
    // Typing after the click must cancel the pending hide; the wait below goes past its half
    // second to show it was cancelled.
    QTest::keyClick(account, '1');
    ASSERT_TRUE(List().isVisible());
    // Past the half second after which a click's list goes, and then the events due are taken
    // once more: however late they come on a busy machine, the list would be gone by now.
    while (sinceClick.elapsed() < 700)
        QTest::qWait(50);
    QCoreApplication::processEvents();
    EXPECT_TRUE(List().isVisible());
    EXPECT_EQ(List().Matches(), QStringList({"62221"}));
}

TEST_F(ACEditTest, ARightClickOrAClickBesideTheMatches) {
    AddAccounts({"622", "621"});
    QTest::keyClicks(account, "62");
    ASSERT_EQ(List().VisibleRows(), 2);
    // Adds three rows of height, so row 3 lies in empty space below the two matches.
    List().resize(List().width(), List().height() + 3 * List().RowHeight()); // room below them
    page->notices.clear();
    // A left click below the matches chooses nothing and sends nothing. A right click on a match
    // closes the list without choosing.
    QTest::mouseClick(&List(), Qt::LeftButton, {}, QPoint(10, List().RowRect(3).center().y()));
    EXPECT_TRUE(page->notices.empty());
    EXPECT_EQ(account->text(), "62");
    QTest::mouseClick(&List(), Qt::RightButton, {}, List().RowRect(0).center());
    EXPECT_FALSE(List().isVisible());
    EXPECT_TRUE(page->notices.empty());
}

TEST_F(ACEditTest, ScrollsTheSelectionIntoViewRowByRowForShortListsAtOnceForLongOnes) {
    AddAccounts(Numbered("5", 20));
    AddAccounts(Numbered("6", 60));
    QTest::keyClicks(account, "5");
    // "5" gives 20 matches, and Up wraps to 19. With 8 rows visible, the top must reach 19 − 8 + 1
    // = 12. This short list gets there in steps, so the first check sees less than 12, then
    // polling waits for 12.
    QTest::keyClick(account, Qt::Key_Up);
    EXPECT_EQ(List().GetSelected(), 19);
    EXPECT_LT(List().TopRow(), 12) << "a short list scrolls step by step";
    QTRY_COMPARE_WITH_TIMEOUT(List().TopRow(), 12, 30000);
    EXPECT_EQ(List().ScrollBar()->value(), 12);
    // Down from 19 wraps to 0, and the list scrolls back to the top.
    QTest::keyClick(account, Qt::Key_Down);
    EXPECT_EQ(List().GetSelected(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(List().TopRow(), 0, 30000);

    account->clear();
    QTest::keyClicks(account, "6");
    // With 60 matches, Up wraps to 59 and the top jumps at once to 52. PageUp moves 8 rows to 51,
    // above the visible rows, so 51 becomes the top and "651" is written.
    QTest::keyClick(account, Qt::Key_Up);
    EXPECT_EQ(List().GetSelected(), 59);
    EXPECT_EQ(List().TopRow(), 52);
    QTest::keyClick(account, Qt::Key_PageUp);
    EXPECT_EQ(List().GetSelected(), 51);
    EXPECT_EQ(List().TopRow(), 51);
    EXPECT_EQ(account->text(), "651");
    // Hiding starts the next showing at the top.
    QTest::keyClick(account, Qt::Key_Escape);
    account->clear();
    QTest::keyClick(account, '6');
    ASSERT_TRUE(List().isVisible());
    EXPECT_EQ(List().TopRow(), 0);
    EXPECT_EQ(List().GetSelected(), -1);
}

TEST_F(ACEditTest, TheSizeTheClerkGivesTheListByItsGripIsKeptForLaterShowings) {
    AddAccounts(Numbered("6", 20));
    QTest::keyClicks(account, "6");
    const QSize before = List().size();
    const QPoint grip = List().GripRect().center();
    // Dragging the grip by (60, 50) grows the list by exactly that much and chooses nothing. The
    // visible rows are the new height minus 2, divided by the row height.
    Drag(&List(), grip, grip + QPoint(60, 50));
    EXPECT_EQ(List().size(), before + QSize(60, 50));
    EXPECT_EQ(account->text(), "6") << "the grip chooses nothing";
    EXPECT_EQ(List().VisibleRows(), (before.height() + 50 - 2) / List().RowHeight());
    // It cannot be made narrower than the box.
    Drag(&List(), List().GripRect().center(), List().GripRect().center() - QPoint(500, 0));
    EXPECT_EQ(List().width(), account->width());
    const QSize sized = List().size();

    QTest::keyClick(account, Qt::Key_Escape);
    account->clear();
    // After hiding, "60" shows 10 matches, yet the list comes back at the size the clerk gave it,
    // not one worked out from its rows.
    QTest::keyClicks(account, "60");
    ASSERT_TRUE(List().isVisible());
    EXPECT_EQ(List().size(), sized);
}

TEST_F(ACEditTest, TheListFollowsTheWindowWhenItMoves) {
    AddAccounts({"622", "621"});
    QTest::keyClicks(account, "62");
    ASSERT_TRUE(List().isVisible());
    // After the host moves by (37, 21) and events are processed, the list is again directly under
    // the box.
    host->move(host->pos() + QPoint(37, 21));
    QApplication::processEvents();
    EXPECT_TRUE(List().isVisible());
    EXPECT_EQ(List().pos(), account->mapToGlobal(QPoint(0, account->height())));
    // The page going out of sight takes the list with it.
    page->ShowWindow(false);
    EXPECT_FALSE(List().isVisible());
}

TEST_F(ACEditTest, RemovingTheEntriesHidesTheListAndForgetsThem) {
    AddAccounts({"622", "621"});
    QTest::keyClicks(account, "62");
    // RemoveAllEntries hides the list and empties its candidates. Typing "622" then shows nothing.
    // An entry added afterwards is found by the next lookup, triggered here by Backspace to "62".
    page->account.RemoveAllEntries();
    EXPECT_FALSE(List().isVisible());
    EXPECT_EQ(List().CandidateCount(), 0);
    QTest::keyClick(account, '2');
    EXPECT_FALSE(List().isVisible());
    page->account.AddEntry("6222");
    QTest::keyClick(account, Qt::Key_Backspace);
    EXPECT_EQ(List().Matches(), QStringList({"6222"}));
}

TEST_F(ACEditTest, OverAComboBoxUpAndDownMoveInTheListAndTheOtherKeysStayWithTheBox) {
    // The box's own items and the completion entries are separate lists; only the three entries
    // added through page->bank are matched.
    bank->AddString("澄湾银行总行");
    bank->AddString("澄湾银行分行");
    page->bank.AddEntry("澄湾银行营业部");
    page->bank.AddEntry("澄湾银行总行");
    page->bank.AddEntry("海湾银行");
    bank->SetCurSel(-1);
    bank->SetWindowText(QString());
    bank->setFocus();
    // "澄湾" matches two of the three entries, shown sorted. 海湾银行 is left out because matching is by
    // prefix.
    Commit(bank, "澄湾");
    CACListWnd& list = page->bank.List();
    ASSERT_TRUE(list.isVisible());
    EXPECT_EQ(list.Matches(), QStringList({"澄湾银行总行", "澄湾银行营业部"}));
    EXPECT_EQ(Focus(), bank);
    page->notices.clear();
    // Down writes the first match into the combo's text while its own selection stays -1. Up wraps
    // to the last match. Each key sends EDITED and CHOSEN with kBank.
    QTest::keyClick(bank, Qt::Key_Down);
    EXPECT_EQ(bank->GetWindowText(), "澄湾银行总行");
    EXPECT_EQ(bank->GetCurSel(), -1) << "the box's own list is not moved";
    QTest::keyClick(bank, Qt::Key_Up);
    EXPECT_EQ(bank->GetWindowText(), "澄湾银行营业部");
    const std::vector<Notice> expected = {{WM_AC_NOTIFY, AC_NOTIFY_EDITED, kBank},
                                          {WM_AC_NOTIFY, AC_NOTIFY_CHOSEN, kBank},
                                          {WM_AC_NOTIFY, AC_NOTIFY_EDITED, kBank},
                                          {WM_AC_NOTIFY, AC_NOTIFY_CHOSEN, kBank}};
    EXPECT_EQ(page->notices, expected);
    QTest::keyClick(bank, Qt::Key_Home);
    EXPECT_EQ(bank->Edit()->cursorPosition(), 0);
    EXPECT_EQ(list.GetSelected(), 1) << "Home is the edit's";
    page->notices.clear();
    // Enter closes the open list; for this box the key notice carries 0 in lParam.
    QTest::keyClick(bank, Qt::Key_Return);
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(page->notices, std::vector<Notice>({{WM_KEYDOWN, kBank, 0}}));
    EXPECT_EQ(Focus(), bank);
}

TEST_F(ACEditTest, OpeningTheComboBoxsOwnListClosesTheCompletionAndTellsThePage) {
    page->bank.AddEntry("澄湾银行");
    // Runs while the WM_AC_DROPDOWN notice is being delivered, so the string it adds is in the
    // box's list by the time the checks below run.
    page->onMessage = [this](unsigned message, WPARAM, LPARAM) {
        if (message == WM_AC_DROPDOWN) // the page fills the box's list as it opens
            page->bank.AddString("海湾银行");
    };
    bank->setFocus();
    Commit(bank, "澄");
    ASSERT_TRUE(page->bank.List().isVisible());
    page->notices.clear();
    // Opening the box's own list hides the completion and sends one WM_AC_DROPDOWN naming kBank.
    page->bank.ShowDropDown(true);
    EXPECT_FALSE(page->bank.List().isVisible());
    // The notice names its box, so that a page with two such boxes tells them apart.
    EXPECT_EQ(page->notices, std::vector<Notice>({{WM_AC_DROPDOWN, kBank, 0}}));
    EXPECT_EQ(page->bank.GetCount(), 1);
    EXPECT_EQ(page->bank.GetLBText(0), "海湾银行");
    page->bank.ShowDropDown(false);
    // The same notice when the clerk opens it with the keyboard.
    page->notices.clear();
    // F4 opens the list from the keyboard and sends the same notice; hidePopup closes it again.
    QTest::keyClick(bank, Qt::Key_F4);
    EXPECT_EQ(page->Of(WM_AC_DROPDOWN).size(), 1u);
    bank->hidePopup();
}

TEST_F(ACEditTest, ABoxThatIsNotAttachedStaysAPlainBox) {
    EXPECT_EQ(page->plain.GetKind(), CACEdit::NotAttached);
    // AddEntry on an unattached box is accepted, but typing shows no list. Enter acts as Tab and
    // no notice is sent.
    page->plain.AddEntry("621");
    auto* plain = page->Item<CEdit>(kPlain);
    plain->setFocus();
    QTest::keyClicks(plain, "62");
    EXPECT_FALSE(page->plain.List().isVisible());
    QTest::keyClick(plain, Qt::Key_Return);
    EXPECT_NE(Focus(), plain) << "Enter moved on as Tab";
    EXPECT_TRUE(page->notices.empty());
    // An edit has no entries of its own.
    EXPECT_EQ(page->account.GetCount(), -1);
    EXPECT_EQ(page->account.AddString("x"), -1);

    // Neither does a box that can take no completion.
    CACEdit onLabel;
    QWidget label;
    // A CACEdit bound to a plain QWidget stays NotAttached even after SetModeFlags.
    onLabel.Bind(&label, 77);
    onLabel.SetModeFlags(1);
    EXPECT_EQ(onLabel.GetKind(), CACEdit::NotAttached);
}
