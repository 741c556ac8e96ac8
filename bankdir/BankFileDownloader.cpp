#include "bankdir/BankFileDownloader.h"

#include "bankdir/CancelGate.h"
#include "bankdir/UpdateMessages.h"
#include "framework/ProgramDirectory.h"

#include <QFile>
#include <QUrl>
#include <chrono>
#include <cstdio>
#include <curl/curl.h>
#include <mutex>

namespace vlt {

namespace {

const QString kNoConnection = QStringLiteral("网络连接失败，请检查网络");
const QString kTimedOut = QStringLiteral("连接超时，请检查网络或重连");
const QString kFileFailed = QStringLiteral("打开文件失败，请检查系统权限");
// What the clerk is told of the other failures: what happened, in the clerk's words.
const QString kCannotReach =
    QStringLiteral("无法连接银行服务器，请检查网络连接（或代理设置）后重试");
const QString kCertificateRefused =
    QStringLiteral("银行服务器的安全证书未通过验证，为保护您的信息，连接已中止");
const QString kNotSecure = QStringLiteral("无法与银行服务器建立安全连接，请稍后重试");
const QString kSendFailed = QStringLiteral("与银行服务器的通信失败，请稍后重试");
const QString kNotOnServer = QStringLiteral("银行服务器上没有找到银行信息文件");
const QString kBrokenOff = QStringLiteral("下载银行信息文件时连接中断，请稍后重试");
const QString kWriteFailed = QStringLiteral("保存下载的银行信息文件失败，请检查磁盘空间");
const QString kRedirectRefused = QStringLiteral("银行服务器把下载转到了不安全的地址，已拒绝");

// Why no secure connection to the server came about.
QString ConnectionMessage(CURLcode rc) {
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return kCannotReach;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return kCertificateRefused;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_USE_SSL_FAILED:
        return kNotSecure;
    default:
        return kSendFailed;
    }
}

// Why a response was no archive.
QString ResponseMessage(long status) {
    if (status == 404 || status == 410)
        return kNotOnServer;
    if (status == 200)
        return QStringLiteral("银行服务器没有返回完整的银行信息文件，请稍后重试");
    return QStringLiteral("银行服务器暂时无法提供银行信息文件（状态码%1），请稍后重试").arg(status);
}

using Clock = std::chrono::steady_clock;

// The state of one transfer, shared with libcurl's callbacks.
struct Transfer {
    CURL* curl = nullptr;
    CancelGate* gate = nullptr;
    QObject* target = nullptr;
    QString tmpPath;
    std::FILE* file = nullptr;
    bool started = false;     // the response was accepted and the temporary file opened
    bool cancelled = false;   // a cancel was confirmed
    bool badResponse = false; // status other than 200, or no (or a zero) length
    bool fileFailed = false;  // the temporary file could not be opened
    bool writeFailed = false; // the temporary file could not be written
    bool timedOut = false;    // no bytes for longer than the read time-out
    quint64 received = 0;
    quint64 length = 0;
    int lastPercent = 0;
    std::chrono::milliseconds readTimeout{30000};
    bool connected = false;
    curl_off_t lastSeen = -1;
    Clock::time_point lastActivity = Clock::now();
};

bool PassGate(Transfer& t) {
    if (!t.gate)
        return true;
    bool waited = false;
    if (!t.gate->Pass(&waited))
        return false;
    if (waited)
        t.lastActivity = Clock::now(); // the clerk's question is no silence of the server
    return true;
}

size_t OnWrite(char* data, size_t size, size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    const size_t n = size * count;
    if (!PassGate(t)) {
        t.cancelled = true;
        return 0;
    }
    if (!t.started) {
        long status = 0;
        curl_off_t length = -1;
        curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (status != 200 || length <= 0) {
            t.badResponse = true;
            return 0;
        }
        t.length = static_cast<quint64>(length);
        t.file = std::fopen(QFile::encodeName(t.tmpPath).constData(), "wb");
        if (!t.file) {
            t.fileFailed = true;
            return 0;
        }
        t.started = true;
    }
    if (n > 0 && std::fwrite(data, 1, n, t.file) != n) {
        t.writeFailed = true;
        return 0;
    }
    t.received += n;
    t.lastActivity = Clock::now();
    const int percent = static_cast<int>(t.received * 100 / t.length);
    if (percent != t.lastPercent) {
        t.lastPercent = percent;
        if (percent <= 100)
            PostMessage(t.target, WM_UPDATE_PROGRESS, 0, percent);
    }
    return n;
}

int OnProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto& t = *static_cast<Transfer*>(self);
    if (!PassGate(t)) {
        t.cancelled = true;
        return 1;
    }
    const Clock::time_point now = Clock::now();
    if (!t.connected) {
        // Until the secure connection stands, libcurl's connect time-out applies.
        curl_off_t handshake = 0;
        curl_easy_getinfo(t.curl, CURLINFO_APPCONNECT_TIME_T, &handshake);
        if (handshake == 0)
            return 0;
        t.connected = true;
        t.lastActivity = now;
    }
    const curl_off_t seen = downloaded + uploaded;
    if (seen != t.lastSeen) {
        t.lastSeen = seen;
        t.lastActivity = now;
    } else if (now - t.lastActivity > t.readTimeout) {
        t.timedOut = true;
        return 1;
    }
    return 0;
}

BankFileDownloader::Result Failure(BankFileDownloader::Step step, int code,
                                   const QString& message = QString()) {
    return BankFileDownloader::Result{step, code, message};
}

} // namespace

DownloadEndpoint BankDownloadEndpoint() {
    DownloadEndpoint endpoint;
    endpoint.host = qEnvironmentVariable(kDownloadHostVariable).trimmed();
    if (endpoint.host.isEmpty())
        endpoint.host = QString::fromLatin1(kDownloadHostDefault);
    return endpoint;
}

BankFileDownloader::BankFileDownloader(DownloadEndpoint endpoint, QObject* progressTarget,
                                       CancelGate* gate)
    : endpoint_(std::move(endpoint)), target_(progressTarget), gate_(gate) {}

BankFileDownloader::~BankFileDownloader() {
    CloseAll();
}

int BankFileDownloader::Open() {
    static std::once_flag once;
    static CURLcode global = CURLE_OK;
    std::call_once(once, [] { global = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (global != CURLE_OK)
        return -2;
    CloseAll();
    curl_ = curl_easy_init();
    return curl_ ? 0 : -2;
}

void BankFileDownloader::CloseAll() {
    if (curl_) {
        curl_easy_cleanup(curl_);
        curl_ = nullptr;
    }
}

BankFileDownloader::Result BankFileDownloader::Download(const char* path) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(endpoint_.host, QUrl::StrictMode);
    url.setPort(endpoint_.port);
    url.setPath(QString::fromLatin1(path));
    if (!curl_ || endpoint_.host.isEmpty() || !url.isValid() || url.host().isEmpty()) {
        CloseAll();
        return Failure(Step::Send, -4, kNoConnection);
    }
    const QByteArray urlText = url.toEncoded();
    const QByteArray caFile = QFile::encodeName(endpoint_.caFile);

    Transfer t;
    t.curl = curl_;
    t.gate = gate_;
    t.target = target_;
    t.tmpPath = ProgramFile(QStringLiteral("etransfer.tmp"));
    t.readTimeout = std::chrono::milliseconds(endpoint_.readTimeoutMs);

    CURL* c = curl_;
    curl_easy_setopt(c, CURLOPT_URL, urlText.constData());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "KVQB");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(endpoint_.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    long requestSize = 0;
    curl_off_t length = -1;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(c, CURLINFO_REQUEST_SIZE, &requestSize);
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    CloseAll();

    if (t.file && std::fclose(t.file) != 0)
        t.writeFailed = true;
    t.file = nullptr;

    if (rc == CURLE_OK && t.started && !t.writeFailed) {
        if (gate_ && !gate_->Close()) {
            QFile::remove(t.tmpPath);
            return Failure(Step::Download, -2);
        }
        // rename() replaces the old archive in one step.
        const QString zipPath = ProgramFile(QStringLiteral("etransfer.zip"));
        if (std::rename(QFile::encodeName(t.tmpPath).constData(),
                        QFile::encodeName(zipPath).constData()) != 0) {
            QFile::remove(t.tmpPath);
            return Failure(Step::Download, -1, kFileFailed);
        }
        return Result{};
    }
    if (t.started)
        QFile::remove(t.tmpPath);

    if (t.cancelled)
        return Failure(Step::Download, -2);
    if (t.fileFailed)
        return Failure(Step::Download, -1, kFileFailed);
    if (t.writeFailed)
        return Failure(Step::Download, -5, kWriteFailed);
    if (t.badResponse || rc == CURLE_OK) // bad status, or no or an empty body
        return Failure(Step::Download, -4, ResponseMessage(status));
    const bool timedOut = t.timedOut || rc == CURLE_OPERATION_TIMEDOUT;
    if (status != 0) {
        // A response arrived: a refused redirect counts as a bad status, anything else broke
        // the body off.
        if (rc == CURLE_UNSUPPORTED_PROTOCOL || rc == CURLE_TOO_MANY_REDIRECTS)
            return Failure(Step::Download, -4, kRedirectRefused);
        return Failure(Step::Download, -5, timedOut ? kTimedOut : kBrokenOff);
    }
    const QString message = timedOut ? kTimedOut : ConnectionMessage(rc);
    if (requestSize > 0)
        return Failure(Step::Receive, -6, message);
    return Failure(Step::Send, -6, message);
}

} // namespace vlt
