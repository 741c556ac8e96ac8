// ReadActiveSheet: the workbook is read by a child process, so that whatever the file does to the
// libraries under the readers (a crash, an abort, endless work, memory without bound) ends there.
//
// The child is a small program of its own rather than this program started again: it loads no
// windowing library, initialises nothing of the application, and the test programs and the
// program use it alike. It is started with posix_spawn, its standard streams on /dev/null and
// the answer's pipe as its descriptor 3, and nothing else of this process open; the first thing
// it does is to set its own limits (BeginReader), before it opens the workbook.

#include "framework/WorkbookFormats.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vlt {

namespace {

using workbook::kAddressSanitizer;

// Room above the memory limit for the program's own code and libraries, which the address space
// limit counts too.
constexpr rlim_t kAddressSpaceRoom = rlim_t(512) << 20;

// The room asked for in the answer's pipe.
constexpr int kAnswerPipeBytes = 1 << 20;

qint64 NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

using workbook::Failure;

// The environment of the child. Under AddressSanitizer the address space cannot be limited (its
// shadow memory is reserved up front), so the sanitizer's own limits stand in: no allocation
// above the memory limit, and none at all once the resident memory passes it (with the same
// room as the address space has, which the sanitizer's shadow and quarantine use here).
std::vector<std::string> ChildEnvironment(const WorkbookLimits& limits) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        if (!kAddressSanitizer || std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
            env.emplace_back(*e);
    }
    if (kAddressSanitizer) {
        const char* own = std::getenv("ASAN_OPTIONS");
        std::string options = "ASAN_OPTIONS=";
        if (own && *own)
            options += std::string(own) + ":";
        const qint64 mb = std::max<qint64>(limits.maxReaderMemoryBytes >> 20, 1);
        options += "allocator_may_return_null=1:max_allocation_size_mb=" + std::to_string(mb) +
                   ":soft_rss_limit_mb=" + std::to_string(mb + qint64(kAddressSpaceRoom >> 20));
        env.push_back(options);
    }
    return env;
}

// The reading end of the answer's pipe (not blocking): the bytes asked for as they come, until
// the deadline, and no more in all than `maxBytes`.
class AnswerPipe {
public:
    AnswerPipe(int fd, qint64 deadlineMs, qint64 maxBytes)
        : fd_(fd), deadline_(deadlineMs), left_(maxBytes) {
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }
    // Exactly `size` bytes; false at the end of the answer, the deadline or beyond the limit.
    bool Fill(char* data, size_t size) {
        while (size > 0) {
            const ssize_t got = Read(data, size);
            if (got <= 0)
                return false;
            data += got;
            size -= size_t(got);
        }
        return true;
    }
    // Reads on until the child closes the pipe; true when nothing more came.
    bool ReadToEnd() {
        char rest[1 << 12];
        bool nothing = true;
        while (Read(rest, sizeof rest) > 0)
            nothing = false;
        return nothing;
    }
    bool TimedOut() const { return timedOut_; }
    bool Oversized() const { return oversized_; }

private:
    // Some bytes, 0 at the end, -1 at the deadline, beyond the limit or on an error.
    ssize_t Read(char* data, size_t size) {
        if (timedOut_ || oversized_ || ended_)
            return ended_ ? 0 : -1;
        for (;;) {
            const qint64 left = deadline_ - NowMs();
            if (left <= 0) {
                timedOut_ = true;
                return -1;
            }
            const ssize_t got = read(fd_, data, size);
            if (got > 0) {
                left_ -= got;
                if (left_ < 0) {
                    oversized_ = true;
                    return -1;
                }
                return got;
            }
            if (got == 0) {
                ended_ = true;
                return 0;
            }
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                ended_ = true;
                return 0;
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, int(std::min<qint64>(left, 1000))) < 0 && errno != EINTR) {
                ended_ = true;
                return 0;
            }
        }
    }

    int fd_;
    qint64 deadline_;
    qint64 left_;
    bool timedOut_ = false;
    bool oversized_ = false;
    bool ended_ = false;
};

// A descriptor of this process moved above the reader's own (its standard streams and the
// answer's pipe), so that placing those in the child never overwrites it; it stays closed on exec.
int AboveReaderDescriptors(int fd) {
    if (fd < 0 || fd > workbook::kReaderAnswerFd)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, workbook::kReaderAnswerFd + 1);
    close(fd);
    return moved;
}

// Starts the reader: its standard streams on /dev/null (`nullFd`, where there is one), the
// answer's pipe as descriptor 3, no other descriptor of this process open. Its pid, or -1 with
// errno set. Its standard streams go to /dev/null because it runs with a file-size limit of 0: a
// message to a stderr that is a regular file would end it by that limit and hide what ended it.
// How it ends tells the cause.
pid_t SpawnReader(char* const argv[], char* const envp[], int nullFd, int answerFd) {
    posix_spawn_file_actions_t actions;
    if (const int failed = posix_spawn_file_actions_init(&actions)) {
        errno = failed;
        return -1;
    }
    int failed = 0;
    if (nullFd >= 0)
        for (int fd = 0; fd <= 2 && !failed; ++fd)
            failed = posix_spawn_file_actions_adddup2(&actions, nullFd, fd);
    if (!failed)
        failed = posix_spawn_file_actions_adddup2(&actions, answerFd, workbook::kReaderAnswerFd);
    if (!failed)
        failed = posix_spawn_file_actions_addclosefrom_np(&actions, workbook::kReaderAnswerFd + 1);
    pid_t pid = -1;
    if (!failed)
        failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        errno = failed;
        return -1;
    }
    return pid;
}

QString& ReaderStandIn() {
    static QString program;
    return program;
}

} // namespace

std::vector<std::string> workbook::ReaderArguments(const QByteArray& program,
                                                   const WorkbookLimits& limits,
                                                   const QString& path) {
    return {program.toStdString(),
            std::to_string(limits.maxFileBytes),
            std::to_string(limits.maxUnpackedBytes),
            std::to_string(limits.maxCells),
            std::to_string(std::max<qint64>(limits.maxReaderMemoryBytes, 1)),
            std::to_string(std::max(limits.maxReaderCpuSeconds, 1)),
            QFile::encodeName(path).toStdString()};
}

namespace {

bool ParseReaderArguments(int argc, char** argv, WorkbookLimits* limits, const char** path) {
    auto number = [](const char* text, qint64 most, auto* out) {
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(text, &end, 10);
        if (errno != 0 || end == text || *end != '\0' || value < 0 || value > most)
            return false;
        *out = std::remove_reference_t<decltype(*out)>(value);
        return true;
    };
    constexpr qint64 kAny = std::numeric_limits<qint64>::max();
    if (argc != 7 || !number(argv[1], kAny, &limits->maxFileBytes) ||
        !number(argv[2], kAny, &limits->maxUnpackedBytes) ||
        !number(argv[3], kAny, &limits->maxCells) ||
        !number(argv[4], kAny, &limits->maxReaderMemoryBytes) ||
        !number(argv[5], std::numeric_limits<int>::max() - 1, &limits->maxReaderCpuSeconds))
        return false;
    *path = argv[6];
    return true;
}

void LimitReader(const WorkbookLimits& limits) {
    const rlim_t memory = rlim_t(std::max<qint64>(limits.maxReaderMemoryBytes, 1));
    const rlim_t cpu = rlim_t(std::max(limits.maxReaderCpuSeconds, 1));
    rlimit limit{};
    if (!kAddressSanitizer) {
        limit.rlim_cur = limit.rlim_max = memory;
        setrlimit(RLIMIT_DATA, &limit);
        limit.rlim_cur = limit.rlim_max = memory + kAddressSpaceRoom;
        setrlimit(RLIMIT_AS, &limit);
    }
    limit.rlim_cur = cpu; // SIGXCPU at the soft limit, SIGKILL a second later
    limit.rlim_max = cpu + 1;
    setrlimit(RLIMIT_CPU, &limit);
    limit.rlim_cur = limit.rlim_max = 0;
    setrlimit(RLIMIT_CORE, &limit);
    setrlimit(RLIMIT_FSIZE, &limit); // it writes no file
}

} // namespace

bool workbook::BeginReader(int argc, char** argv, WorkbookLimits* limits, const char** path) {
    if (!ParseReaderArguments(argc, argv, limits, path))
        return false;
    LimitReader(*limits);
    return true;
}

void workbook::SetReaderStandInForTests(const QString& program) {
    ReaderStandIn() = program;
}

QString WorkbookReaderProgram() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() +
           QStringLiteral("/veltrane-workbook-reader");
}

WorkbookReadResult ReadActiveSheet(const QString& path, const WorkbookLimits& limits) {
    const QString& standIn = ReaderStandIn();
    const QByteArray program =
        QFile::encodeName(standIn.isEmpty() ? WorkbookReaderProgram() : standIn);
    if (access(program.constData(), X_OK) != 0)
        return Failure(WorkbookReadError::ReaderMissing,
                       QStringLiteral("no reader program at ") + QString::fromLocal8Bit(program));

    const std::vector<std::string> args = workbook::ReaderArguments(program, limits, path);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::vector<std::string> env = ChildEnvironment(limits);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int answer[2];
    if (pipe2(answer, O_CLOEXEC) != 0)
        return Failure(WorkbookReadError::ReaderMissing,
                       QStringLiteral("pipe: ") + QString::fromLocal8Bit(std::strerror(errno)));
    // A large pipe lets the reader write on while this process takes its answer in, with far
    // fewer wakeups of either (a pipe can hold 64 KiB unless asked for more; the system may
    // refuse, and the answer comes all the same).
    fcntl(answer[1], F_SETPIPE_SZ, kAnswerPipeBytes);
    answer[1] = AboveReaderDescriptors(answer[1]);
    const int nullFd = AboveReaderDescriptors(open("/dev/null", O_RDWR | O_CLOEXEC));
    const pid_t pid = answer[1] < 0 ? -1 : SpawnReader(argv.data(), envp.data(), nullFd, answer[1]);
    const int spawnError = errno;
    if (answer[1] >= 0)
        close(answer[1]);
    if (nullFd >= 0)
        close(nullFd);
    if (pid < 0) {
        close(answer[0]);
        return Failure(WorkbookReadError::ReaderMissing,
                       QStringLiteral("posix_spawn: ") +
                           QString::fromLocal8Bit(std::strerror(spawnError)));
    }

    // Take the answer in as it comes, each piece straight into the sheet, until the child closes
    // the pipe, the deadline passes, or it says more than its memory could hold. An answer that
    // breaks off or does not hold together is read on to its end, so that how the child ended
    // tells what happened.
    AnswerPipe pipe(answer[0], NowMs() + qint64(std::max(limits.maxReaderSeconds, 1)) * 1000,
                    limits.maxReaderMemoryBytes);
    WorkbookReadResult result;
    bool answered = false;
    try {
        answered = workbook::ReadAnswer(
            [&](void* data, size_t size) { return pipe.Fill(static_cast<char*>(data), size); },
            limits.maxCells, &result);
    } catch (...) { // no memory here for what it sent: the child ends before this does
        close(answer[0]);
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        throw;
    }
    answered = pipe.ReadToEnd() && answered;
    const bool timedOut = pipe.TimedOut();
    const bool oversized = pipe.Oversized();
    close(answer[0]);
    if (timedOut || oversized)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    if (timedOut)
        return Failure(WorkbookReadError::ReaderOutOfTime,
                       QStringLiteral("stopped at the deadline"));
    if (oversized)
        return Failure(WorkbookReadError::ReaderOutOfMemory, QStringLiteral("answer too large"));
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == SIGXCPU || signal == SIGKILL)
            return Failure(WorkbookReadError::ReaderOutOfTime,
                           QStringLiteral("processor time limit (signal %1)").arg(signal));
        return Failure(WorkbookReadError::ReaderCrashed,
                       QStringLiteral("ended by signal %1 (%2)")
                           .arg(signal)
                           .arg(QString::fromLocal8Bit(strsignal(signal))));
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == workbook::kReaderExitOutOfMemory)
        return Failure(WorkbookReadError::ReaderOutOfMemory, QStringLiteral("allocation failed"));
    if (code == 127)
        return Failure(WorkbookReadError::ReaderMissing, QStringLiteral("reader cannot be run"));
    if (code != 0)
        return Failure(WorkbookReadError::ReaderCrashed, QStringLiteral("exit code %1").arg(code));
    if (!answered)
        return Failure(WorkbookReadError::ReaderCrashed, QStringLiteral("answer unreadable"));
    return result;
}

} // namespace vlt
