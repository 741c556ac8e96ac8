#pragma once
#include <QByteArray>
#include <QString>

namespace vlt {

// Writes a whole file through a temporary file in the same folder that is renamed into place,
// so that a crash never leaves a half-written file. On failure *error (when given) says why.
bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);
// As WriteFileAtomic, for a file that holds a secret: it is readable and writable by its
// owner only, whatever permissions an earlier file had.
bool WritePrivateFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);
// Reads a whole file of at most maxBytes bytes. False when it cannot be read or is larger.
bool ReadWholeFile(const QString& path, QByteArray& data, qint64 maxBytes,
                   QString* error = nullptr);
// Writes all the bytes to a file descriptor, going on after a short write or an interruption.
// False when the descriptor takes no more.
bool WriteAll(int fd, const char* data, qsizetype length);

} // namespace vlt
