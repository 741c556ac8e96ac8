#include "framework/Codec.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace vlt {

namespace {

constexpr const char* kAnsi = "GBK";

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

// Converts one chunk; returns false on an unconvertible or invalid sequence and sets *failAt
// to the input offset where it happened.
bool Convert(const char* to, const char* from, const QByteArray& in, QByteArray& out,
             size_t* failAt) {
    out.clear();
    if (in.isEmpty())
        return true;
    // Opening a converter costs more than converting a record line: one of each direction is
    // kept per thread and reset before every use.
    thread_local Iconv toAnsi(kAnsi, "UTF-8");
    thread_local Iconv fromAnsi("UTF-8", kAnsi);
    Iconv& cd = std::strcmp(to, kAnsi) == 0 && std::strcmp(from, "UTF-8") == 0 ? toAnsi : fromAnsi;
    if (!cd.ok()) {
        *failAt = 0;
        return false;
    }
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    QByteArray buf(in.size() * 4 + 16, Qt::Uninitialized);
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    char* outPtr = buf.data();
    size_t outLeft = static_cast<size_t>(buf.size());
    size_t r = iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
    if (r == static_cast<size_t>(-1)) {
        *failAt = static_cast<size_t>(inPtr - in.constData());
        return false;
    }
    // Flush any shift state.
    iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft);
    buf.truncate(buf.size() - static_cast<qsizetype>(outLeft));
    out = std::move(buf);
    return true;
}

} // namespace

std::optional<QByteArray> ToAnsi(const QString& text, QString* badChar) {
    QByteArray utf8 = text.toUtf8();
    QByteArray out;
    size_t failAt = 0;
    if (Convert(kAnsi, "UTF-8", utf8, out, &failAt))
        return out;
    if (badChar) {
        // The failing offset is in UTF-8 bytes: map it back to the character.
        QString head = QString::fromUtf8(utf8.constData(), static_cast<qsizetype>(failAt));
        qsizetype pos = head.size();
        if (pos < text.size()) {
            qsizetype len = (text.at(pos).isHighSurrogate() && pos + 1 < text.size()) ? 2 : 1;
            *badChar = text.mid(pos, len);
        } else {
            badChar->clear();
        }
    }
    return std::nullopt;
}

bool IsAnsiEncodable(const QString& text, QString* badChar) {
    return ToAnsi(text, badChar).has_value();
}

std::optional<QString> FromAnsi(const QByteArray& bytes) {
    QByteArray out;
    size_t failAt = 0;
    if (!Convert("UTF-8", kAnsi, bytes, out, &failAt))
        return std::nullopt;
    return QString::fromUtf8(out);
}

QString FromAnsiLossy(const QByteArray& bytes) {
    QString result;
    QByteArray rest = bytes;
    while (!rest.isEmpty()) {
        QByteArray out;
        size_t failAt = 0;
        if (Convert("UTF-8", kAnsi, rest, out, &failAt)) {
            result += QString::fromUtf8(out);
            break;
        }
        QByteArray good;
        size_t ignored = 0;
        Convert("UTF-8", kAnsi, rest.left(static_cast<qsizetype>(failAt)), good, &ignored);
        result += QString::fromUtf8(good);
        result += QChar(0xFFFD);
        rest = rest.mid(static_cast<qsizetype>(failAt) + 1);
    }
    return result;
}

} // namespace vlt
