#pragma once
// Disks that fail a save part-way, for tests of what a save does when its bytes do not all
// reach the disk.

#include "framework/FileUtilSeams.h"

#include <QString>
#include <QTemporaryDir>
#include <sys/resource.h>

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

// A sync that fails as on a disk that lost the bytes (EIO).
int SyncFailing(int fd);
// A close that closes the descriptor and fails as on a network disk that lost the bytes (EIO).
int CloseFailing(int fd);

} // namespace vlt::test
