// The scripted prompter that answers the boxes of every widget test.

#include "support/ScriptedPrompter.h"
#include "framework/Prompter.h"

#include <QDialog>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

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
