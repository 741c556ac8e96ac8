#pragma once
// What the benchmarks measure besides time: the process's memory, and peers run as whole
// processes (the sqlite3 shell, Python) timed from start to end.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <sys/resource.h>

namespace vlt::bench {

// A field of /proc/self/status in MiB ("VmRSS", "VmHWM"); 0 when it cannot be read.
inline double StatusMiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field) && line.size() > qsizetype(qstrlen(field)) &&
            line[qstrlen(field)] == ':')
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

inline double RssMiB() {
    return StatusMiB("VmRSS");
}

// Starts the peak over again from the present size, so that VmHWM is the peak of what follows.
inline void ResetPeakRss() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

inline double PeakRssMiB() {
    return StatusMiB("VmHWM");
}

// Runs a program to its end; the milliseconds it took, or -1 when it failed. Its standard
// output goes to *out when given.
inline double RunMs(const QString& program, const QStringList& args, QByteArray* out = nullptr,
                    const QByteArray& input = QByteArray()) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForStarted(30000))
        return -1;
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (out)
        *out = p.readAllStandardOutput();
    return ms;
}

// The processor time (user and system) of the process (RUSAGE_SELF) or of its children waited
// for (RUSAGE_CHILDREN), in milliseconds.
inline double CpuMs(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

} // namespace vlt::bench
