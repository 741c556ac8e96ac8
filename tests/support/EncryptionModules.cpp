#include "support/EncryptionModules.h"

#include "framework/EncryptionModule.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vlt::test {

QString TestModulePath(TestModule module) {
    switch (module) {
    case TestModule::Real:
        return QStringLiteral(VLT_BIN_DIR "/") + QString::fromLatin1(kEncryptionModuleFile);
    case TestModule::Echo:
        return QStringLiteral(VLT_TEST_MODULE_DIR "/libfake_envelope_echo.so");
    case TestModule::Zero:
        return QStringLiteral(VLT_TEST_MODULE_DIR "/libfake_envelope_zero.so");
    case TestModule::NoEntry:
        return QStringLiteral(VLT_TEST_MODULE_DIR "/libfake_envelope_noentry.so");
    }
    return QString();
}

void InstallModule(const TempProgramDir& dir, TestModule module) {
    const QString target = dir.File(QString::fromLatin1(kEncryptionModuleFile));
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(TestModulePath(module), target))
        << "cannot copy " << TestModulePath(module).toStdString();
}

} // namespace vlt::test
