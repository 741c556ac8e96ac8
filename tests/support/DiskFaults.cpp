/*
 * Makes a save fail part-way for tests, in several ways: a process file-size limit with SIGXFSZ
 * ignored, a small tmpfs on a fresh folder that can be filled to leave chosen room, a forked child
 * that reports over a pipe when it reaches a kill point and then waits to be killed, a TMPDIR
 * override, and sync and close calls that fail with EIO or stop at the kill point. Each scoped
 * class keeps the earlier state in its constructor and puts it back in its destructor.
 */
#include "support/DiskFaults.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace vlt::test {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // Left at its default, SIGXFSZ would end the process on a write past the limit; ignored, the
    // write fails instead.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes and the hard limit is kept from old_, so the destructor can
    // raise the soft limit back.
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
}

SmallTmpfs::SmallTmpfs(const char* size) {
    // Without root or a folder, mounted_ stays false and the test skips through Mounted().
    if (::geteuid() != 0 || !dir_.isValid())
        return;
    const QByteArray options = QByteArray("size=") + size;
    mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                       options.constData()) == 0;
}

SmallTmpfs::~SmallTmpfs() {
    // The lazy detach lets the unmount go through even while a file on it is still open.
    if (mounted_)
        ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

void SmallTmpfs::FillLeaving(qint64 room) const {
    QFile filler(File(QStringLiteral("filler")));
    // Unbuffered, so each block reaches the file system before the next statvfs counts free space.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    for (;;) {
        struct statvfs st {};
        if (::statvfs(QFile::encodeName(dir_.path()).constData(), &st) != 0)
            return;
        const qint64 left = qint64(st.f_bavail) * qint64(st.f_frsize);
        // Stops once free space is at most room, or on a short write when the disk filled first.
        if (left <= room || filler.write(block) != block.size())
            return;
    }
}

namespace {
// The write end of the pipe on which a child says it reached its kill point.
int killPointReached = -1;
} // namespace

ChildAtKillPoint::ChildAtKillPoint(const std::function<void()>& work) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(pipeFds[0]);
        // Kept in a global so that ReachKillPoint, called somewhere inside work, can find the
        // pipe.
        killPointReached = pipeFds[1];
        work();
        ::_exit(1); // the work ended without reaching its kill point
    }
    ::close(pipeFds[1]);
    pollfd said{pipeFds[0], POLLIN, 0};
    char c = 0;
    // True only when the fork worked and one byte came within 60000 ms; a failed pipe or fork
    // leaves pid_ at -1, so Kill returns false.
    reached_ = pid_ > 0 && ::poll(&said, 1, 60000) == 1 && ::read(pipeFds[0], &c, 1) == 1;
    ::close(pipeFds[0]);
}

ChildAtKillPoint::~ChildAtKillPoint() {
    Kill();
}

bool ChildAtKillPoint::Kill() {
    if (pid_ <= 0)
        return false;
    ::kill(pid_, SIGKILL);
    int status = 0;
    // std::exchange clears pid_ first, so a second Kill, such as the destructor's after an
    // explicit one, signals nothing.
    const bool reaped = ::waitpid(std::exchange(pid_, -1), &status, 0) > 0;
    return reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void ReachKillPoint() {
    const char c = 'k';
    (void)!::write(killPointReached, &c, 1);
    // pause returns after any handled signal, so it loops until SIGKILL ends the child.
    for (;;)
        ::pause();
}

// Has the int(int) shape of the sync and close calls SaveCallsReplaced takes.
int SyncReachingKillPoint(int) {
    ReachKillPoint();
}

int CloseReachingKillPoint(int fd) {
    ::close(fd);
    // The descriptor is closed first, so the kill point falls after the close.
    ReachKillPoint();
}

TmpdirSetTo::TmpdirSetTo(const QString& folder)
    : old_(qgetenv("TMPDIR")), had_(qEnvironmentVariableIsSet("TMPDIR")) {
    qputenv("TMPDIR", QFile::encodeName(folder));
}

TmpdirSetTo::~TmpdirSetTo() {
    if (had_)
        qputenv("TMPDIR", old_);
    else
        qunsetenv("TMPDIR");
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
