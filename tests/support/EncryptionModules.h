#pragma once
// The encryption modules the tests load (the real one and the stand-ins built beside the tests)
// and the tests' own envelope key.

#include "support/TempProgramDir.h"

#include <QByteArray>
#include <QString>

namespace vlt::test {

enum class TestModule {
    Real,    // the module the program ships
    Echo,    // gives back its input
    Zero,    // returns 0
    NoEntry, // lacks the entry point
};

// The module's file. The stand-ins are trusted by the loader from the first call on.
QString TestModulePath(TestModule module);
// Copies the module into the program directory under the file name the program loads.
void InstallModule(const TempProgramDir& dir, TestModule module);

// The tests' key text: the public half of tests/data/smenvelope/sm2_private.pem.
QByteArray TestKeyText();
// Installs the tests' key in the program directory, as the bank's key is installed.
void InstallEnvelopeKey(const TempProgramDir& dir);

} // namespace vlt::test
