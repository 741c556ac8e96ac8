#include "bankdir/BankFileDownloader.h"

#include "bankdir/CancelGate.h"
#include "bankdir/UpdateMessages.h"
#include "framework/FileUtil.h"
#include "framework/ProgramDirectory.h"

#include <QFile>
#include <QUrl>
#include <chrono>
#include <cstdio>
#include <curl/curl.h>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace vlt {

namespace {

const QString kNoConnection = QStringLiteral("网络连接失败，请检查网络");
const QString kTimedOut = QStringLiteral("连接超时，请检查网络或重连");
const QString kSendFailed = QStringLiteral("(FirstRequest)WinHttpSendRequest failed");
const QString kFileFailed = QStringLiteral("打开文件失败，请检查系统权限");
const QString kTooLarge = QStringLiteral("下载的银行信息压缩包超过了%1MB的上限，已停止下载。")
                              .arg(kMaxArchiveBytes / (1024 * 1024));

constexpr int kMaxRedirects = 5;

using Clock = std::chrono::steady_clock;

// The state of one transfer, shared with libcurl's callbacks.
struct Transfer {
    CURL* curl = nullptr;
    CancelGate* gate = nullptr;
    QObject* target = nullptr;
    QString tmpPath;
    std::FILE* file = nullptr;
    bool started = false;      // the response was accepted and the temporary file opened
    bool cancelled = false;    // a cancel was confirmed
    bool badResponse = false;  // status other than 200, or no (or a zero) length
    bool fileFailed = false;   // the temporary file could not be opened
    bool writeFailed = false;  // the temporary file could not be written
    bool timedOut = false;     // no bytes for longer than the read time-out
    bool tooLarge = false;     // the body is announced or grew above kMaxArchiveBytes
    bool redirected = false;   // the response is a redirect: its body is passed over
    bool pastDeadline = false; // the whole download took too long
    quint64 received = 0;
    quint64 length = 0;
    int lastPercent = 0;
    std::chrono::milliseconds readTimeout{30000};
    bool connected = false;
    curl_off_t lastSeen = -1;
    Clock::time_point lastActivity = Clock::now();
    Clock::time_point* deadline = nullptr; // shared by the requests of one download
};

bool PassGate(Transfer& t) {
    if (!t.gate)
        return true;
    bool waited = false;
    const Clock::time_point before = Clock::now();
    if (!t.gate->Pass(&waited))
        return false;
    if (waited) {
        // The clerk's question is no silence of the server, and no time of the download.
        const Clock::time_point after = Clock::now();
        t.lastActivity = after;
        *t.deadline += after - before;
    }
    return true;
}

bool PastDeadline(Transfer& t) {
    if (Clock::now() <= *t.deadline)
        return false;
    t.pastDeadline = true;
    return true;
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Opens the temporary file afresh: whatever stood at its name (an old one, a link) is removed,
// never followed, and the new file is created by us alone.
std::FILE* OpenTemporary(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    ::unlink(name.constData());
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file)
        ::close(fd);
    return file;
}

size_t OnWrite(char* data, size_t size, size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    const size_t n = size * count;
    if (!PassGate(t)) {
        t.cancelled = true;
        return 0;
    }
    if (PastDeadline(t))
        return 0;
    if (t.redirected)
        return n;
    if (!t.started) {
        long status = 0;
        curl_off_t length = -1;
        curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (IsRedirect(status)) {
            t.redirected = true; // where it points is judged once the response is complete
            return n;
        }
        if (status != 200 || length <= 0) {
            t.badResponse = true;
            return 0;
        }
        // The announced length is judged before a byte is kept.
        if (length > kMaxArchiveBytes) {
            t.tooLarge = true;
            return 0;
        }
        t.length = static_cast<quint64>(length);
        t.file = OpenTemporary(t.tmpPath);
        if (!t.file) {
            t.fileFailed = true;
            return 0;
        }
        t.started = true;
    }
    if (t.received + n > static_cast<quint64>(kMaxArchiveBytes)) {
        t.tooLarge = true;
        return 0;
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
    if (PastDeadline(t))
        return 1;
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
    endpoint.host = QString::fromLatin1(kDownloadHost);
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
    const QByteArray caFile = QFile::encodeName(endpoint_.caFile);
    const QString tmpPath = ProgramFile(QStringLiteral("etransfer.tmp"));
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(endpoint_.totalTimeoutMs);

    CURL* c = curl_;
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    // Redirects are followed below, one by one, once it is clear where they point.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "KVQB");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(endpoint_.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxArchiveBytes));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

    for (int redirects = 0;; ++redirects) {
        const QByteArray urlText = url.toEncoded();
        Transfer t;
        t.curl = curl_;
        t.gate = gate_;
        t.target = target_;
        t.tmpPath = tmpPath;
        t.readTimeout = std::chrono::milliseconds(endpoint_.readTimeoutMs);
        t.deadline = &deadline;
        curl_easy_setopt(c, CURLOPT_URL, urlText.constData());
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);

        const CURLcode rc = curl_easy_perform(c);
        long status = 0;
        long requestSize = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(c, CURLINFO_REQUEST_SIZE, &requestSize);

        if (t.file) {
            // The archive is unpacked straight after: its bytes are on disk before its name is.
            if (std::fflush(t.file) != 0 || ::fsync(::fileno(t.file)) != 0)
                t.writeFailed = true;
            if (std::fclose(t.file) != 0)
                t.writeFailed = true;
            t.file = nullptr;
        }

        if (rc == CURLE_OK && IsRedirect(status) && !t.cancelled) {
            char* location = nullptr;
            curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
            const QUrl next =
                location ? QUrl(QString::fromUtf8(location), QUrl::StrictMode) : QUrl();
            // Only to the same server: a redirect elsewhere would hand the bank directory to
            // whoever it names.
            if (!next.isValid() || next.scheme() != QLatin1String("https") ||
                next.host().compare(url.host(), Qt::CaseInsensitive) != 0 ||
                next.port(443) != url.port(443)) {
                CloseAll();
                const QString where = next.adjusted(QUrl::RemovePath | QUrl::RemoveQuery |
                                                    QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                                          .toDisplayString();
                return Failure(Step::Download, -4,
                               QStringLiteral("银行服务器把下载转到了其他地址“%1”，"
                                              "为安全起见已停止下载。")
                                   .arg(where));
            }
            if (redirects >= kMaxRedirects) {
                CloseAll();
                return Failure(Step::Download, -4);
            }
            url = next;
            continue;
        }
        CloseAll();

        if (rc == CURLE_OK && t.started && !t.writeFailed) {
            if (gate_ && !gate_->Close()) {
                QFile::remove(t.tmpPath);
                return Failure(Step::Download, -2);
            }
            // The rename replaces the old archive in one step.
            if (!RenameDurably(t.tmpPath, ProgramFile(QStringLiteral("etransfer.zip")))) {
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
        if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
            return Failure(Step::Download, -4, kTooLarge);
        if (t.writeFailed)
            return Failure(Step::Download, -5);
        if (t.badResponse || rc == CURLE_OK)
            return Failure(Step::Download, -4); // bad status, or no or an empty body
        const bool timedOut = t.timedOut || t.pastDeadline || rc == CURLE_OPERATION_TIMEDOUT;
        if (status != 0) {
            // A response arrived: the body broke off, or the whole download took too long.
            if (t.pastDeadline)
                return Failure(Step::Download, -5, kTimedOut);
            return Failure(Step::Download, -5);
        }
        const QString message = timedOut ? kTimedOut : kSendFailed;
        if (requestSize > 0)
            return Failure(Step::Receive, -6, message);
        return Failure(Step::Send, -6, message);
    }
}

} // namespace vlt
