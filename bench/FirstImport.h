#pragma once
// A clerk's wait as the clerk meets it: the first import into a page just shown, in a program
// just started. The benchmark runs itself as that program ("--child", see QtBenchMain.h): a
// fresh process, a fresh page and a fresh register each time.

#include "BenchProcess.h"
#include "FilePrompter.h"
#include "framework/ProgramDirectory.h"
#include "framework/Prompter.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace vlt::bench {

// One import through a button: its time as the clerk waits, the processor time of the page's
// own process and of the reader process it waited for, and the rows the list holds after it.
struct FirstImport {
    double ms = -1, pageCpuMs = 0, readerCpuMs = 0;
    int rows = 0;
};

// In the child: the program directory `dir` without the register file `registerFile`, a page
// of the kind made and shown, and one click of `button` with `file` chosen, timed. Prints
// "ms pageCpuMs readerCpuMs rows".
template <class Page>
int RunFirstImport(const QString& dir, const QString& registerFile, int button,
                   const QString& file) {
    SetProgramDirectory(dir);
    QFile::remove(ProgramFile(registerFile));
    FilePrompter prompter;
    prompter.open = file;
    Prompter::Install(&prompter);
    auto page = std::make_unique<Page>();
    page->Create(nullptr);
    page->ShowWindow(true);
    QCoreApplication::processEvents();
    const double self = CpuMs(RUSAGE_SELF);
    const double children = CpuMs(RUSAGE_CHILDREN);
    QElapsedTimer t;
    t.start();
    page->template Item<QAbstractButton>(button)->click();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("%.3f %.3f %.3f %d\n", ms, CpuMs(RUSAGE_SELF) - self,
                CpuMs(RUSAGE_CHILDREN) - children, page->MainList()->GetItemCount());
    page.reset();
    Prompter::Install(nullptr);
    return 0;
}

// In the parent: this program run again as the child with `args`; what its first import took
// (ms -1 when it failed).
inline FirstImport FirstImportInProcess(const QStringList& args) {
    QByteArray out;
    FirstImport first;
    if (RunMs(QCoreApplication::applicationFilePath(),
              QStringList{QStringLiteral("--child")} + args, &out) < 0)
        return first;
    const QList<QByteArray> f = out.trimmed().split(' ');
    if (f.size() != 4)
        return first;
    first.ms = f[0].toDouble();
    first.pageCpuMs = f[1].toDouble();
    first.readerCpuMs = f[2].toDouble();
    first.rows = f[3].toInt();
    return first;
}

// The median of the values (0 for none).
inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace vlt::bench
