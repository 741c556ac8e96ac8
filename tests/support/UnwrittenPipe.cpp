/*
 * Makes a FIFO, then runs a thread that opens it for writing without blocking and closes it again
 * every 2 ms until the destructor sets stop_, so a reader gets end of file.
 */
#include "support/UnwrittenPipe.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlt::test {

UnwrittenPipe::UnwrittenPipe(const QString& path) : path_(path) {
    const QByteArray name = QFile::encodeName(path);
    // On failure made_ stays false and no thread is started.
    made_ = ::mkfifo(name.constData(), 0600) == 0;
    if (!made_)
        return;
    thread_ = std::thread([this, name] {
        while (!stop_.load()) {
            // Opening for writing without waiting succeeds only while a reader has it open.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

UnwrittenPipe::~UnwrittenPipe() {
    stop_ = true;
    // Joining waits for the thread's current open and sleep to finish.
    if (thread_.joinable())
        thread_.join();
}

} // namespace vlt::test
