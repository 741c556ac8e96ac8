#pragma once
// What the fuzz targets share: a program directory of their own, files written into it, and a
// prompter that answers every box without showing it (some readers still tell the clerk
// themselves).

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace vlt::fuzz {

// Sets up once per process: the program directory (a temporary folder) and the quiet prompter.
void Init();
// The program directory, with a trailing "/".
QString Dir();
// Writes the bytes to a file of that name in the program directory; its path.
QString WriteFile(const QString& name, const uint8_t* data, size_t size);
QByteArray Bytes(const uint8_t* data, size_t size);

} // namespace vlt::fuzz
