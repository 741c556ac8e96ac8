/*
 * Reads the bank's key file from the program directory through ProtectedFile, capped at
 * kMaxKeyFileBytes, and cleans it into the key text. A leading byte-order mark is dropped,
 * surrounding blanks are trimmed and letters are upper-cased, then exactly kEnvelopeKeyDigits
 * hexadecimal digits are required. Each failure leaves through refuse with a message for the
 * clerk.
 */
#include "shell/Settings.h"

#include "framework/FileUtil.h"
#include "framework/ProgramDirectory.h"

namespace vlt::settings {

namespace {
// Room for the digits with a line end or a byte-order mark; anything longer is no key file.
constexpr qint64 kMaxKeyFileBytes = 4096;

bool AllHexDigits(const QByteArray& text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}
} // namespace

std::optional<QByteArray> EnvelopeKeyText(QString* problem) {
    const QString name = QString::fromLatin1(kEnvelopeKeyFile);
    auto refuse = [&](const QString& why) -> std::optional<QByteArray> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    const ProtectedFile file(ProgramFile(name), kMaxKeyFileBytes);
    if (file.status() == ProtectedFile::Status::Missing)
        return refuse(QStringLiteral("尚未安装银行的加密公钥，无法加密导出。\n"
                                     "请将银行提供的公钥文件“%1”放入程序所在的文件夹。")
                          .arg(name));
    if (!file.Ok())
        return refuse(
            QStringLiteral("银行的加密公钥文件“%1”不能使用：%2。").arg(name, file.Problem()));
    QByteArray text = file.Data();
    // These three bytes are the UTF-8 byte-order mark that some editors write at the start of a
    // text file.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    // Upper-casing before the check lets lower-case hex digits pass, handed on upper-cased.
    text = text.trimmed().toUpper();
    if (text.size() != kEnvelopeKeyDigits || !AllHexDigits(text))
        return refuse(QStringLiteral("银行的加密公钥文件“%1”内容不正确：应为%2位十六进制数字。")
                          .arg(name)
                          .arg(kEnvelopeKeyDigits));
    return text;
}

} // namespace vlt::settings
