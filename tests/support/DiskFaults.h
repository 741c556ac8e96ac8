#pragma once
// Disks that fail a save part-way, for tests of what a save does when its bytes do not all
// reach the disk.

#include "framework/FileUtilSeams.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <sys/resource.h>
#include <sys/types.h>

namespace vlt::test {

// For as long as it lives, no file of this process grows beyond `bytes`: a write past that
// point takes what fits and the next one fails, as on a full disk (the process's file-size
// limit, with the signal it raises ignored). Files already larger are read as before.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// A small tmpfs of `size` (as mount takes it, e.g. "64k") mounted on a fresh folder, and taken
// away again. Mounting needs root: Mounted() says whether it worked, and a test skips without it.
class SmallTmpfs {
public:
    explicit SmallTmpfs(const char* size);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool Mounted() const { return mounted_; }
    QString Path() const { return dir_.path() + QLatin1Char('/'); }
    QString File(const QString& name) const { return Path() + name; }
    // Fills the disk with a file of its own until at most `room` bytes are left free.
    void FillLeaving(qint64 room) const;

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

// For as long as it lives, the saves of this process sync, close and stage through `calls`;
// the system's own calls are back afterwards.
class SaveCallsReplaced {
public:
    explicit SaveCallsReplaced(const detail::SaveCalls& calls) : old_(detail::saveCalls) {
        detail::saveCalls = calls;
    }
    ~SaveCallsReplaced() { detail::saveCalls = old_; }
    SaveCallsReplaced(const SaveCallsReplaced&) = delete;
    SaveCallsReplaced& operator=(const SaveCallsReplaced&) = delete;

private:
    detail::SaveCalls old_;
};

// A child process that runs `work` until it reaches its kill point (ReachKillPoint), where it
// waits to be killed, so that a test sees what a save or an export that is killed there leaves.
// The constructor waits at most a minute for the kill point; a child that is left is killed
// when the object goes (and when the test process dies).
class ChildAtKillPoint {
public:
    explicit ChildAtKillPoint(const std::function<void()>& work);
    ~ChildAtKillPoint();
    ChildAtKillPoint(const ChildAtKillPoint&) = delete;
    ChildAtKillPoint& operator=(const ChildAtKillPoint&) = delete;

    // Whether the child reached its kill point in time.
    bool Reached() const { return reached_; }
    // Kills the child with SIGKILL; true when it died of the kill.
    bool Kill();

private:
    pid_t pid_ = -1;
    bool reached_ = false;
};

// In a ChildAtKillPoint's child: tells the test the kill point is reached and waits there.
[[noreturn]] void ReachKillPoint();
// A sync and a close of the staged file that are a child's kill point: the file is written,
// not yet synced; or synced, linked in where it had no name, and closed, but not yet renamed.
int SyncReachingKillPoint(int fd);
int CloseReachingKillPoint(int fd);

// For as long as it lives, TMPDIR (the system's temporary folder) is `folder`.
class TmpdirSetTo {
public:
    explicit TmpdirSetTo(const QString& folder);
    ~TmpdirSetTo();
    TmpdirSetTo(const TmpdirSetTo&) = delete;
    TmpdirSetTo& operator=(const TmpdirSetTo&) = delete;

private:
    QByteArray old_;
    bool had_ = false;
};

// A sync that fails as on a disk that lost the bytes (EIO).
int SyncFailing(int fd);
// A close that closes the descriptor and fails as on a network disk that lost the bytes (EIO).
int CloseFailing(int fd);

} // namespace vlt::test
