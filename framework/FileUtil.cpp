#include "framework/FileUtil.h"

#include <QFile>
#include <QSaveFile>

namespace vlt {

namespace {
bool WriteAtomic(const QString& path, const QByteArray& data, bool ownerOnly, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The temporary file is narrowed before anything is written to it.
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (file.write(data) != data.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
} // namespace

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error) {
    return WriteAtomic(path, data, false, error);
}

bool WritePrivateFileAtomic(const QString& path, const QByteArray& data, QString* error) {
    return WriteAtomic(path, data, true, error);
}

bool CopyFileAtomic(const QString& source, const QString& path, QString* error) {
    auto fail = [error](const QFileDevice& f) {
        if (error)
            *error = f.errorString();
        return false;
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return fail(out);
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(chunk.data(), chunk.size());
        if (n < 0) {
            out.cancelWriting();
            return fail(in);
        }
        if (n == 0)
            break;
        if (out.write(chunk.constData(), n) != n) {
            out.cancelWriting();
            return fail(out);
        }
    }
    if (!out.commit())
        return fail(out);
    return true;
}

bool ReadWholeFile(const QString& path, QByteArray& data, qint64 maxBytes, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.size() > maxBytes) {
        if (error)
            *error = QStringLiteral("file too large");
        return false;
    }
    data = file.read(maxBytes + 1);
    if (data.size() > maxBytes) {
        if (error)
            *error = QStringLiteral("file too large");
        return false;
    }
    return true;
}

} // namespace vlt
