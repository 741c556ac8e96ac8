#include "framework/FileUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlt {

namespace {
bool WriteAtomic(const QString& path, const QByteArray& data, bool ownerOnly, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The temporary file is narrowed before anything is written to it.
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (file.write(data) != data.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    // commit() syncs the temporary file's data before it renames it into place; the rename
    // itself lives in the folder, which is synced below.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return SyncFolder(FolderOf(path), error);
}
} // namespace

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error) {
    return WriteAtomic(path, data, false, error);
}

bool WritePrivateFileAtomic(const QString& path, const QByteArray& data, QString* error) {
    return WriteAtomic(path, data, true, error);
}

bool CopyFileAtomic(const QString& source, const QString& path, QString* error) {
    auto fail = [error](const QFileDevice& f) {
        if (error)
            *error = f.errorString();
        return false;
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return fail(out);
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(chunk.data(), chunk.size());
        if (n < 0) {
            out.cancelWriting();
            return fail(in);
        }
        if (n == 0)
            break;
        if (out.write(chunk.constData(), n) != n) {
            out.cancelWriting();
            return fail(out);
        }
    }
    if (!out.commit())
        return fail(out);
    return true;
}

bool ReadWholeFile(const QString& path, QByteArray& data, qint64 maxBytes, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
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
        rc = ::fsync(fd);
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
    return SyncFolder(FolderOf(to), error);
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
