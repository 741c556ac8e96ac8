#include "support/EncryptionModules.h"

#include "framework/EncryptionModule.h"
#include "shell/Settings.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

namespace vlt::test {

namespace {

// Real gives an empty path here; TestModulePath answers Real itself before calling this.
QString StandInPath(TestModule module) {
    switch (module) {
    case TestModule::Real:
        break;
    case TestModule::Echo:
        return QStringLiteral(VLT_TEST_MODULE_DIR "/libfake_envelope_echo.so");
    case TestModule::Zero:
        return QStringLiteral(VLT_TEST_MODULE_DIR "/libfake_envelope_zero.so");
    case TestModule::NoEntry:
        return QStringLiteral(VLT_TEST_MODULE_DIR "/libfake_envelope_noentry.so");
    }
    return QString();
}

// The loader takes only the module built with the program; the stand-ins are made trusted here.
void TrustStandIns() {
    // A function-local static, so the lambda runs once per process and later calls do nothing.
    static const bool trusted = [] {
        for (TestModule m : {TestModule::Echo, TestModule::Zero, TestModule::NoEntry}) {
            QFile file(StandInPath(m));
            if (file.open(QIODevice::ReadOnly))
                TrustModuleDigestForTests(
                    QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        }
        return true;
    }();
    (void)trusted;
}

} // namespace

QString TestModulePath(TestModule module) {
    TrustStandIns();
    if (module == TestModule::Real)
        return QStringLiteral(VLT_BIN_DIR "/") + QString::fromLatin1(kEncryptionModuleFile);
    return StandInPath(module);
}

void InstallModule(const TempProgramDir& dir, TestModule module) {
    const QString target = dir.File(QString::fromLatin1(kEncryptionModuleFile));
    // QFile::copy does not overwrite an existing file, so any earlier module is removed first.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(TestModulePath(module), target))
        << "cannot copy " << TestModulePath(module).toStdString();
    // As a module is installed: nobody but its owner may change it.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::ExeOther);
}

QByteArray TestKeyText() {
    QFile file(QStringLiteral(VLT_TEST_DATA_DIR "/smenvelope/") +
               QString::fromLatin1(settings::kEnvelopeKeyFile));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // trimmed drops surrounding whitespace such as a final newline; if the open failed, the test
    // is marked failed and an empty key is returned.
    return file.readAll().trimmed();
}

void InstallEnvelopeKey(const TempProgramDir& dir) {
    dir.CopyFixture(QStringLiteral("smenvelope/") +
                    QString::fromLatin1(settings::kEnvelopeKeyFile));
}

} // namespace vlt::test
