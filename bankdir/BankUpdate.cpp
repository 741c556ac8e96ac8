#include "bankdir/BankUpdate.h"
#include "bankdir/BankUpdateSeams.h"

#include "bankdir/UpdateMessages.h"
#include "bankdir/VeltraneDoc.h"
#include "framework/FileUtil.h"
#include "framework/ProgramDirectory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <minizip/unzip.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace vlt {

namespace detail {
int (*openStagingMark)(const char*, int, mode_t) = [](const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
};
} // namespace detail

namespace {

const QString kUnchanged = QStringLiteral("银行信息未作改动。");

// The staging folders of the updates running in this process. A folder is made and entered
// under the lock, so that a clean-up never sees it made but not yet entered.
std::mutex stagingMutex;
std::set<QString> stagingInUse;

// The file an update writes first into each staging folder it makes: a folder of the staging
// name without it is not an update's, whatever it holds.
const QString kStagingMark = QStringLiteral(".etransfer-staging");

// Closes what minizip opened on every path out.
class ZipGuard {
public:
    explicit ZipGuard(unzFile zip) : zip_(zip) {}
    ~ZipGuard() {
        if (entryOpen_)
            unzCloseCurrentFile(zip_);
        if (zip_)
            unzClose(zip_);
    }
    ZipGuard(const ZipGuard&) = delete;
    ZipGuard& operator=(const ZipGuard&) = delete;
    void EntryOpened() { entryOpen_ = true; }
    // Closes the entry and gives minizip's verdict on it (UNZ_CRCERROR for a bad CRC).
    int CloseEntry() {
        entryOpen_ = false;
        return unzCloseCurrentFile(zip_);
    }

private:
    unzFile zip_;
    bool entryOpen_ = false;
};

class FdGuard {
public:
    explicit FdGuard(int fd) : fd_(fd) {}
    ~FdGuard() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int get() const { return fd_; }
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// True for a name that would leave the folder it is unpacked into.
bool LeavesFolder(const QByteArray& name) {
    if (name.isEmpty())
        return false;
    if (name[0] == '/' || name[0] == '\\')
        return true;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return true;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            if (i - start == 2 && name[start] == '.' && name[start + 1] == '.')
                return true;
            start = i + 1;
        }
    }
    return false;
}

QString StagedPath(const QString& folder, const QByteArray& name) {
    return folder + QLatin1Char('/') + QString::fromLatin1(name);
}

bool IsBankFileName(const QByteArray& name) {
    for (int i = 0; i < CVeltraneDoc::kBankTableCount; ++i) {
        if (name == CVeltraneDoc::BankFileName(i))
            return true;
    }
    return false;
}

// Gives the file the entry's date and time (local time) as its access and write times.
void SetEntryTime(int fd, const tm_unz& date) {
    QDateTime stamp(QDate(static_cast<int>(date.tm_year), static_cast<int>(date.tm_mon) + 1,
                          static_cast<int>(date.tm_mday)),
                    QTime(static_cast<int>(date.tm_hour), static_cast<int>(date.tm_min),
                          static_cast<int>(date.tm_sec)));
    if (!stamp.isValid())
        return;
    timespec times[2];
    times[0].tv_sec = static_cast<time_t>(stamp.toSecsSinceEpoch());
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ::futimens(fd, times);
}

} // namespace

void UpdateContext::AddMessage(const QString& text) {
    std::lock_guard lock(mutex_);
    messages_.append(text);
}

QStringList UpdateContext::TakeMessages() {
    std::lock_guard lock(mutex_);
    QStringList taken;
    taken.swap(messages_);
    return taken;
}

bool ExtractZip(const QString& archive, const QString& targetDir, QString* message,
                qint64 maxBytes) {
    const QString archiveName = QFileInfo(archive).fileName();
    auto fail = [&](const QString& why) {
        if (message)
            *message = why;
        return false;
    };
    const QString damaged = QStringLiteral("银行信息压缩包“%1”已损坏，无法解压。").arg(archiveName);

    unzFile zip = unzOpen64(QFile::encodeName(archive).constData());
    if (!zip)
        return fail(QStringLiteral("无法打开银行信息压缩包“%1”。").arg(archiveName));
    ZipGuard guard(zip);
    if (!QDir().mkpath(targetDir))
        return fail(QStringLiteral("无法建立文件夹“%1”。").arg(targetDir));

    int rc = unzGoToFirstFile(zip);
    if (rc == UNZ_END_OF_LIST_OF_FILE)
        return true;
    if (rc != UNZ_OK)
        return fail(damaged);
    qint64 total = 0;
    std::vector<char> buffer(4096);
    for (;;) {
        unz_file_info64 info{};
        char name[256];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            return fail(damaged);
        // A longer name is none of the bank files: it is passed over unread.
        if (info.size_filename < sizeof name) {
            const QByteArray entry(name, static_cast<qsizetype>(info.size_filename));
            if (LeavesFolder(entry))
                return fail(QStringLiteral("银行信息压缩包“%1”中的文件名“%2”指向程序目录以外。")
                                .arg(archiveName, QString::fromUtf8(entry)));
            if (IsBankFileName(entry)) {
                if (unzOpenCurrentFile(zip) != UNZ_OK)
                    return fail(damaged);
                guard.EntryOpened();
                const QString path = StagedPath(targetDir, entry);
                // A fresh file of our own: never through a link standing at the name.
                FdGuard fd(::open(QFile::encodeName(path).constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
                if (fd.get() < 0)
                    return fail(QStringLiteral("无法写入银行信息文件“%1”。").arg(entry));
                quint64 written = 0;
                uLong crc = crc32(0L, Z_NULL, 0);
                for (;;) {
                    int n = unzReadCurrentFile(zip, buffer.data(),
                                               static_cast<unsigned>(buffer.size()));
                    if (n < 0)
                        return fail(damaged);
                    if (n == 0)
                        break;
                    total += n;
                    if (total > maxBytes)
                        return fail(
                            QStringLiteral("银行信息压缩包“%1”解压后过大。").arg(archiveName));
                    if (!WriteAll(fd.get(), buffer.data(), n))
                        return fail(QStringLiteral("无法写入银行信息文件“%1”。").arg(entry));
                    written += static_cast<quint64>(n);
                    crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()),
                                static_cast<uInt>(n));
                }
                // minizip checks the CRC only when every announced byte was read: an entry
                // whose data ends early would pass. Both are checked here, on what was written.
                if (written != info.uncompressed_size || crc != info.crc)
                    return fail(damaged);
                if (guard.CloseEntry() != UNZ_OK)
                    return fail(damaged);
                SetEntryTime(fd.get(), info.tmu_date);
                // The file replaces a bank file once the directory is updated: its bytes are to
                // be on disk before its new name is.
                if (::fsync(fd.get()) != 0 || !fd.Close())
                    return fail(QStringLiteral("无法写入银行信息文件“%1”。").arg(entry));
            }
        }
        rc = unzGoToNextFile(zip);
        if (rc == UNZ_END_OF_LIST_OF_FILE)
            break;
        if (rc != UNZ_OK)
            return fail(damaged);
    }
    return true;
}

UpdateStagingFolder::UpdateStagingFolder() {
    const std::lock_guard lock(stagingMutex);
    dir_.emplace(ProgramDirectory() + QStringLiteral("etransfer-XXXXXX"));
    if (!dir_->isValid())
        return;
    // Marked before anything else goes in; a folder that cannot be marked is not used.
    const int fd =
        detail::openStagingMark(QFile::encodeName(dir_->filePath(kStagingMark)).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::close(fd) != 0) {
        dir_.reset();
        return;
    }
    stagingInUse.insert(QFileInfo(dir_->path()).fileName());
}

UpdateStagingFolder::~UpdateStagingFolder() {
    if (!IsValid())
        return;
    const QString name = QFileInfo(dir_->path()).fileName();
    dir_.reset();
    const std::lock_guard lock(stagingMutex);
    stagingInUse.erase(name);
}

int RemoveStaleStagingFolders() {
    static const QRegularExpression kStagingName(QStringLiteral("^etransfer-[A-Za-z0-9]{6}$"));
    const std::lock_guard lock(stagingMutex);
    const QDir folder(ProgramDirectory());
    int removed = 0;
    // Links are not listed, so neither they nor what they point at are touched.
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Dirs | QDir::NoSymLinks |
                                                       QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString name = entry.fileName();
        if (!kStagingName.match(name).hasMatch() || stagingInUse.count(name))
            continue;
        struct stat mark {};
        if (::lstat(
                QFile::encodeName(entry.filePath() + QLatin1Char('/') + kStagingMark).constData(),
                &mark) != 0 ||
            !S_ISREG(mark.st_mode))
            continue;
        if (QDir(entry.filePath()).removeRecursively())
            ++removed;
        else
            qWarning("cannot remove the staging folder %s", qUtf8Printable(name));
    }
    return removed;
}

int UnpackAndImportBankFiles(CVeltraneDoc& doc, QString* message) {
    auto fail = [&](const QString& why) {
        if (message)
            *message = why;
        return -1;
    };
    // Unpacked beside the archive first, so that nothing is replaced before everything read.
    UpdateStagingFolder staging;
    if (!staging.IsValid())
        return fail(QStringLiteral("无法在程序目录中解压银行信息文件。") + kUnchanged);
    QString why;
    const QString archive = ProgramFile(QStringLiteral("etransfer.zip"));
    if (!ExtractZip(archive, staging.Path(), &why))
        return fail(why + QLatin1Char('\n') + kUnchanged);
    CVeltraneDoc::BankFileSet paths;
    QStringList missing;
    for (int i = 0; i < CVeltraneDoc::kBankTableCount; ++i) {
        paths[i] = StagedPath(staging.Path(), CVeltraneDoc::BankFileName(i));
        if (!QFileInfo::exists(paths[i]))
            missing << QString::fromLatin1(CVeltraneDoc::BankFileName(i));
    }
    if (!missing.isEmpty())
        return fail(QStringLiteral("银行信息压缩包“%1”中缺少银行信息文件“%2”。")
                        .arg(QFileInfo(archive).fileName(), missing.join(QStringLiteral("”、“"))) +
                    QLatin1Char('\n') + kUnchanged);
    if (!doc.ReplaceBankTables(paths, &why))
        return fail(why);
    // The directory is updated; the files beside the program follow it. The rename replaces
    // whatever stands at a name (a link included) without writing through it.
    QStringList notSaved;
    for (const QString& staged : paths) {
        const QString name = QFileInfo(staged).fileName();
        QString error;
        if (!RenameDurably(staged, ProgramFile(name), &error))
            notSaved << QStringLiteral("“%1”（%2）").arg(name, error);
    }
    if (!notSaved.isEmpty() && message)
        *message = QStringLiteral("银行信息已更新，但银行信息文件%1未能保存到程序所在的文件夹。")
                       .arg(notSaved.join(QStringLiteral("、")));
    return 0;
}

int RunBankUpdate(UpdateContext& context) {
    // A killed update leaves its staging folder of some 10 MB behind; the next one takes it away.
    RemoveStaleStagingFolders();
    BankFileDownloader downloader(context.endpoint, context.target, &context.gate);
    int result = -1;
    if (downloader.Open() == 0) {
        BankFileDownloader::Result download = downloader.Download(kBankArchivePath);
        downloader.CloseAll();
        if (!download.message.isEmpty())
            context.AddMessage(download.message);
        switch (download.step) {
        case BankFileDownloader::Step::None: {
            PostMessage(context.target, WM_UPDATE_PROGRESS, kDownloadComplete, 100);
            QString why;
            result = context.doc ? UnpackAndImportBankFiles(*context.doc, &why) : -1;
            if (!why.isEmpty())
                context.AddMessage(why);
            break;
        }
        case BankFileDownloader::Step::Send:
            result = -2;
            break;
        case BankFileDownloader::Step::Receive:
            result = -3;
            break;
        case BankFileDownloader::Step::Download:
            result = -4;
            break;
        }
    }
    PostMessage(context.target, WM_UPDATE_DONE, 0, result);
    return result;
}

int UpdateThreadEntry(UpdateContext* context) {
    try {
        RunBankUpdate(*context);
    } catch (...) {
        // Out of memory or the like: the update did not complete.
        PostMessage(context->target, WM_UPDATE_DONE, 0, -1);
    }
    return 0;
}

} // namespace vlt
