#pragma once
// The system ANSI code page of the files the program shares with its Windows peers: GBK.

#include <QByteArray>
#include <QString>
#include <optional>

namespace vlt {

// Encodes text as GBK. Gives nothing when a character cannot be held; *badChar (when given)
// then receives the first such character.
std::optional<QByteArray> ToAnsi(const QString& text, QString* badChar = nullptr);
// Appends the text's GBK bytes to *out, as ToAnsi encodes them, without a buffer of its own.
// False, with *out as it was, when a character cannot be held.
bool AppendAnsi(QByteArray* out, QStringView text);
// True when every character of the text can be held in GBK.
bool IsAnsiEncodable(const QString& text, QString* badChar = nullptr);
// How many characters the text begins with that are above ASCII and that GBK holds by itself,
// in the one or two bytes ToAnsi gives it alone (no surrogate, nor U+FEFF).
qsizetype AnsiWidePrefix(QStringView text);
// The CJK unified ideographs GBK holds whole: every character from U+4E00 to U+9FA5.
constexpr char16_t kFirstIdeograph = 0x4E00;
constexpr char16_t kLastIdeograph = 0x9FA5;
// Whether GBK, as ToAnsi converts, holds each of them by itself (as AnsiWidePrefix passes
// it), found once.
bool AnsiHoldsIdeographs();
// Writes the text's GBK bytes, as ToAnsi encodes them, at `out`, which has room for two bytes a
// character; gives how many, or -1 when a character cannot be held.
qsizetype WriteAnsi(QStringView text, char* out);
// Decodes GBK bytes. Gives nothing when the bytes are not valid GBK.
std::optional<QString> FromAnsi(const QByteArray& bytes);
// The same into *out, whose room is kept from call to call; false, with *out empty, when the
// bytes are not valid GBK.
bool FromAnsiInto(QByteArrayView bytes, QString* out);
// Decodes GBK bytes, putting U+FFFD where the bytes are not valid GBK.
QString FromAnsiLossy(const QByteArray& bytes);

} // namespace vlt
