// The prompter: the scripted one that answers the boxes of every widget test, and the helpers
// that say an outcome and show the boxes posted from workers.

#include "support/ScriptedPrompter.h"
#include "framework/Prompter.h"
#include "support/TempProgramDir.h"

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace vlt;

TEST(ScriptedPrompter, AnswersInOrderAndRecordsEveryBox) {
    test::ScriptedPrompter p;
    p.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::No)
        .ExpectSaveFile(QStringLiteral("/tmp/x.txt"))
        .ExpectOpenFile(std::nullopt)
        .ExpectModal([](QDialog& d) {
            d.setWindowTitle(QStringLiteral("worked"));
            return 1;
        });
    EXPECT_EQ(MessageBox(nullptr, QStringLiteral("信息尚未保存，是否导出保存?"), QString(),
                         Buttons::YesNoCancel),
              Answer::No);
    FileDialogRequest req;
    req.proposedName = QStringLiteral("行内转账-20261215");
    EXPECT_EQ(Prompter::Instance().SaveFileName(nullptr, req), QStringLiteral("/tmp/x.txt"));
    EXPECT_EQ(Prompter::Instance().OpenFileName(nullptr, req), std::nullopt);
    QDialog dlg;
    EXPECT_EQ(Prompter::Instance().RunModal(dlg), 1);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("worked"));
    ASSERT_EQ(p.Shown().size(), 4u);
    EXPECT_EQ(p.Shown()[0].caption, ApplicationTitle()); // no caption: the application title
    EXPECT_EQ(p.Shown()[0].buttons, Buttons::YesNoCancel);
    EXPECT_EQ(p.Shown()[1].file.proposedName, QStringLiteral("行内转账-20261215"));
    EXPECT_TRUE(p.AllAnswered());
}

TEST(ScriptedPrompter, FailsOnAnUnexpectedBoxAWrongTextOrAnUnmetExpectation) {
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedPrompter p;
            MessageBox(nullptr, QStringLiteral("nobody expects this"));
        },
        "unexpected message box");
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedPrompter p;
            p.ExpectMessage(QStringLiteral("甲"));
            MessageBox(nullptr, QStringLiteral("乙"));
        },
        "expected");
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedPrompter p;
            p.ExpectSaveFile(QStringLiteral("/tmp/y"));
        },
        "never shown");
}

// A box that no test scripted, outside any scripted prompter or after one has ended, fails the
// test at once with its text, and no real window opens (one would wait for a click until
// ctest's time limit).
TEST(ScriptedPrompter, ABoxNobodyScriptedFailsAtOnceWithoutAWindow) {
    bool windowOpened = false;
    auto closeAnyWindow = [&windowOpened] {
        QTimer::singleShot(0, [&windowOpened] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                windowOpened = true;
                w->close();
            }
        });
    };
    closeAnyWindow();
    EXPECT_NONFATAL_FAILURE(
        EXPECT_EQ(MessageBox(nullptr, QStringLiteral("无人等待的提示")), Answer::Cancel),
        "无人等待的提示");
    { test::ScriptedPrompter p; }
    closeAnyWindow();
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(Prompter::Instance().OpenFileName(
                                          nullptr, {QStringLiteral("导入文本"), {}, {}, {}}),
                                      std::nullopt),
                            "导入文本");
    QDialog dlg;
    dlg.setWindowTitle(QStringLiteral("查询行号"));
    closeAnyWindow();
    EXPECT_NONFATAL_FAILURE(Prompter::Instance().RunModal(dlg), "查询行号");
    test::ProcessPosted();
    EXPECT_FALSE(windowOpened);
}

namespace {

// A prompter whose boxes run an event loop while they are open, as real ones do.
class NestingPrompter : public test::ScriptedPrompter {
public:
    Answer Message(QWidget* owner, const QString& text, const QString& caption, Buttons buttons,
                   Icon icon) override {
        onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        test::ProcessPosted();
        const Answer a = ScriptedPrompter::Message(owner, text, caption, buttons, icon);
        --depth;
        return a;
    }
    int depth = 0;
    int maxDepth = 0;
    bool onUiThread = true;
};

} // namespace

TEST(ReportFailure, ShowsTheMessageOfAFailureOnly) {
    test::ScriptedPrompter p;
    QWidget owner;
    p.ExpectMessage(QStringLiteral("无法打开"));
    EXPECT_TRUE(ReportFailure(&owner, Outcome{}));
    EXPECT_FALSE(ReportFailure(&owner, Outcome::Failed(QString()))); // a quiet failure
    EXPECT_FALSE(ReportFailure(&owner, Outcome::Failed(QStringLiteral("无法打开"))));
    ASSERT_EQ(p.Shown().size(), 1u);
    EXPECT_EQ(p.Shown()[0].owner, &owner);
}

TEST(PostMessageBox, BoxesFromAWorkerAreShownOnTheUiThreadOneAfterTheOther) {
    NestingPrompter p;
    auto owner = std::make_unique<QWidget>();
    const QPointer<QWidget> guarded(owner.get());
    p.ExpectMessage(QStringLiteral("第一")).ExpectMessage(QStringLiteral("第二"));
    // The worker waits for no box: it ends although the user-interface thread shows nothing.
    std::thread worker([&guarded] {
        PostMessageBox(guarded, QStringLiteral("第一"));
        PostMessageBox(guarded, QStringLiteral("第二"));
    });
    worker.join();
    EXPECT_TRUE(p.Shown().empty());
    test::ProcessPosted();
    ASSERT_EQ(p.Shown().size(), 2u);
    EXPECT_EQ(p.Shown()[0].text, QStringLiteral("第一"));
    EXPECT_EQ(p.Shown()[0].owner, owner.get());
    EXPECT_EQ(p.Shown()[0].caption, ApplicationTitle());
    EXPECT_EQ(p.maxDepth, 1); // the second box came after the first was closed
    EXPECT_TRUE(p.onUiThread);

    // An owner closed before the box comes leaves the box without one.
    p.Clear();
    p.ExpectMessage(QStringLiteral("第三"));
    std::thread late([&guarded] { PostMessageBox(guarded, QStringLiteral("第三")); });
    late.join();
    owner.reset();
    test::ProcessPosted();
    ASSERT_EQ(p.Shown().size(), 1u);
    EXPECT_EQ(p.Shown()[0].owner, nullptr);
}
