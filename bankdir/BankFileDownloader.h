#pragma once
// Fetches the archive of bank files from the bank's download server over HTTPS into
// "etransfer.zip" in the program directory, through "etransfer.tmp" while it arrives.

#include <QObject>
#include <QString>
#include <QtGlobal>

typedef void CURL;

namespace vlt {

class CancelGate;

// Where the archive comes from. The host is a setting; the rest is fixed for the clerk's
// program. Tests point the downloader at a server of their own.
struct DownloadEndpoint {
    QString host;
    int port = 443;
    // Certificate authorities to trust instead of the system's (PEM file; empty: the system's).
    QString caFile;
    // Waiting for a connection, and for the next bytes of a request or response.
    int connectTimeoutMs = 60000;
    int readTimeoutMs = 30000;
    // The whole download, from the first connection to the last byte (time the clerk spends
    // answering the cancel question not counted): a server that trickles never holds the
    // update for ever.
    int totalTimeoutMs = 15 * 60 * 1000;
};

// The host name of the bank's download server.
inline constexpr char kDownloadHost[] = "eweb.chengwanbank.com";
// The endpoint of the clerk's program: the bank's host, port 443, the system's authorities.
DownloadEndpoint BankDownloadEndpoint();

// The archive is a few MiB; a body announced or grown beyond this is refused.
constexpr qint64 kMaxArchiveBytes = qint64(64) * 1024 * 1024;

// The archive's path on the server.
constexpr const char* kBankArchivePath = "/eweb/etransfer.zip";

class BankFileDownloader {
public:
    // Which step a failure belongs to.
    enum class Step { None, Send, Receive, Download };
    struct Result {
        Step step = Step::None;
        // The step's code: 0 done. Send: -4 no connection could be set up, -6 sending failed.
        // Receive: -6 no response. Download: -1 the temporary file could not be opened or put
        // in place, -2 cancelled, -4 bad status or length (a body above kMaxArchiveBytes, or a
        // refused redirect), -5 reading (or writing the temporary file) failed or took longer
        // than the whole download may.
        int code = 0;
        // What the clerk is to be told (empty: nothing of its own).
        QString message;
        bool Ok() const { return step == Step::None; }
    };

    // Progress (WM_UPDATE_PROGRESS, lParam the percentage) is posted to `progressTarget`; the
    // gate is passed between two reads.
    BankFileDownloader(DownloadEndpoint endpoint, QObject* progressTarget, CancelGate* gate);
    ~BankFileDownloader();
    BankFileDownloader(const BankFileDownloader&) = delete;
    BankFileDownloader& operator=(const BankFileDownloader&) = delete;

    // Sets up the session. 0, or -2 when it could not be made.
    int Open();
    // Sends the GET of `path`, takes the response and streams its body to the archive. A
    // redirect is followed only on the same host and port, over HTTPS. When it succeeds the
    // gate is closed.
    Result Download(const char* path);
    void CloseAll();

private:
    DownloadEndpoint endpoint_;
    QObject* target_;
    CancelGate* gate_;
    CURL* curl_ = nullptr;
};

} // namespace vlt
