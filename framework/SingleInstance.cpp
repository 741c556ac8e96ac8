/*
 * Keeps one running instance per user by an exclusive flock on a lock file: LockDirectory chooses
 * the folder, the constructor fixes the path, Acquire opens and locks it, and the descriptor kept
 * in fd_ holds the lock until the destructor closes it.
 */
#include "framework/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlt {

// VELTRANE_LOCK_DIR is taken as given even if the folder does not exist; XDG_RUNTIME_DIR is taken
// only when it exists.
QString SingleInstanceLock::LockDirectory() {
    QString dir = qEnvironmentVariable("VELTRANE_LOCK_DIR");
    if (!dir.isEmpty())
        return dir;
    dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!dir.isEmpty() && QDir(dir).exists())
        return dir;
    // A folder of our own under the temporary folder, made private to this user.
    dir = QDir::tempPath() + QStringLiteral("/veltrane-%1").arg(getuid());
    QByteArray path = QFile::encodeName(dir);
    mkdir(path.constData(), 0700);
    return dir;
}

SingleInstanceLock::SingleInstanceLock(const QString& name)
    : path_(LockDirectory() + QLatin1Char('/') + name + QStringLiteral(".lock")) {}

SingleInstanceLock::~SingleInstanceLock() {
    if (fd_ >= 0)
        close(fd_);
}

bool SingleInstanceLock::Acquire() {
    if (fd_ >= 0)
        return true;
    const QString dir = path_.left(path_.lastIndexOf(QLatin1Char('/')));
    struct stat st {};
    QByteArray dirBytes = QFile::encodeName(dir);
    // Refuse a lock folder that belongs to somebody else.
    if (stat(dirBytes.constData(), &st) == 0 && st.st_uid != getuid())
        return false;
    QByteArray file = QFile::encodeName(path_);
    // O_NOFOLLOW refuses a symbolic link at the lock path; O_CLOEXEC keeps the descriptor, and so
    // the lock, out of programs this process starts.
    int fd = open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // LOCK_NB makes a lock held by another process fail at once instead of waiting.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

} // namespace vlt
