#pragma once
// The encryption modules the tests load: the real one and the stand-ins built beside the tests.

#include "support/TempProgramDir.h"

#include <QString>

namespace vlt::test {

enum class TestModule {
    Real,    // the module the program ships
    Echo,    // gives back its input
    Zero,    // returns 0
    NoEntry, // lacks the entry point
};

QString TestModulePath(TestModule module);
// Copies the module into the program directory under the file name the program loads.
void InstallModule(const TempProgramDir& dir, TestModule module);

} // namespace vlt::test
