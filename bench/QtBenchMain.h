#pragma once
// The main of a benchmark that needs a Qt application: on the platform QT_QPA_PLATFORM names, else
// on the X server DISPLAY names (xcb; Xvfb will do), else on the offscreen platform.

#include <QApplication>
#include <benchmark/benchmark.h>

#define VLT_QT_BENCHMARK_MAIN()                                                                    \
    int main(int argc, char** argv) {                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM",                                                             \
                    qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");                 \
        QApplication app(argc, argv);                                                              \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
