#pragma once
// The verification code in "standard.ini" in the program directory: the six characters as
// six bytes followed by a zero byte, nothing else. The file holds a secret: it is written
// readable by its owner only, and its content is never logged.

#include <QString>
#include <optional>

namespace vlt {

inline constexpr char kVerifyCodeFile[] = "standard.ini";
inline constexpr int kVerifyCodeLength = 6;

QString VerifyCodeFilePath();

// The file's text: its first ten bytes up to the first zero byte, decoded from the ANSI code
// page. Nothing when the file does not exist or cannot be read.
std::optional<QString> ReadVerifyCodeFileText();
// The stored code: the file's text when it is exactly six characters, else nothing.
std::optional<QString> ReadVerifyCode();

// Why a typed code cannot be stored, in the words the clerk sees; empty when it can.
QString CheckNewVerifyCode(const QString& code);
// Stores a code that passed the check. False (and *error) when the file cannot be written.
bool StoreVerifyCode(const QString& code, QString* error = nullptr);
// Creates an empty "standard.ini" (owner-only) when there is none. False when it cannot.
bool CreateEmptyVerifyCodeFile();

} // namespace vlt
