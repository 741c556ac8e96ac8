#include "shell/SpecialEdits.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vlt;

namespace {

// Commits text through the input method, as a Chinese input method hands over what was chosen.
void Commit(QWidget* edit, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

// Types one character that no key of the test keyboard gives (Chinese), as a key press.
void TypeKey(QWidget* edit, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
}

void Paste(QWidget* edit, const QString& clip) {
    QApplication::clipboard()->setText(clip);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

TEST(AmountEdit, TypedCharactersAreFiltered) {
    struct Case {
        const char* start; // set by the program
        int cursor;        // -1: at the end
        const char* typed;
        const char* result;
    };
    const Case cases[] = {
        {"", -1, ".", "."},          {"", -1, "..", "."},
        {"", -1, "0012", "0012"}, // leading zeros stay until the field loses the focus
        {"", -1, "1.2.3", "1.23"},   {"", -1, "abc-+, xyz", ""},
        {"", -1, "1a2b.c3", "12.3"}, {"12.34", -1, "5", "12.34"}, // a third decimal
        {"12.34", 3, "5", "12.34"},                               // caret right after the point
        {"12.34", 2, "5", "125.34"},                              // caret before the point
        {"12.34", 0, "5", "512.34"}, {"12.34", 1, ".", "12.34"},
        {"12.3", -1, "5", "12.35"},  {"12.3", 3, "5", "12.53"},
        {"12.3", 0, "9", "912.3"},   {"12", 0, ".", ".12"},
        {"12", -1, ".5", "12.5"},
    };
    for (const Case& c : cases) {
        CAmountEdit edit;
        edit.SetWindowText(QString::fromLatin1(c.start));
        edit.setCursorPosition(c.cursor < 0 ? edit.text().size() : c.cursor);
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.result))
            << c.start << " @" << c.cursor << " + " << c.typed;
    }
}

TEST(AmountEdit, EditingKeysWork) {
    CAmountEdit edit;
    edit.SetWindowText(QStringLiteral("12.34"));
    edit.setCursorPosition(5);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("12.3"));
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), QStringLiteral("2.3"));
    QTest::keyClick(&edit, Qt::Key_Backspace); // at the start: nothing to remove
    EXPECT_EQ(edit.text(), QStringLiteral("2.3"));

    // A whole amount selected is replaced by what is typed over it.
    edit.SetWindowText(QStringLiteral("12.34"));
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("56"));
    EXPECT_EQ(edit.text(), QStringLiteral("56"));
}

TEST(AmountEdit, LengthLimitAndProgramText) {
    CAmountEdit edit;
    edit.SetLimitText(13);
    QTest::keyClicks(&edit, QStringLiteral("123456789012345"));
    EXPECT_EQ(edit.text(), QStringLiteral("1234567890123"));
    // Text the program sets is neither filtered nor cut.
    edit.SetWindowText(QStringLiteral("12.345abc12345678"));
    EXPECT_EQ(edit.text(), QStringLiteral("12.345abc12345678"));
}

TEST(AmountEdit, InputMethodCommitsAreFilteredCharByChar) {
    CAmountEdit edit;
    Commit(&edit, QStringLiteral("12.345"));
    EXPECT_EQ(edit.text(), QStringLiteral("12.34"));
    edit.clear();
    Commit(&edit, QStringLiteral("１２。５")); // full-width digits and point of a Chinese IME
    EXPECT_EQ(edit.text(), QString());
    Commit(&edit, QStringLiteral("五百"));
    EXPECT_EQ(edit.text(), QString());
}

TEST(AmountEdit, PastedTextIsNotFilteredButIsLimited) {
    CAmountEdit edit;
    edit.SetLimitText(13);
    Paste(&edit, QStringLiteral("-500"));
    // Kept as pasted, so that the page's check refuses it instead of a silently positive 500.
    EXPECT_EQ(edit.text(), QStringLiteral("-500"));

    edit.clear();
    Paste(&edit, QStringLiteral("1.5"));
    QTest::keyClicks(&edit, QStringLiteral(".5"));
    EXPECT_EQ(edit.text(), QStringLiteral("1.55")); // the pasted point counts

    edit.clear();
    Paste(&edit, QStringLiteral("12345678901234567"));
    EXPECT_EQ(edit.text(), QStringLiteral("1234567890123"));

    // Typing after a paste is filtered again.
    QTest::keyClicks(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), QStringLiteral("1234567890123"));
}

TEST(AmountEdit, ContextMenuPasteIsNotFilteredButIsLimited) {
    CAmountEdit edit;
    edit.SetLimitText(5);
    edit.show();
    QApplication::clipboard()->setText(QStringLiteral("1,000,000"));
    bool triggered = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text().startsWith(QLineEdit::tr("&Paste"))) {
                action->trigger();
                triggered = true;
            }
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&edit, &event);
    EXPECT_TRUE(triggered);
    EXPECT_EQ(edit.text(), QStringLiteral("1,000"));
    edit.SetLimitText(6);
    QTest::keyClicks(&edit, QStringLiteral("a55"));
    EXPECT_EQ(edit.text(), QStringLiteral("1,0005"));
}

TEST(ShortTextEdit, TypingStopsAtEightAnsiBytes) {
    {
        CMyEdit edit;
        QTest::keyClicks(&edit, QStringLiteral("abcdefghij"));
        EXPECT_EQ(edit.text(), QStringLiteral("abcdefgh"));
        TypeKey(&edit, QStringLiteral("中"));
        EXPECT_EQ(edit.text(), QStringLiteral("abcdefgh"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        EXPECT_EQ(edit.text(), QStringLiteral("abcdefg"));
        // Seven bytes: one Chinese character is still taken and leaves nine bytes.
        TypeKey(&edit, QStringLiteral("中"));
        EXPECT_EQ(edit.text(), QStringLiteral("abcdefg中"));
        QTest::keyClicks(&edit, QStringLiteral("x"));
        EXPECT_EQ(edit.text(), QStringLiteral("abcdefg中"));
    }
    {
        CMyEdit edit;
        for (const QString& ch : {QStringLiteral("工"), QStringLiteral("资"), QStringLiteral("奖"),
                                  QStringLiteral("金"), QStringLiteral("多")})
            TypeKey(&edit, ch);
        EXPECT_EQ(edit.text(), QStringLiteral("工资奖金"));
        QTest::keyClicks(&edit, QStringLiteral("1"));
        EXPECT_EQ(edit.text(), QStringLiteral("工资奖金"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClicks(&edit, QStringLiteral("12"));
        EXPECT_EQ(edit.text(), QStringLiteral("工资奖12"));
    }
}

TEST(ShortTextEdit, InputMethodCommitsCountCharByChar) {
    CMyEdit edit;
    Commit(&edit, QStringLiteral("代发工资奖金"));
    EXPECT_EQ(edit.text(), QStringLiteral("代发工资"));
    Commit(&edit, QStringLiteral("多"));
    EXPECT_EQ(edit.text(), QStringLiteral("代发工资"));

    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("abcdef"));
    Commit(&edit, QStringLiteral("工资奖"));
    EXPECT_EQ(edit.text(), QStringLiteral("abcdef工")); // six bytes take it, eight stop the rest
}

TEST(ShortTextEdit, ProgramTextIsKeptAndOnlyBackspaceIsTaken) {
    CMyEdit edit;
    const QString imported = QStringLiteral("一段很长的摘要文字");
    edit.SetWindowText(imported);
    EXPECT_EQ(edit.text(), imported);
    QTest::keyClicks(&edit, QStringLiteral("a"));
    Commit(&edit, QStringLiteral("字"));
    EXPECT_EQ(edit.text(), imported);
    edit.setCursorPosition(imported.size());
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), imported.left(imported.size() - 1));
}

TEST(ShortTextEdit, AnsiByteCount) {
    EXPECT_EQ(AnsiByteCount(QString()), 0);
    EXPECT_EQ(AnsiByteCount(QStringLiteral("abc")), 3);
    EXPECT_EQ(AnsiByteCount(QStringLiteral("工资")), 4);
    EXPECT_EQ(AnsiByteCount(QStringLiteral("a工😀b")), 5); // the emoji stands as one byte
}
