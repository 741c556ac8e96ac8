#pragma once
// A named pipe that nobody writes to, for the tests of what must refuse anything but a regular
// file. Whoever opens it to read is given its end at once (it is opened for writing and closed
// again), so that code that opens it where it should not reads an empty file and fails its test
// at once, instead of waiting for a writer for ever.

#include <QString>
#include <atomic>
#include <thread>

namespace vlt::test {

class UnwrittenPipe {
public:
    explicit UnwrittenPipe(const QString& path);
    ~UnwrittenPipe();
    UnwrittenPipe(const UnwrittenPipe&) = delete;
    UnwrittenPipe& operator=(const UnwrittenPipe&) = delete;

    bool Made() const { return made_; }
    const QString& Path() const { return path_; }

private:
    QString path_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace vlt::test
