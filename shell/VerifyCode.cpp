/*
 * Reads, checks and stores the verification code kept in a file in the program directory.
 * ReadVerifyCodeFileText gives the raw text, and ReadVerifyCode narrows it to a well-formed code.
 * CheckNewVerifyCode judges typed input; StoreVerifyCode expects input that passed it, so the
 * Latin-1 bytes plus a zero byte it writes read back as the same six characters.
 */
#include "shell/VerifyCode.h"

#include "framework/Codec.h"
#include "framework/FileUtil.h"
#include "framework/ProgramDirectory.h"

#include <QFile>

namespace vlt {

namespace {
// Ten bytes cover six code bytes and the terminator with room to spare; anything past them is
// never read.
constexpr qint64 kReadBytes = 10;

bool IsAsciiLetterOrDigit(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
} // namespace

QString VerifyCodeFilePath() {
    return ProgramFile(QString::fromLatin1(kVerifyCodeFile));
}

std::optional<QString> ReadVerifyCodeFileText() {
    QFile file(VerifyCodeFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(kReadBytes);
    // Only the text before the first zero byte counts, so the terminator StoreVerifyCode appends
    // is dropped.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return FromAnsiLossy(bytes);
}

std::optional<QString> ReadVerifyCode() {
    std::optional<QString> text = ReadVerifyCodeFileText();
    // Length counts code points; a text holding U+FFFD is refused too.
    if (!text || text->toUcs4().size() != kVerifyCodeLength || text->contains(QChar(0xFFFD)))
        return std::nullopt;
    return text;
}

QString CheckNewVerifyCode(const QString& code) {
    const QList<uint> chars = code.toUcs4();
    if (chars.size() != kVerifyCodeLength)
        return QStringLiteral("校验信息长度必须为6位");
    for (uint c : chars) {
        if (!IsAsciiLetterOrDigit(c))
            return QStringLiteral("校验信息只能有数字和字母组成");
    }
    return QString();
}

bool StoreVerifyCode(const QString& code, QString* error) {
    // Latin-1 keeps each checked ASCII letter or digit as one byte.
    QByteArray bytes = code.toLatin1();
    bytes.append('\0');
    return WritePrivateFileAtomic(VerifyCodeFilePath(), bytes, error);
}

bool CreateEmptyVerifyCodeFile() {
    QFile file(VerifyCodeFilePath());
    if (file.exists())
        return true;
    // NewOnly makes the open fail instead of truncating if the file appears after the exists
    // check.
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace vlt
