/*
 * Tests RunBankFileUpdate end to end against a local HTTPS server, with the update dialog run
 * through a scripted prompter. SetUp fills the tables, bank files and an old etransfer.zip with
 * "old" content. ServedArchive writes the zip the server hands out, and Throttled slows the server
 * so the test has time to act mid-download. ExpectDialog registers a modal handler that shows the
 * dialog and lets a test drive it. It then waits for the dialog to finish and records its end
 * code, Result() and text for checking after RunBankFileUpdate returns. WatchingPrompter notes
 * whether any message box was raised off the UI thread.
 */
#include "bankdir/UpdateInfoDlg.h"
#include "bankdir/VeltraneDoc.h"
#include "res/UpdateInfoTemplate.h"

#include "bankdir/BankDirTestUtil.h"
#include "bankdir/TestHttpsServer.h"
#include "bankdir/ZipMaker.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

namespace vlt {
namespace {

using test::TestHttpsServer;

// The scripted prompter, with a look at each box while it is open.
class WatchingPrompter : public test::ScriptedPrompter {
public:
    Answer Message(QWidget* owner, const QString& text, const QString& caption, Buttons buttons,
                   Icon icon) override {
        // Any box raised from a thread other than the application's is recorded, and the test
        // about failure messages later requires that none was.
        if (QThread::currentThread() != qApp->thread())
            offUiThread = true;
        // Runs while the box is notionally open, before the scripted answer is returned.
        if (whileShown)
            whileShown(text);
        return ScriptedPrompter::Message(owner, text, caption, buttons, icon);
    }
    std::function<void(const QString&)> whileShown;
    bool offUiThread = false;
};

class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps a proxy set in the environment from intercepting connections to the local server.
        qputenv("no_proxy", "127.0.0.1");
        ASSERT_TRUE(doc.OpenBankDatabase().Ok());
        test::WriteTaggedBankFiles(dir.Path(), QStringLiteral("old"));
        QString error;
        ASSERT_TRUE(doc.ReplaceBankTables(test::BankFilesIn(dir.Path()), &error));
        // Distinct content, so a replaced archive can be detected.
        dir.Write(QStringLiteral("etransfer.zip"), "the old archive");
    }

    // An archive of new bank files; with padding it is big enough to be throttled.
    QString ServedArchive(const QString& name, bool padded,
                          const QByteArray& extraLine = QByteArray()) {
        std::vector<test::ZipEntry> entries = test::TaggedBankFiles(QStringLiteral("new"));
        entries.back().data += extraLine;
        if (padded) {
            // 256 KiB sent in 8 KiB pieces every 0.03 s is 32 pieces, about a second of download.
            QByteArray padding(256 * 1024, Qt::Uninitialized);
            for (char& c : padding)
                c = static_cast<char>(QRandomGenerator::global()->bounded(256));
            entries.push_back({"padding.bin", padding});
        }
        const QString path = served_.path() + QLatin1Char('/') + name;
        EXPECT_TRUE(test::WriteZip(path, entries, true));
        return path;
    }
    TestHttpsServer::Options Throttled(const QString& file) {
        TestHttpsServer::Options o;
        o.file = file;
        o.chunk = 8 * 1024;
        o.delay = 0.03;
        return o;
    }

    // Lets the update dialog run through the prompter; `during` works it while it runs. The
    // script then waits for the dialog to end, unless `during` asks to leave it at once.
    void ExpectDialog(std::function<bool(CUpdateInfoDlg&)> during = nullptr) {
        prompter.ExpectModal([this, during](QDialog& d) {
            auto& dialog = dynamic_cast<CUpdateInfoDlg&>(d);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("更新银行信息"));
            std::optional<int> ended;
            // ended lives on this lambda's stack, which is safe because the wait below finishes
            // before the lambda returns.
            QObject::connect(&d, &QDialog::finished, &d, [&ended](int code) { ended = code; });
            d.show();
            if (during && !during(dialog))
                return IDCANCEL; // the dialog is left while the worker runs
            EXPECT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 60000));
            // -100 marks a dialog that did not end within the 60 s wait.
            endedWith = ended.value_or(-100);
            result = dialog.Result();
            text = dialog.GetDlgItemText(res::IDC_UPDATE_TEXT);
            return endedWith;
        });
    }
    static QProgressBar* Bar(CUpdateInfoDlg& d) {
        return d.Item<QProgressBar>(res::IDC_UPDATE_PROGRESS);
    }
    static QPushButton* CancelButton(CUpdateInfoDlg& d) { return d.Item<QPushButton>(IDCANCEL); }
    static bool WaitForProgress(CUpdateInfoDlg& d) {
        // A bar above zero means the download is under way, so a cancel lands in the middle of it.
        return QTest::qWaitFor([&] { return Bar(d)->value() > 0; }, 20000);
    }

    void ExpectNothingChanged() {
        EXPECT_EQ(test::TaggedTablesDiffer(dir.File("VLT.WDB"), "old").toStdString(), "");
        EXPECT_EQ(dir.Read(QStringLiteral("etransfer.zip")), "the old archive");
        EXPECT_EQ(dir.Read(QStringLiteral("banknamenumber.txt")), "old|0\n");
        // The partial download file must be gone too.
        EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("etransfer.tmp"))));
    }
    // QFileInfo reports 0 for a missing file.
    qint64 TmpSize() const { return QFileInfo(dir.File(QStringLiteral("etransfer.tmp"))).size(); }

    test::TempProgramDir dir;
    QTemporaryDir served_;
    WatchingPrompter prompter;
    CVeltraneDoc doc;
    int endedWith = -100;
    int result = -100;
    QString text;
};

TEST_F(UpdateTest, AGoodUpdateFillsAllSevenTablesAndCannotBeCancelledOnceDownloaded) {
    const QString archive = ServedArchive("good.zip", false);
    TestHttpsServer server({QStringLiteral("file"), archive});
    ASSERT_TRUE(server.Started());
    ExpectDialog([](CUpdateInfoDlg& d) {
        // Once the archive is in, "取消更新", Esc and the close box ask nothing.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !CancelButton(d)->isEnabled(); }, 20000));
        QTest::mouseClick(CancelButton(d), Qt::LeftButton);
        QTest::keyClick(&d, Qt::Key_Escape);
        d.close();
        return true;
    });
    // After the download, the cancel button, Esc and the close box are all tried, yet the dialog
    // still ends with IDOK and no question is asked.
    EXPECT_TRUE(RunBankFileUpdate(nullptr, doc, server.Endpoint()));
    EXPECT_EQ(endedWith, IDOK);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(text, QStringLiteral("正在更新：已下载100%"));
    EXPECT_EQ(test::TaggedTablesDiffer(dir.File("VLT.WDB"), "new").toStdString(), "");
    EXPECT_EQ(dir.Read(QStringLiteral("samecity.txt")), "new|6\n");
    QFile served(archive);
    ASSERT_TRUE(served.open(QIODevice::ReadOnly));
    EXPECT_EQ(dir.Read(QStringLiteral("etransfer.zip")), served.readAll());
    EXPECT_TRUE(prompter.MessagesShown().empty());
}

TEST_F(UpdateTest, AnUpdateThatDidNotCompleteTellsWhyOnTheUserInterfaceThread) {
    struct Case {
        const char* what;
        TestHttpsServer::Options server;
        QString caFile;
        int result;
        QStringList messages;
    };
    const QString failed = QStringLiteral("更新银行信息文件失败");
    const Case cases[] = {
        // What happened first, then that the update failed.
        {"status 404",
         {QStringLiteral("status404")},
         {},
         -4,
         {QStringLiteral("银行服务器上没有找到银行信息文件"), failed}},
        {"an authority not trusted",
         {QStringLiteral("file"), ServedArchive("good.zip", false)},
         test::TestCertificates::Get().otherCaFile,
         -2,
         {QStringLiteral("银行服务器的安全证书未通过验证，为保护您的信息，连接已中止"), failed}},
        {"a bad line in a bank file",
         {QStringLiteral("file"), ServedArchive("bad.zip", false, "x|y|z|u|v|w\n")},
         {},
         -1,
         {QStringLiteral("银行信息文件“samecity.txt”第2行无法导入："
                         "SQLITE_RANGE[25]: Error binding string param\n银行信息未作改动。"),
          failed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHttpsServer server(c.server);
        ASSERT_TRUE(server.Started());
        prompter.Clear();
        ExpectDialog();
        for (const QString& m : c.messages)
            prompter.ExpectMessage(m);
        // Messages must appear in the listed order: the cause first, then the failure notice.
        EXPECT_FALSE(RunBankFileUpdate(nullptr, doc, server.Endpoint(c.caFile)));
        EXPECT_EQ(endedWith, IDOK);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(prompter.MessagesShown(),
                  std::vector<QString>(c.messages.begin(), c.messages.end()));
        // The old archive stays unless a new one arrived whole.
        if (c.result != -1)
            ExpectNothingChanged();
        EXPECT_EQ(test::TaggedTablesDiffer(dir.File("VLT.WDB"), "old").toStdString(), "");
        EXPECT_EQ(dir.Read(QStringLiteral("apsbank.txt")), "old|3\n");
    }
    EXPECT_FALSE(prompter.offUiThread);
}

TEST_F(UpdateTest, AnUpdateTakesAwayTheStagingFoldersThatKilledUpdatesLeftWhateverItsEnd) {
    const QStringList stale = test::StagingFoldersOfAKilledUpdate(2);
    ASSERT_EQ(stale.size(), 2);
    for (const QString& name : stale) {
        ASSERT_TRUE(QDir(dir.Path()).mkpath(QStringLiteral("%1/sub").arg(name)));
        dir.Write(QStringLiteral("%1/banknamenumber.txt").arg(name), "half|0\n");
    }
    // Folders that no update made stay.
    for (const char* name : {"etransfer-kept", "etransfer-backup"})
        ASSERT_TRUE(QDir(dir.Path()).mkdir(QString::fromLatin1(name)));
    TestHttpsServer server({QStringLiteral("status404")});
    ASSERT_TRUE(server.Started());
    ExpectDialog();
    prompter.ExpectMessage(QStringLiteral("银行服务器上没有找到银行信息文件"));
    prompter.ExpectMessage(QStringLiteral("更新银行信息文件失败"));
    EXPECT_FALSE(RunBankFileUpdate(nullptr, doc, server.Endpoint()));
    // Only the two folders that no update made remain, even though the update itself failed with a
    // 404.
    const QStringList left = QDir(dir.Path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, (QStringList{"etransfer-backup", "etransfer-kept"}));
    ExpectNothingChanged();
}

TEST_F(UpdateTest, TheCancelQuestionHoldsTheDownloadAndNoLetsItGoOn) {
    TestHttpsServer server(Throttled(ServedArchive("padded.zip", true)));
    ASSERT_TRUE(server.Started());
    qint64 heldAt = -1;
    bool held = false;
    const CUpdateInfoDlg* dialog = nullptr;
    prompter.whileShown = [&](const QString& text) {
        if (text != QStringLiteral("是否取消更新？") || !dialog)
            return;
        // The worker stops at its next pass between two reads, and waits there while the clerk
        // is asked: nothing is read meanwhile.
        for (int i = 0; i < 2000 && !dialog->Gate().WorkerWaits(); ++i)
            QThread::msleep(10);
        held = dialog->Gate().WorkerWaits();
        // The partial size recorded while the worker is held; it must be above zero, showing that
        // the download had really begun.
        heldAt = TmpSize();
    };
    ExpectDialog([&](CUpdateInfoDlg& d) {
        dialog = &d;
        EXPECT_TRUE(WaitForProgress(d));
        prompter.ExpectMessage(QStringLiteral("是否取消更新？"), Answer::No);
        QTest::mouseClick(CancelButton(d), Qt::LeftButton);
        EXPECT_FALSE(d.isHidden()); // the dialog stays
        return true;
    });
    EXPECT_TRUE(RunBankFileUpdate(nullptr, doc, server.Endpoint()));
    EXPECT_TRUE(held);
    EXPECT_GT(heldAt, 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(text, QStringLiteral("正在更新：已下载100%"));
    EXPECT_EQ(test::TaggedTablesDiffer(dir.File("VLT.WDB"), "new").toStdString(), "");
    // The cancel question is the second thing shown, with the caption "取消更新" and Yes/No buttons.
    ASSERT_EQ(prompter.Shown().size(), 2u);
    EXPECT_EQ(prompter.Shown()[1].caption, QStringLiteral("取消更新"));
    EXPECT_EQ(prompter.Shown()[1].buttons, Buttons::YesNo);
}

TEST_F(UpdateTest, YesEndsTheUpdateAndLeavesEverythingAsItWas) {
    TestHttpsServer server(Throttled(ServedArchive("padded.zip", true)));
    ASSERT_TRUE(server.Started());
    ExpectDialog([](CUpdateInfoDlg& d) {
        EXPECT_TRUE(WaitForProgress(d));
        // Esc asks the same cancel question as the button.
        QTest::keyClick(&d, Qt::Key_Escape);
        return true;
    });
    prompter.ExpectMessage(QStringLiteral("是否取消更新？"), Answer::Yes)
        .ExpectMessage(QStringLiteral("更新银行信息文件失败"));
    EXPECT_FALSE(RunBankFileUpdate(nullptr, doc, server.Endpoint()));
    EXPECT_EQ(endedWith, IDCANCEL);
    EXPECT_EQ(result, -1);
    ExpectNothingChanged(); // the worker has ended and taken its partial download with it
}

TEST_F(UpdateTest, ADialogLeftWhileTheWorkerRunsStopsAndJoinsIt) {
    TestHttpsServer server(Throttled(ServedArchive("padded.zip", true)));
    ASSERT_TRUE(server.Started());
    ExpectDialog([](CUpdateInfoDlg& d) {
        EXPECT_TRUE(WaitForProgress(d));
        // Returning false leaves the dialog at once, while the worker is still downloading.
        return false;
    });
    prompter.ExpectMessage(QStringLiteral("更新银行信息文件失败"));
    EXPECT_FALSE(RunBankFileUpdate(nullptr, doc, server.Endpoint()));
    ExpectNothingChanged();
    // Delivers whatever the worker posted last after the dialog is gone, to show it lands nowhere.
    test::ProcessPosted(); // what the worker posted last goes nowhere
}

} // namespace
} // namespace vlt
