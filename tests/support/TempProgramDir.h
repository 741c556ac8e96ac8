#pragma once
// Points the program directory at a fresh temporary folder for the life of a test.

#include "framework/ProgramDirectory.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace vlt::test {

class TempProgramDir {
public:
    TempProgramDir() { SetProgramDirectory(dir_.path()); }
    ~TempProgramDir() { SetProgramDirectory(QString()); }
    QString Path() const { return dir_.path() + QLatin1Char('/'); }
    QString File(const QString& name) const { return Path() + name; }
    // Writes a file in the folder (bytes as given).
    void Write(const QString& name, const QByteArray& bytes) const;
    QByteArray Read(const QString& name) const;
    // Copies a fixture from tests/data into the folder.
    void CopyFixture(const QString& fixture, const QString& as = QString()) const;

private:
    QTemporaryDir dir_;
};

// Text encoded as GBK (fails the test when it cannot be).
QByteArray Gbk(const QString& text);
// Pumps posted messages and events until none is left.
void ProcessPosted();

} // namespace vlt::test
