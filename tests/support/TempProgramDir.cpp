/*
 * Test helpers around the temporary program folder: Write, Read and CopyFixture resolve every name
 * through File, so each file lands in the folder that TempProgramDir set as the program directory.
 * Gbk and ProcessPosted are free helpers.
 */
#include "support/TempProgramDir.h"

#include "framework/Codec.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace vlt::test {

void TempProgramDir::Write(const QString& name, const QByteArray& bytes) const {
    QFile f(File(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray TempProgramDir::Read(const QString& name) const {
    QFile f(File(name));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void TempProgramDir::CopyFixture(const QString& fixture, const QString& as) const {
    // With no `as`, the copy keeps the fixture's last path segment: "xlsx/a.xlsx" becomes
    // "a.xlsx".
    QString target = File(as.isEmpty() ? fixture.section(QLatin1Char('/'), -1) : as);
    // QFile::copy does not overwrite, so an earlier copy is removed first.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VLT_TEST_DATA_DIR "/") + fixture, target))
        << fixture.toStdString();
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

QByteArray Gbk(const QString& text) {
    auto bytes = ToAnsi(text);
    EXPECT_TRUE(bytes.has_value()) << text.toStdString();
    return bytes.value_or(QByteArray());
}

void ProcessPosted() {
    // Ten rounds, so that events posted while earlier ones are handled are delivered too.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace vlt::test
