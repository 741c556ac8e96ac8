#pragma once
#include <QString>

namespace vlt {

// A per-user lock that marks the running instance. The system releases it when the process
// ends in any way, so a crashed instance never blocks the next start.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString& name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this process now holds the lock; false when another instance holds it.
    bool Acquire();
    QString Path() const { return path_; }

    // The per-user folder the lock lives in (tests may point it elsewhere through
    // VELTRANE_LOCK_DIR).
    static QString LockDirectory();

private:
    QString path_;
    int fd_ = -1;
};

} // namespace vlt
