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

// QString's own form, so that no conversion through UTF-8 is needed on either side.
constexpr const char* kUtf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";

// Converts one chunk; returns false on an unconvertible or invalid sequence and sets *failAt
// to the input offset where it happened.
bool Convert(bool toAnsi, const char* in, size_t inSize, QByteArray& out, size_t* failAt) {
    out.clear();
    if (inSize == 0)
        return true;
    // Opening a converter costs more than converting a record line: one of each direction is
    // kept per thread and reset before every use.
    thread_local Iconv toAnsiCd(kAnsi, kUtf16);
    thread_local Iconv fromAnsiCd(kUtf16, kAnsi);
    Iconv& cd = toAnsi ? toAnsiCd : fromAnsiCd;
    if (!cd.ok()) {
        *failAt = 0;
        return false;
    }
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    // GBK takes at most two bytes for a UTF-16 unit, and gives at most one unit for a byte.
    QByteArray buf(qsizetype(inSize * 2 + 16), Qt::Uninitialized);
    char* inPtr = const_cast<char*>(in);
    size_t inLeft = inSize;
    char* outPtr = buf.data();
    size_t outLeft = static_cast<size_t>(buf.size());
    size_t r = iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
    if (r == static_cast<size_t>(-1)) {
        *failAt = static_cast<size_t>(inPtr - in);
        return false;
    }
    // Flush any shift state.
    iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft);
    buf.truncate(buf.size() - static_cast<qsizetype>(outLeft));
    out = std::move(buf);
    return true;
}

bool Decode(const char* in, size_t inSize, QString& out, size_t* failAt) {
    QByteArray units;
    if (!Convert(false, in, inSize, units, failAt))
        return false;
    out = QString(reinterpret_cast<const QChar*>(units.constData()), units.size() / 2);
    return true;
}

// GBK's bytes for each UTF-16 unit, asked of the converter the first time the unit is met: GBK
// has no shift state, so a character's bytes do not depend on its neighbours, and a text is
// then encoded by looking its characters up. Surrogates and U+FEFF (which a converter may take
// for a byte-order mark) are left to the converter with the whole text.
class AnsiCodes {
public:
    static constexpr uint16_t kUnknown = 0;
    static constexpr uint16_t kNotAnsi = 0xFFFF; // GBK never leads with 0xFF
    static constexpr uint16_t kWholeText = 0xFFFE;
    // One byte as itself (below 0x100), two as first << 8 | second (the first is 0x81 or above).
    uint16_t Code(char16_t c) {
        uint16_t& code = codes_[c];
        if (code == kUnknown)
            code = Learn(c);
        return code;
    }

private:
    static uint16_t Learn(char16_t c);
    std::vector<uint16_t> codes_ = std::vector<uint16_t>(0x10000, kUnknown);
};

bool ConvertWithIconv(const QString& text, QByteArray& out, size_t* failAt) {
    return Convert(true, reinterpret_cast<const char*>(text.utf16()), size_t(text.size()) * 2, out,
                   failAt);
}

uint16_t AnsiCodes::Learn(char16_t c) {
    if (QChar::isSurrogate(c) || c == 0xFEFF)
        return kWholeText;
    QByteArray bytes;
    size_t failAt = 0;
    if (!Convert(true, reinterpret_cast<const char*>(&c), 2, bytes, &failAt))
        return kNotAnsi;
    const auto byte = [&](int i) { return uint16_t(static_cast<unsigned char>(bytes[i])); };
    if (bytes.size() == 1 && byte(0) != 0)
        return byte(0);
    if (bytes.size() == 2 && byte(0) >= 0x81 && byte(0) != 0xFF)
        return uint16_t(byte(0) << 8 | byte(1));
    return kWholeText;
}

} // namespace

namespace {

enum class TableOutcome { Done, NotAnsi, WholeText };

// Writes the text's GBK bytes from *p on by the table (room for two bytes a unit), leaving *p
// after the last. At a character GBK cannot hold *badAt is its offset; a character the table
// leaves to the converter stops it with WholeText.
TableOutcome EncodeByTable(QStringView text, char** p, qsizetype* badAt) {
    thread_local AnsiCodes codes;
    char* out = *p;
    TableOutcome outcome = TableOutcome::Done;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            *out++ = char(c);
            continue;
        }
        const uint16_t code = codes.Code(c);
        if (code == AnsiCodes::kWholeText) {
            outcome = TableOutcome::WholeText;
            break;
        }
        if (code == AnsiCodes::kNotAnsi) {
            *badAt = i;
            outcome = TableOutcome::NotAnsi;
            break;
        }
        if (code < 0x100) {
            *out++ = char(code);
        } else {
            *out++ = char(code >> 8);
            *out++ = char(code & 0xFF);
        }
    }
    *p = out;
    return outcome;
}

} // namespace

std::optional<QByteArray> ToAnsi(const QString& text, QString* badChar) {
    // GBK holds ASCII as ASCII: digits, codes and amounts need no converter.
    if (QtPrivate::isAscii(QStringView(text)))
        return text.toLatin1();
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    char* p = bytes.data();
    qsizetype badAt = 0;
    switch (EncodeByTable(text, &p, &badAt)) {
    case TableOutcome::Done:
        bytes.truncate(p - bytes.data());
        return bytes;
    case TableOutcome::NotAnsi:
        if (badChar)
            *badChar = text.mid(badAt, 1);
        return std::nullopt;
    case TableOutcome::WholeText:
        break;
    }
    QByteArray out;
    size_t failAt = 0;
    if (ConvertWithIconv(text, out, &failAt))
        return out;
    if (badChar) {
        // The failing offset is in bytes of UTF-16: two to the character.
        const qsizetype pos = qsizetype(failAt / 2);
        if (pos < text.size()) {
            qsizetype len = (text.at(pos).isHighSurrogate() && pos + 1 < text.size()) ? 2 : 1;
            *badChar = text.mid(pos, len);
        } else {
            badChar->clear();
        }
    }
    return std::nullopt;
}

bool AppendAnsi(QByteArray* out, QStringView text) {
    const qsizetype start = out->size();
    out->resize(start + text.size() * 2);
    char* p = out->data() + start;
    qsizetype badAt = 0;
    switch (EncodeByTable(text, &p, &badAt)) {
    case TableOutcome::Done:
        out->truncate(p - out->constData());
        return true;
    case TableOutcome::NotAnsi:
        out->truncate(start);
        return false;
    case TableOutcome::WholeText:
        break;
    }
    out->truncate(start);
    const std::optional<QByteArray> bytes = ToAnsi(text.toString());
    if (!bytes)
        return false;
    out->append(*bytes);
    return true;
}

bool IsAnsiEncodable(const QString& text, QString* badChar) {
    // Short texts are looked up in a buffer on the stack: checking a field allocates nothing.
    if (QtPrivate::isAscii(QStringView(text)))
        return true;
    char buffer[256];
    if (text.size() * 2 > qsizetype(sizeof buffer))
        return ToAnsi(text, badChar).has_value();
    char* p = buffer;
    qsizetype badAt = 0;
    switch (EncodeByTable(text, &p, &badAt)) {
    case TableOutcome::Done:
        return true;
    case TableOutcome::NotAnsi:
        if (badChar)
            *badChar = text.mid(badAt, 1);
        return false;
    case TableOutcome::WholeText:
        break;
    }
    return ToAnsi(text, badChar).has_value();
}

std::optional<QString> FromAnsi(const QByteArray& bytes) {
    if (QtPrivate::isAscii(QLatin1StringView(bytes)))
        return QString::fromLatin1(bytes);
    QString out;
    size_t failAt = 0;
    if (!Decode(bytes.constData(), size_t(bytes.size()), out, &failAt))
        return std::nullopt;
    return out;
}

QString FromAnsiLossy(const QByteArray& bytes) {
    QString result;
    const char* rest = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        QString out;
        size_t failAt = 0;
        if (Decode(rest, left, out, &failAt)) {
            result += out;
            break;
        }
        QString good;
        size_t ignored = 0;
        Decode(rest, failAt, good, &ignored);
        result += good;
        result += QChar(0xFFFD);
        rest += failAt + 1;
        left -= failAt + 1;
    }
    return result;
}

} // namespace vlt
