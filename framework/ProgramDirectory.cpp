/*
 * Resolves the program's directory under one mutex. An override set by SetProgramDirectory wins;
 * otherwise the application's directory is used, or the executable's through /proc/self/exe when
 * Qt gives none. Both come back with a trailing slash, so ProgramFile simply appends a name.
 */
#include "framework/ProgramDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace vlt {

namespace {
QMutex g_lock;
QString g_override;

QString WithSlash(QString dir) {
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}
} // namespace

QString ProgramDirectory() {
    QMutexLocker lock(&g_lock);
    if (!g_override.isEmpty())
        return g_override;
    QString dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty())
        dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return WithSlash(dir);
}

void SetProgramDirectory(const QString& dir) {
    QMutexLocker lock(&g_lock);
    g_override = dir.isEmpty() ? QString() : WithSlash(QDir(dir).absolutePath());
}

QString ProgramFile(const QString& name) {
    return ProgramDirectory() + name;
}

} // namespace vlt
