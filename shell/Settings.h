#pragma once
// Named settings of the program.

#include <QByteArray>
#include <QString>
#include <optional>

namespace vlt::settings {

// The key text handed to the encryption module for the encrypted payroll export is the bank's
// SM2 public key, 128 hexadecimal digits (x then y). The program carries none of its own: the
// bank's key is installed with the program as this file in the program directory, holding the
// 128 digits (blanks and line ends around them are allowed). Like the module, the file must be
// a regular file writable by its owner only.
inline constexpr char kEnvelopeKeyFile[] = "SMEnvelopeKey.txt";
inline constexpr int kEnvelopeKeyDigits = 128;

// The key text installed, or nothing, with *problem (when given) telling the clerk why.
std::optional<QByteArray> EnvelopeKeyText(QString* problem = nullptr);

} // namespace vlt::settings
