/*
 * Drives BankFileDownloader against a local HTTPS test server and checks what a bank-archive
 * download leaves behind. The fixture runs Open, Download and CloseAll in that order, then
 * processes posted messages so ProgressLog has every WM_UPDATE_PROGRESS percentage. The program
 * directory starts with an old etransfer.zip; a good download must replace it with the served
 * bytes and remove etransfer.tmp, while failures, cancels and timeouts must keep the old archive.
 * Results are judged by their step, code and user message, and the server's request log shows
 * which paths were asked for.
 */
#include "bankdir/BankFileDownloader.h"
#include "bankdir/CancelGate.h"
#include "bankdir/UpdateMessages.h"

#include "bankdir/TestHttpsServer.h"
#include "support/TempProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace vlt {
namespace {

using Step = BankFileDownloader::Step;
using test::TestHttpsServer;

// The message expected whenever the connection or the TLS handshake fails before any response
// exists.
const QString kSendFailed = QStringLiteral("(FirstRequest)WinHttpSendRequest failed");

// Records the progress the downloader posts.
class ProgressLog : public QObject, public MessageTarget {
public:
    // Only progress messages are recorded; wParam must be 0 and lParam carries the whole
    // percentage.
    LRESULT OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_UPDATE_PROGRESS) {
            EXPECT_EQ(wParam, 0);
            percents.push_back(static_cast<int>(lParam));
        }
        return 0;
    }
    std::vector<int> percents;
};

// Random content makes it unlikely that a stale or partial file compares equal to the served body.
QByteArray RandomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps any proxy setting from intercepting requests to the local server.
        qputenv("no_proxy", "127.0.0.1");
        dir.Write(QStringLiteral("etransfer.zip"), "the old archive");
        // 300 KiB, so chunked serving gives many reads and many progress steps.
        body = RandomBytes(300 * 1024);
        dir.Write(QStringLiteral("served.bin"), body);
    }
    BankFileDownloader::Result Download(const DownloadEndpoint& endpoint) {
        BankFileDownloader downloader(endpoint, &log, &gate);
        // Open must succeed before Download; CloseAll runs even after a failed download, so no
        // test leaves handles open.
        EXPECT_EQ(downloader.Open(), 0);
        BankFileDownloader::Result r = downloader.Download(kBankArchivePath);
        downloader.CloseAll();
        // Progress is posted, not sent, so the log fills only once the posted messages are
        // processed.
        test::ProcessPosted();
        return r;
    }
    // The body in pieces of `chunk` bytes, `delay` seconds apart (0: at once).
    TestHttpsServer::Options Serve(const QString& mode = QStringLiteral("file"), int chunk = 0,
                                   double delay = 0) {
        TestHttpsServer::Options o;
        o.mode = mode;
        o.file = dir.File(QStringLiteral("served.bin"));
        o.chunk = chunk;
        o.delay = delay;
        return o;
    }
    void ExpectOldArchiveKept() {
        EXPECT_EQ(dir.Read(QStringLiteral("etransfer.zip")), "the old archive");
        EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("etransfer.tmp"))));
    }

    test::TempProgramDir dir;
    ProgressLog log;
    CancelGate gate;
    QByteArray body;
};

TEST_F(DownloaderTest, AGoodDownloadReplacesTheArchiveAndPostsItsProgress) {
    // 16 KiB every 10 ms splits the 300 KiB body into about 19 pieces, enough for several distinct
    // percentages.
    TestHttpsServer server(Serve(QStringLiteral("file"), 16 * 1024, 0.01));
    ASSERT_TRUE(server.Started());
    BankFileDownloader::Result r = Download(server.Endpoint());
    EXPECT_TRUE(r.Ok()) << static_cast<int>(r.step) << " " << r.code;
    EXPECT_EQ(dir.Read(QStringLiteral("etransfer.zip")), body);
    EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("etransfer.tmp"))));
    EXPECT_EQ(server.Requests(), QStringList{QStringLiteral("/eweb/etransfer.zip KVQB")});

    // Whole percentages, each posted once as it changes, rising to 100 and never past it.
    ASSERT_GE(log.percents.size(), 2u);
    // Strictly rising means no percentage is posted twice in a row.
    for (size_t i = 1; i < log.percents.size(); ++i)
        EXPECT_LT(log.percents[i - 1], log.percents[i]);
    EXPECT_GT(log.percents.front(), 0);
    EXPECT_EQ(log.percents.back(), 100);
    // The download is complete: the gate no longer holds or cancels.
    EXPECT_FALSE(gate.Hold());
}

TEST_F(DownloaderTest, ABodyInOnePiecePostsOneHundredOnce) {
    // A small body sent at once reaches 100 in one read, so exactly one progress message is
    // posted.
    dir.Write(QStringLiteral("served.bin"), "small archive");
    TestHttpsServer server(Serve());
    ASSERT_TRUE(server.Started());
    EXPECT_TRUE(Download(server.Endpoint()).Ok());
    EXPECT_EQ(log.percents, std::vector<int>{100});
    EXPECT_EQ(dir.Read(QStringLiteral("etransfer.zip")), "small archive");
}

TEST_F(DownloaderTest, AFailedDownloadLeavesTheOldArchive) {
    struct Case {
        const char* what;
        TestHttpsServer::Options server;
        QString caFile; // empty: the tests' own authority
        Step step;
        int code;
        QString message;
    };
    TestHttpsServer::Options otherHost = Serve();
    otherHost.otherHost = true;
    // 404, a missing Content-Length and an empty body are refused with -4 before anything is
    // written; a short body fails with -5 after part of it arrived; certificate problems fail at
    // the send step with -6.
    const Case cases[] = {
        {"status 404", Serve(QStringLiteral("status404")), {}, Step::Download, -4, {}},
        {"no Content-Length", Serve(QStringLiteral("nolength")), {}, Step::Download, -4, {}},
        {"an empty body", Serve(QStringLiteral("empty")), {}, Step::Download, -4, {}},
        {"a body shorter than its Content-Length",
         Serve(QStringLiteral("truncate")),
         {},
         Step::Download,
         -5,
         {}},
        {"a certificate from an authority not trusted", Serve(),
         test::TestCertificates::Get().otherCaFile, Step::Send, -6, kSendFailed},
        {"a certificate for another host", otherHost, {}, Step::Send, -6, kSendFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHttpsServer server(c.server);
        ASSERT_TRUE(server.Started());
        log.percents.clear();
        BankFileDownloader::Result r = Download(server.Endpoint(c.caFile));
        EXPECT_EQ(static_cast<int>(r.step), static_cast<int>(c.step));
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.message.toStdString(), c.message.toStdString());
        ExpectOldArchiveKept();
        // Only the truncated body gets into the writing loop, so only it has posted progress,
        // which must stop short of 100.
        if (c.code == -5) {
            ASSERT_FALSE(log.percents.empty()); // the first half had arrived
            EXPECT_LT(log.percents.back(), 100);
        }
    }
}

TEST_F(DownloaderTest, WithoutAnAnswerTheStepsFailWithTheirMessages) {
    // A server that takes the request and never answers.
    TestHttpsServer silent(Serve(QStringLiteral("silent")));
    ASSERT_TRUE(silent.Started());
    DownloadEndpoint endpoint = silent.Endpoint();
    // One second, so the missing answer fails the receive step quickly.
    endpoint.readTimeoutMs = 1000;
    BankFileDownloader::Result r = Download(endpoint);
    EXPECT_EQ(static_cast<int>(r.step), static_cast<int>(Step::Receive));
    EXPECT_EQ(r.code, -6);
    EXPECT_EQ(r.message, QStringLiteral("连接超时，请检查网络或重连"));
    ExpectOldArchiveKept();

    // Nobody listening at the port any more.
    int port = silent.Port();
    {
        // The server takes a port and frees it when it goes out of scope, leaving a port nobody
        // listens on.
        TestHttpsServer gone(Serve());
        port = gone.Port();
    }
    endpoint.port = port;
    r = Download(endpoint);
    EXPECT_EQ(static_cast<int>(r.step), static_cast<int>(Step::Send));
    EXPECT_EQ(r.code, -6);
    EXPECT_EQ(r.message, kSendFailed);

    // No server named at all.
    endpoint.host.clear();
    // With no host the failure is -4 with a network message, not -6 as for a refused connection.
    r = Download(endpoint);
    EXPECT_EQ(static_cast<int>(r.step), static_cast<int>(Step::Send));
    EXPECT_EQ(r.code, -4);
    EXPECT_EQ(r.message, QStringLiteral("网络连接失败，请检查网络"));
    ExpectOldArchiveKept();
}

TEST_F(DownloaderTest, ATemporaryFileThatCannotBeOpenedIsReported) {
    // A directory at the temporary name makes opening it for writing fail, giving code -1 at the
    // download step.
    ASSERT_TRUE(QDir(dir.Path()).mkdir(QStringLiteral("etransfer.tmp")));
    TestHttpsServer server(Serve());
    ASSERT_TRUE(server.Started());
    BankFileDownloader::Result r = Download(server.Endpoint());
    EXPECT_EQ(static_cast<int>(r.step), static_cast<int>(Step::Download));
    EXPECT_EQ(r.code, -1);
    EXPECT_EQ(r.message, QStringLiteral("打开文件失败，请检查系统权限"));
    EXPECT_EQ(dir.Read(QStringLiteral("etransfer.zip")), "the old archive");
}

TEST_F(DownloaderTest, ACancelBetweenTwoReadsDeletesThePartialBody) {
    TestHttpsServer server(Serve(QStringLiteral("file"), 8 * 1024, 0.05));
    ASSERT_TRUE(server.Started());
    const QString tmp = dir.File(QStringLiteral("etransfer.tmp"));
    std::thread canceller([&] {
        // Cancels once the temporary file holds at least 16 KiB, or after about 10 s (400 × 25 ms)
        // if it never grows that far.
        for (int i = 0; i < 400 && QFileInfo(tmp).size() < 16 * 1024; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        gate.Cancel();
    });
    BankFileDownloader::Result r = Download(server.Endpoint());
    canceller.join();
    EXPECT_EQ(static_cast<int>(r.step), static_cast<int>(Step::Download));
    // -2 marks a cancelled download; the partial body is gone and the old archive stays.
    EXPECT_EQ(r.code, -2);
    ExpectOldArchiveKept();
    ASSERT_FALSE(log.percents.empty());
    EXPECT_LT(log.percents.back(), 100);
}

TEST_F(DownloaderTest, ARedirectIsFollowedOnlyOnTheSameServerOverHttps) {
    {
        TestHttpsServer::Options o = Serve(QStringLiteral("redirect-same"));
        // Two requests let the server answer the redirect and then serve the moved path.
        o.maxRequests = 2;
        TestHttpsServer server(o);
        ASSERT_TRUE(server.Started());
        BankFileDownloader::Result r = Download(server.Endpoint());
        EXPECT_TRUE(r.Ok()) << r.code << " " << r.message.toStdString();
        EXPECT_EQ(dir.Read(QStringLiteral("etransfer.zip")), body);
        EXPECT_EQ(server.Requests(),
                  QStringList({QStringLiteral("/eweb/etransfer.zip KVQB"),
                               QStringLiteral("/moved/eweb/etransfer.zip KVQB")}));
    }
    // Redirects to another host or to plain http are refused before any second request.
    const struct {
        const char* mode;
        const char* to; // where the refused redirect points, %1 the port
    } refused[] = {
        {"redirect-other-host", "https://localhost:%1"},
        {"redirect-http", "http://127.0.0.1:%1"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.mode);
        // Each case rewrites the old archive, so ExpectOldArchiveKept checks this case alone.
        dir.Write(QStringLiteral("etransfer.zip"), "the old archive");
        TestHttpsServer::Options o = Serve(QString::fromLatin1(c.mode));
        o.maxRequests = 2;
        TestHttpsServer server(o);
        ASSERT_TRUE(server.Started());
        BankFileDownloader::Result r = Download(server.Endpoint());
        EXPECT_EQ(static_cast<int>(r.step), static_cast<int>(Step::Download));
        EXPECT_EQ(r.code, -4);
        EXPECT_EQ(r.message.toStdString(),
                  QStringLiteral("银行服务器把下载转到了其他地址“%1”，为安全起见已停止下载。")
                      .arg(QString::fromLatin1(c.to).arg(server.Port()))
                      .toStdString());
        EXPECT_EQ(server.Requests().size(), 1); // the other address is never asked
        ExpectOldArchiveKept();
    }
}

TEST_F(DownloaderTest, AnArchiveAnnouncedAboveTheCapIsRefusedBeforeAByteIsKept) {
    TestHttpsServer server(Serve(QStringLiteral("overcap")));
    ASSERT_TRUE(server.Started());
    BankFileDownloader::Result r = Download(server.Endpoint());
    EXPECT_EQ(static_cast<int>(r.step), static_cast<int>(Step::Download));
    EXPECT_EQ(r.code, -4);
    EXPECT_EQ(r.message, QStringLiteral("下载的银行信息压缩包超过了64MB的上限，已停止下载。"));
    // Refused on the announced length alone, so not a single percentage was posted.
    EXPECT_TRUE(log.percents.empty());
    ExpectOldArchiveKept();
}

TEST_F(DownloaderTest, ADownloadThatTakesLongerThanItsDeadlineIsStopped) {
    // Every piece arrives well within the read time-out; the whole takes far too long.
    TestHttpsServer server(Serve(QStringLiteral("file"), 8 * 1024, 0.1));
    ASSERT_TRUE(server.Started());
    DownloadEndpoint endpoint = server.Endpoint();
    endpoint.totalTimeoutMs = 1000;
    BankFileDownloader::Result r = Download(endpoint);
    EXPECT_EQ(static_cast<int>(r.step), static_cast<int>(Step::Download));
    EXPECT_EQ(r.code, -5);
    EXPECT_EQ(r.message, QStringLiteral("连接超时，请检查网络或重连"));
    ExpectOldArchiveKept();
}

TEST_F(DownloaderTest, ALinkAtTheTemporaryNameIsReplacedNotWrittenThrough) {
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("victim.txt"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    // A symbolic link at etransfer.tmp points outside the directory; the download must replace the
    // link, and the target must keep its text.
    ASSERT_TRUE(QFile::link(victim, dir.File(QStringLiteral("etransfer.tmp"))));
    TestHttpsServer server(Serve());
    ASSERT_TRUE(server.Started());
    EXPECT_TRUE(Download(server.Endpoint()).Ok());
    EXPECT_EQ(dir.Read(QStringLiteral("etransfer.zip")), body);
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
}

TEST(DownloadSetting, TheProgramAsksTheBanksServerWhateverTheEnvironmentSays) {
    // The variable is set only around the call so other tests never see it; the endpoint must
    // still use the built-in host, port 443 and no CA file.
    qputenv("VELTRANE_DOWNLOAD_HOST", "download.example.cn");
    DownloadEndpoint endpoint = BankDownloadEndpoint();
    qunsetenv("VELTRANE_DOWNLOAD_HOST");
    EXPECT_EQ(endpoint.host, QString::fromLatin1(kDownloadHost));
    EXPECT_EQ(endpoint.port, 443);
    EXPECT_TRUE(endpoint.caFile.isEmpty());
}

} // namespace
} // namespace vlt
