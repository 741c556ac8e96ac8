#include "support/DiskFaults.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vlt::test {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
}

SmallTmpfs::SmallTmpfs(const char* size) {
    if (::geteuid() != 0 || !dir_.isValid())
        return;
    const QByteArray options = QByteArray("size=") + size;
    mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                       options.constData()) == 0;
}

SmallTmpfs::~SmallTmpfs() {
    if (mounted_)
        ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

void SmallTmpfs::FillLeaving(qint64 room) const {
    QFile filler(File(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    for (;;) {
        struct statvfs st {};
        if (::statvfs(QFile::encodeName(dir_.path()).constData(), &st) != 0)
            return;
        const qint64 left = qint64(st.f_bavail) * qint64(st.f_frsize);
        if (left <= room || filler.write(block) != block.size())
            return;
    }
}

int SyncFailing(int) {
    errno = EIO;
    return -1;
}

int CloseFailing(int fd) {
    ::close(fd);
    errno = EIO;
    return -1;
}

} // namespace vlt::test
