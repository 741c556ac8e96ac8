// The test programs' main: a Qt application on the offscreen platform, a prompter that fails
// every box no test scripted, then every test.
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's file dialogs keep their state in the user's configuration folder: the tests get a
    // folder of their own, so that they neither read what a clerk's dialogs left there nor
    // leave anything behind.
    QTemporaryDir configHome;
    if (configHome.isValid())
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // No test opens a real box: one it did not script fails it at once.
    vlt::test::UnscriptedPrompter unscripted;
    vlt::Prompter::Install(&unscripted);
    const int result = RUN_ALL_TESTS();
    vlt::Prompter::Install(nullptr);
    return result;
}
