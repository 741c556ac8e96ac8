/*
 * Gives each fuzz process one temporary program directory and a prompter that shows nothing, then
 * lets targets write input bytes there or wrap them in a QByteArray. Init must run before Dir or
 * WriteFile, since both go through ProgramDirectory, which Init sets.
 */
#include "FuzzSupport.h"

#include "framework/ProgramDirectory.h"
#include "framework/Prompter.h"
#include "support/QuietPrompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace vlt::fuzz {

namespace {

// Null until the first Init; after that it owns the folder for the rest of the process.
QTemporaryDir* g_dir = nullptr;

} // namespace

void Init() {
    // Repeat calls return at once, so a target can call Init on every input.
    if (g_dir)
        return;
    g_dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/vlt-fuzz-XXXXXX"));
    if (!g_dir->isValid())
        std::abort();
    // Deleting the QTemporaryDir at exit removes the folder and what was written into it.
    std::atexit([] { delete g_dir; }); // the folder goes with the process
    SetProgramDirectory(g_dir->path());
    // Static, so the installed prompter outlives every target call.
    static test::QuietPrompter prompter;
    Prompter::Install(&prompter);
}

QString Dir() {
    return ProgramDirectory();
}

QString WriteFile(const QString& name, const uint8_t* data, size_t size) {
    const QString path = Dir() + name;
    QFile file(path);
    // Truncate keeps no tail of an earlier, longer input under the same name.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace vlt::fuzz
