#pragma once
// The main of a benchmark that needs a Qt application: on the platform QT_QPA_PLATFORM names, else
// on the X server DISPLAY names (xcb; Xvfb will do), else on the offscreen platform.

#include "framework/LargePages.h"

#include <QApplication>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstring>

#define VLT_QT_BENCHMARK_MAIN() VLT_QT_BENCHMARK_MAIN_WITH_CHILD(nullptr)

// The same, for a benchmark that also runs itself as a process of its own: started with
// "--child" and its arguments, it starts as the program does (its heap in large pages), runs
// `child` (int(const QStringList&)) with the arguments after "--child" and returns what it
// returns.
#define VLT_QT_BENCHMARK_MAIN_WITH_CHILD(child)                                                    \
    int main(int argc, char** argv) {                                                              \
        if (child && argc >= 2 && std::strcmp(argv[1], "--child") == 0)                            \
            vlt::UseLargePagesForTheHeap(argv); /* as the program starts */                        \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM",                                                             \
                    qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");                 \
        QApplication app(argc, argv);                                                              \
        if (int (*run)(const QStringList&) = child;                                                \
            run && argc >= 2 && std::strcmp(argv[1], "--child") == 0)                              \
            return run(QCoreApplication::arguments().mid(2));                                      \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
