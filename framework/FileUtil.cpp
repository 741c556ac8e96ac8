#include "framework/FileUtil.h"
#include "framework/FileUtilSeams.h"
#include "framework/ProgramDirectory.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace vlt {

namespace detail {
SaveCalls saveCalls = {::fsync, ::close, ::fsync, true};
} // namespace detail

namespace {

// The file a save writes to in the end: a link's own target, as a save writes through a link.
QString FinalTarget(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

bool Fail(QString* error, int why) {
    if (error)
        *error = qt_error_string(why);
    return false;
}

// Syncs the file's data: 0 when it is on the disk, or when the file system cannot sync a file
// (it keeps what was written all the same); otherwise why it failed.
int SyncFileData(int fd) {
    int rc;
    do {
        rc = detail::saveCalls.syncFile(fd);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0 || errno == EINVAL || errno == ENOTSUP || errno == ENOSYS)
        return 0;
    return errno;
}

bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Removes what saves of `target` that died before their rename left beside it, when it lies in
// the program folder: regular files named exactly as it is, a dot and six letters or digits.
// Nothing else goes: no link, no folder, no other name.
void RemoveStaleStagedCopies(const QString& target) {
    const QString folder = FolderOf(target);
    if (QFileInfo(folder).canonicalFilePath() != QFileInfo(ProgramDirectory()).canonicalFilePath())
        return;
    const QByteArray prefix = QFile::encodeName(QFileInfo(target).fileName()) + '.';
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix) ||
            !std::all_of(name.begin() + prefix.size(), name.end(), IsLetterOrDigit))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// The name under which a descriptor's file can be linked into a folder.
QByteArray DescriptorPath(int fd) {
    return "/proc/self/fd/" + QByteArray::number(fd);
}

} // namespace

namespace detail {

// A new file written beside its target and renamed over it once every byte is on the disk.
// It is staged without a name where the file system allows it, so that a save that dies leaves
// nothing behind, and is linked in only at the commit; elsewhere it is a named sibling
// "<name>.XXXXXX". Each write goes straight to the descriptor, and its short write, the sync
// and the close are each checked: a file that did not reach the disk whole is removed and the
// target stays as it was. A staged file dropped without Commit() is removed. A write may hand
// its bytes to the disk at once, so that the sync at the commit has only the rest to wait for.
class StagedFile {
public:
    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile() { Discard(); }

    // A new file holds what the folder's default gives (the umask); a replaced file keeps its
    // permissions; an owner-only file is narrowed before anything is written to it. A file this
    // user may not write is refused, as opening it for writing would refuse it: the rename
    // needs only the folder's write right.
    bool Open(const QString& path, bool ownerOnly, QString* error) {
        target_ = FinalTarget(path);
        const QByteArray target = QFile::encodeName(target_);
        struct stat old {};
        replaces_ = ::stat(target.constData(), &old) == 0;
        if (replaces_ && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
            return Fail(error, errno);
        const mode_t mode = (ownerOnly || replaces_) ? 0600 : 0666;
        if (!OpenUnnamed(mode)) {
            RemoveStaleStagedCopies(target_);
            int why = 0;
            temp_ = OnFreshName(&why, [&](const char* name) {
                fd_ = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
                return fd_ >= 0;
            });
            if (temp_.isEmpty())
                return Fail(error, why);
        }
        if (replaces_ && !ownerOnly && ::fchmod(fd_, old.st_mode & 07777) != 0)
            return Fail(error, errno);
        return true;
    }

    bool Write(const char* data, qsizetype length, QString* error) {
        errno = 0;
        if (WriteAll(fd_, data, length))
            return true;
        // A write that took nothing without an error means the disk is full.
        return Fail(error, errno ? errno : ENOSPC);
    }

    int Descriptor() const { return fd_; }

    // Syncs the file, gives an unnamed one its name, closes it, renames it over the target and
    // syncs the folder.
    bool Commit(QString* error) {
        if (const int why = SyncFileData(fd_))
            return Fail(error, why);
        if (temp_.isEmpty() && !LinkIn(error))
            return false;
        const int rc = detail::saveCalls.closeFile(std::exchange(fd_, -1));
        if (rc != 0 && errno != EINTR)
            return Fail(error, errno);
        if (temp_ == target_) {
            // Linked in at the target's own name: there was nothing to replace.
            temp_.clear();
            SyncFolder(FolderOf(target_));
            return true;
        }
        if (!RenameDurably(temp_, target_, error))
            return false;
        temp_.clear();
        return true;
    }

private:
    // An unnamed file in the target's folder. False where the file system has none, or where
    // it could not be linked in (no /proc).
    bool OpenUnnamed(mode_t mode) {
        if (!detail::saveCalls.unnamedStaging)
            return false;
        fd_ = ::open(QFile::encodeName(FolderOf(target_)).constData(),
                     O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ < 0)
            return false;
        if (::access(DescriptorPath(fd_).constData(), F_OK) == 0)
            return true;
        ::close(std::exchange(fd_, -1));
        return false;
    }

    // Gives the unnamed file a name: the target's own when there is no file there, else a fresh
    // one beside it that the rename puts in the target's place.
    bool LinkIn(QString* error) {
        const QByteArray from = DescriptorPath(fd_);
        auto link = [&](const char* name) {
            return ::linkat(AT_FDCWD, from.constData(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0;
        };
        if (!replaces_) {
            if (link(QFile::encodeName(target_).constData())) {
                temp_ = target_;
                return true;
            }
            if (errno != EEXIST)
                return Fail(error, errno);
        }
        int why = 0;
        temp_ = OnFreshName(&why, link);
        return !temp_.isEmpty() || Fail(error, why);
    }

    // Tries `make` on fresh names "<target>.XXXXXX" until one is not taken yet. The name made,
    // or an empty one with *why saying why none was.
    template <class Make> QString OnFreshName(int* why, Make make) const {
        static const char kLetters[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            QString name = target_ + QLatin1Char('.');
            for (int i = 0; i < 6; ++i)
                name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]);
            if (make(QFile::encodeName(name).constData()))
                return name;
            if (errno != EEXIST) {
                *why = errno;
                return {};
            }
        }
        *why = EEXIST;
        return {};
    }

    void Discard() {
        if (fd_ >= 0)
            ::close(std::exchange(fd_, -1));
        if (!temp_.isEmpty())
            ::unlink(QFile::encodeName(std::exchange(temp_, {})).constData());
    }

    QString target_;
    bool replaces_ = false;
    QString temp_; // the name the staged file has, once it has one
    int fd_ = -1;
};

// Syncs a file's data in a thread of its own each time it is asked to, while its writer goes
// on: the writer's own sync at the commit then has only the last bytes to wait for.
class BackgroundSync {
public:
    explicit BackgroundSync(int fd) : fd_(fd), thread_([this] { Run(); }) {}
    ~BackgroundSync() { Finish(); }
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    void Ask() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            asked_ = true;
        }
        wake_.notify_one();
    }
    // Waits for the syncs asked for and ends the thread. False when one failed.
    bool Finish() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable())
            thread_.join();
        return !failed_;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return asked_ || stop_; });
            if (!asked_)
                return;
            asked_ = false;
            lock.unlock();
            const bool failed = SyncFileData(fd_) != 0;
            lock.lock();
            failed_ = failed_ || failed;
        }
    }

    const int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool asked_ = false;
    bool stop_ = false;
    bool failed_ = false;
    std::thread thread_; // last: it starts once the rest is set
};

} // namespace detail

namespace {

using detail::BackgroundSync;
using detail::StagedFile;

bool WriteAtomic(const QString& path, const QByteArray& data, bool ownerOnly, QString* error) {
    StagedFile file;
    return file.Open(path, ownerOnly, error) && file.Write(data.constData(), data.size(), error) &&
           file.Commit(error);
}

} // namespace

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error) {
    return WriteAtomic(path, data, false, error);
}

StagedFileWriter::StagedFileWriter() = default;

StagedFileWriter::~StagedFileWriter() {
    sync_.reset(); // before the file it syncs is closed
}

bool StagedFileWriter::Open(const QString& path, QString* error) {
    sync_.reset();
    unsynced_ = 0;
    file_ = std::make_unique<StagedFile>();
    if (file_->Open(path, false, error))
        return true;
    file_.reset();
    return false;
}

bool StagedFileWriter::Write(QByteArrayView data, QString* error) {
    if (!file_ || !file_->Write(data.data(), data.size(), error)) {
        sync_.reset();
        file_.reset();
        return false;
    }
    unsynced_ += data.size();
    if (unsynced_ >= kSyncBytes) {
        if (!sync_)
            sync_ = std::make_unique<BackgroundSync>(file_->Descriptor());
        sync_->Ask();
        unsynced_ = 0;
    }
    return true;
}

bool StagedFileWriter::Commit(QString* error) {
    const std::unique_ptr<StagedFile> file = std::move(file_);
    const std::unique_ptr<BackgroundSync> sync = std::move(sync_);
    if (sync && !sync->Finish() && file)
        return Fail(error, EIO);
    return file && file->Commit(error);
}

bool WritePrivateFileAtomic(const QString& path, const QByteArray& data, QString* error) {
    return WriteAtomic(path, data, true, error);
}

bool CopyFileAtomic(const QString& source, const QString& path, QString* error) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    StagedFile out;
    if (!out.Open(path, false, error))
        return false;
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(chunk.data(), chunk.size());
        if (n < 0) {
            if (error)
                *error = in.errorString();
            return false;
        }
        if (n == 0)
            break;
        if (!out.Write(chunk.constData(), n, error))
            return false;
    }
    return out.Commit(error);
}

bool OpenRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* error) {
    // Opened without waiting, so that a pipe with no writer does not hold the open.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Fail(error, errno);
    struct stat st {};
    const int why = ::fstat(fd, &st) != 0 ? errno : 0;
    if (why != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error)
            *error = why ? qt_error_string(why) : QStringLiteral("not a regular file");
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool ReadWholeFile(const QString& path, QByteArray& data, qint64 maxBytes, QString* error) {
    QFile file;
    if (!OpenRegularFile(file, path, QIODevice::ReadOnly, error))
        return false;
    if (file.size() > maxBytes) {
        if (error)
            *error = QStringLiteral("file too large");
        return false;
    }
    data = file.read(maxBytes + 1);
    if (data.size() > maxBytes) {
        if (error)
            *error = QStringLiteral("file too large");
        return false;
    }
    return true;
}

bool WriteAll(int fd, const char* data, qsizetype length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(length));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= n;
    }
    return true;
}

QString FolderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

bool SyncFolder(const QString& folder, QString* error) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = qt_error_string(errno);
        return false;
    }
    int rc;
    do {
        rc = detail::saveCalls.syncFolder(fd);
    } while (rc != 0 && errno == EINTR);
    const int why = errno;
    ::close(fd);
    if (rc == 0 || why == EINVAL || why == EROFS || why == ENOTSUP)
        return true;
    if (error)
        *error = qt_error_string(why);
    return false;
}

bool RenameDurably(const QString& from, const QString& to, QString* error) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (error)
            *error = qt_error_string(errno);
        return false;
    }
    // The new file is in place and whole from here on: a folder that cannot be synced leaves
    // the new name to the file system's own time of writing it, and the save has happened.
    SyncFolder(FolderOf(to));
    return true;
}

ProtectedFile::ProtectedFile(const QString& path, qint64 maxBytes) {
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) {
        const int why = errno;
        if (why == ENOENT) {
            status_ = Status::Missing;
            problem_ = QStringLiteral("文件不存在");
        } else if (why == ELOOP) {
            problem_ = QStringLiteral("它是指向别处的链接，不是文件本身");
        } else {
            problem_ = QStringLiteral("无法打开（%1）").arg(qt_error_string(why));
        }
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        problem_ = QStringLiteral("无法读取（%1）").arg(qt_error_string(errno));
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        problem_ = QStringLiteral("它不是普通文件");
        return;
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        problem_ = QStringLiteral("除所有者以外的用户也可以修改它");
        return;
    }
    if (st.st_size > maxBytes) {
        problem_ = QStringLiteral("文件过大");
        return;
    }
    QByteArray data(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
    qsizetype have = 0;
    for (;;) {
        if (have == data.size())
            data.resize(have + 1); // room to see whether it grew since fstat
        const ssize_t n = ::pread(fd_, data.data() + have, static_cast<size_t>(data.size() - have),
                                  static_cast<off_t>(have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            problem_ = QStringLiteral("无法读取（%1）").arg(qt_error_string(errno));
            return;
        }
        if (n == 0)
            break;
        have += n;
        if (have > maxBytes) {
            problem_ = QStringLiteral("文件过大");
            return;
        }
    }
    data.truncate(have);
    data_ = std::move(data);
    problem_.clear();
    status_ = Status::Ok;
}

ProtectedFile::~ProtectedFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

QString ProtectedFile::CheckedFilePath() const {
    return fd_ >= 0 ? QStringLiteral("/proc/self/fd/%1").arg(fd_) : QString();
}

} // namespace vlt
