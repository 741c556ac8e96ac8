#include "framework/FileUtil.h"
#include "framework/FileUtilSeams.h"

#include <QDir>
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
#include <sys/file.h>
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

// What a save stages beside its target is named "<target>" kStagedMark and six letters or
// digits; an export's scratch folder kScratchName and six letters or digits. A clerk's own
// copies ("InsideAccount.txt.backup") never carry the mark, and nothing without it is removed.
constexpr char kStagedMark[] = ".vlt-stage-";
constexpr char kScratchName[] = "vlt-scratch-";
constexpr int kFreshLetters = 6;

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A running save or export holds what it staged by a lock on it, taken before anything else is
// done with it and kept until it is renamed into place or removed; the system lets it go when
// the process dies. 0 once taken (without waiting), else why not: EWOULDBLOCK when another
// holds it, something else where the file system has no locks.
int HoldWithoutWaiting(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

// Keeps in *fd `opened`, a descriptor on what was made at `name` just now, as a running save's
// or export's own, locked. False when it was not opened; false with errno EEXIST, so that a
// fresh name is tried, when a clean-up took it between its making and its lock (the clean-up
// holds the lock, or took the name away already). Where the file system has no locks no
// clean-up can take it either.
bool HoldMade(int opened, const char* name, int* fd) {
    if (opened < 0)
        return false;
    struct stat own {};
    struct stat named {};
    if (HoldWithoutWaiting(opened) != EWOULDBLOCK && ::fstat(opened, &own) == 0 &&
        ::lstat(name, &named) == 0 && SameFile(own, named)) {
        *fd = opened;
        return true;
    }
    ::close(opened);
    errno = EEXIST;
    return false;
}

// Removes everything but folders from the folder open at `fd`.
void EmptyFolder(int fd) {
    const int listed = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Removes from `folder` what earlier saves or exports left there when they died: entries named
// `prefix` and six letters or digits, regular files (or, with `folders`, folders and the files
// in them) that no running save or export holds. Each is taken under its own lock, without
// waiting, and removed only while its name still names what was locked. Nothing else goes: no
// link, no other kind, no other name.
void RemoveUnheld(const QString& folder, const QByteArray& prefix, bool folders) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    const int at = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.size() != prefix.size() + kFreshLetters || !name.startsWith(prefix) ||
            !std::all_of(name.begin() + prefix.size(), name.end(), IsLetterOrDigit))
            continue;
        struct stat seen {};
        if (::fstatat(at, entry->d_name, &seen, AT_SYMLINK_NOFOLLOW) != 0 ||
            !(folders ? S_ISDIR(seen.st_mode) : S_ISREG(seen.st_mode)))
            continue;
        // Opened for writing: a network file system gives the lock only to a writer.
        const int fd = ::openat(at, entry->d_name,
                                (folders ? O_RDONLY | O_DIRECTORY : O_WRONLY | O_NONBLOCK) |
                                    O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat now {};
        if (::fstat(fd, &held) == 0 && SameFile(held, seen) && HoldWithoutWaiting(fd) == 0 &&
            ::fstatat(at, entry->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, held)) {
            if (folders)
                EmptyFolder(fd);
            ::unlinkat(at, entry->d_name, folders ? AT_REMOVEDIR : 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// Removes the staged copies of `target` that saves which died before their rename left beside
// it, wherever it lies.
void RemoveStaleStagedCopies(const QString& target) {
    RemoveUnheld(FolderOf(target), QFile::encodeName(QFileInfo(target).fileName()) + kStagedMark,
                 false);
}

// Tries `make` on fresh names `stem` and six letters or digits until one is not taken yet. The
// name made, or an empty one with *why saying why none was.
template <class Make> QString OnFreshName(const QString& stem, int* why, Make make) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = stem;
        for (int i = 0; i < kFreshLetters; ++i)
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

// The name under which a descriptor's file can be linked into a folder.
QByteArray DescriptorPath(int fd) {
    return "/proc/self/fd/" + QByteArray::number(fd);
}

} // namespace

namespace detail {

// A new file written beside its target and renamed over it once every byte is on the disk.
// It is staged without a name where the file system allows it, so that a save that dies leaves
// nothing behind, and is linked in only at the commit; elsewhere it is a named sibling
// "<name>.vlt-stage-XXXXXX". Either way it is held by its lock from before it has a name until
// it is in the target's place, and every save first removes the staged copies of its target
// that no running save holds (those of saves that died). Each write goes straight to the
// descriptor, and its short write, the sync and the close are each checked: a file that did not
// reach the disk whole is removed and the target stays as it was. A staged file dropped without
// Commit() is removed. A write may hand its bytes to the disk at once, so that the sync at the
// commit has only the rest to wait for.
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
        RemoveStaleStagedCopies(target_);
        if (!OpenUnnamed(mode)) {
            int why = 0;
            temp_ = OnFreshName(StagedStem(), &why, [&](const char* name) {
                return HoldMade(::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode), name,
                                &fd_);
            });
            if (temp_.isEmpty())
                return Fail(error, why);
        }
        // The lock stays with the file while a second descriptor is open on it: the checked
        // close of the first comes before the rename.
        hold_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        if (hold_ < 0)
            return Fail(error, errno);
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
            Release();
            return true;
        }
        if (!RenameDurably(temp_, target_, error))
            return false;
        temp_.clear();
        Release();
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
        // Locked before it has a name: no clean-up ever finds it unheld.
        HoldWithoutWaiting(fd_);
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
        temp_ = OnFreshName(StagedStem(), &why, link);
        return !temp_.isEmpty() || Fail(error, why);
    }

    QString StagedStem() const { return target_ + QLatin1String(kStagedMark); }

    void Release() {
        if (hold_ >= 0)
            ::close(std::exchange(hold_, -1));
    }

    void Discard() {
        if (fd_ >= 0)
            ::close(std::exchange(fd_, -1));
        if (!temp_.isEmpty())
            ::unlink(QFile::encodeName(std::exchange(temp_, {})).constData());
        Release();
    }

    QString target_;
    bool replaces_ = false;
    QString temp_; // the name the staged file has, once it has one
    int fd_ = -1;
    int hold_ = -1; // keeps the lock from the open to the rename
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

ScratchFolder::ScratchFolder() {
    const QString temp = QDir::tempPath();
    RemoveUnheld(temp, kScratchName, true);
    int why = 0;
    path_ = OnFreshName(
        temp + QLatin1Char('/') + QLatin1String(kScratchName), &why, [&](const char* name) {
            if (::mkdir(name, 0700) != 0)
                return false;
            const int opened = ::open(name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (opened < 0) {
                const int cannot = errno;
                ::rmdir(name);
                errno = cannot;
                return false;
            }
            return HoldMade(opened, name, &fd_);
        });
    if (path_.isEmpty())
        error_ = qt_error_string(why);
}

ScratchFolder::~ScratchFolder() {
    if (fd_ < 0)
        return;
    EmptyFolder(fd_);
    ::rmdir(QFile::encodeName(path_).constData());
    ::close(fd_);
}

QString ScratchFolder::FilePath(const QString& name) const {
    return path_ + QLatin1Char('/') + name;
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
