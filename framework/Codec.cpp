#include "framework/Codec.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <string>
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

// Converts `in` into the `outSize` bytes at `out`; gives the bytes written, or -1 on an
// unconvertible or invalid sequence, with *failAt the input offset where it happened.
qsizetype Convert(bool toAnsi, const char* in, size_t inSize, char* out, size_t outSize,
                  size_t* failAt) {
    if (inSize == 0)
        return 0;
    // Opening a converter costs more than converting a record line: one of each direction is
    // kept per thread and reset before every use.
    thread_local Iconv toAnsiCd(kAnsi, kUtf16);
    thread_local Iconv fromAnsiCd(kUtf16, kAnsi);
    Iconv& cd = toAnsi ? toAnsiCd : fromAnsiCd;
    if (!cd.ok()) {
        *failAt = 0;
        return -1;
    }
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in);
    size_t inLeft = inSize;
    char* outPtr = out;
    size_t outLeft = outSize;
    size_t r = iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
    if (r == static_cast<size_t>(-1)) {
        *failAt = static_cast<size_t>(inPtr - in);
        return -1;
    }
    // Flush any shift state.
    iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft);
    return qsizetype(outPtr - out);
}

bool Convert(bool toAnsi, const char* in, size_t inSize, QByteArray& out, size_t* failAt) {
    // GBK takes at most two bytes for a UTF-16 unit.
    out.resize(qsizetype(inSize * 2 + 16));
    const qsizetype written = Convert(toAnsi, in, inSize, out.data(), size_t(out.size()), failAt);
    out.truncate(std::max<qsizetype>(written, 0));
    return written >= 0;
}

// The UTF-16 unit of each two-byte GBK sequence, asked of the converter the first time the pair
// is met: GBK has no shift state, and every byte from 0x81 to 0xFE leads a pair, so a text is
// decoded pair by pair exactly as the converter decodes it whole. A pair the converter refuses,
// or gives anything but one unit for, and the single bytes 0x80 and 0xFF, are left to the
// converter with the whole text.
class AnsiPairs {
public:
    static constexpr char16_t kUnknown = 0;
    static constexpr char16_t kWholeText = 0xFFFF; // no GBK pair decodes to U+FFFF
    char16_t Unit(unsigned char first, unsigned char second) {
        char16_t& unit = units_[size_t(first - 0x81) << 8 | second];
        if (unit == kUnknown)
            unit = Learn(first, second);
        return unit;
    }

private:
    static char16_t Learn(unsigned char first, unsigned char second) {
        const char pair[2] = {char(first), char(second)};
        char16_t out[4] = {};
        size_t failAt = 0;
        const qsizetype written =
            Convert(false, pair, 2, reinterpret_cast<char*>(out), sizeof out, &failAt);
        if (written != 2 || out[0] < 0x80 || out[0] == kWholeText)
            return kWholeText;
        return out[0];
    }
    std::vector<char16_t> units_ = std::vector<char16_t>(size_t(0xFE - 0x81 + 1) << 8, kUnknown);
};

// Decodes by the table into `out` (room for a unit a byte); false, with nothing to go by, where
// the text is to go to the converter whole.
bool DecodeByTable(const unsigned char* in, size_t inSize, char16_t* out, size_t* units) {
    thread_local AnsiPairs pairs;
    char16_t* o = out;
    for (size_t i = 0; i < inSize;) {
        // A run of ASCII, as a record line mostly is (digits, codes and bars).
        if (in[i] < 0x80) {
            while (i < inSize && in[i] < 0x80)
                *o++ = in[i++];
            continue;
        }
        // The pairs up to the next ASCII byte, one after another: names and purposes are runs
        // of Chinese characters.
        do {
            const unsigned char b = in[i];
            if (b == 0x80 || b == 0xFF || i + 1 == inSize)
                return false;
            const char16_t unit = pairs.Unit(b, in[i + 1]);
            if (unit == AnsiPairs::kWholeText)
                return false;
            *o++ = unit;
            i += 2;
        } while (i < inSize && in[i] >= 0x80);
    }
    *units = size_t(o - out);
    return true;
}

// Decodes into *out, whose room is kept: no allocation once it has held a text as long.
bool Decode(const char* in, size_t inSize, QString& out, size_t* failAt) {
    // GBK gives at most one UTF-16 unit for a byte.
    out.resize(qsizetype(inSize + 8));
    size_t units = 0;
    if (DecodeByTable(reinterpret_cast<const unsigned char*>(in), inSize,
                      reinterpret_cast<char16_t*>(out.data()), &units)) {
        out.truncate(qsizetype(units));
        return true;
    }
    const qsizetype written = Convert(false, in, inSize, reinterpret_cast<char*>(out.data()),
                                      size_t(out.size()) * 2, failAt);
    out.truncate(std::max<qsizetype>(written, 0) / 2);
    return written >= 0;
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
    // Learns the CJK unified ideographs from kFirstIdeograph to kLastIdeograph in one conversion
    // of them all, which gives each character's bytes as it would get them alone; true when
    // each takes two bytes, as Learn keeps them. The bytes are checked by decoding them back:
    // each pair leads with 0x81 or above and gives its character again.
    bool LearnIdeographs();

private:
    static uint16_t Learn(char16_t c);
    std::vector<uint16_t> codes_ = std::vector<uint16_t>(0x10000, kUnknown);
};

AnsiCodes& Codes() {
    thread_local AnsiCodes codes;
    return codes;
}

bool AnsiCodes::LearnIdeographs() {
    std::u16string all;
    for (char32_t c = kFirstIdeograph; c <= kLastIdeograph; ++c)
        all.push_back(char16_t(c));
    const size_t inBytes = all.size() * sizeof(char16_t);
    QByteArray bytes;
    QByteArray back;
    size_t failAt = 0;
    if (!Convert(true, reinterpret_cast<const char*>(all.data()), inBytes, bytes, &failAt) ||
        size_t(bytes.size()) != 2 * all.size() ||
        !Convert(false, bytes.constData(), size_t(bytes.size()), back, &failAt) ||
        size_t(back.size()) != inBytes || std::memcmp(back.constData(), all.data(), inBytes) != 0)
        return false;
    const auto byte = [&](size_t i) { return uint16_t(static_cast<unsigned char>(bytes[i])); };
    for (size_t i = 0; i < all.size(); ++i) {
        if (byte(2 * i) < 0x81 || byte(2 * i) == 0xFF)
            return false;
    }
    for (size_t i = 0; i < all.size(); ++i)
        codes_[all[i]] = uint16_t(byte(2 * i) << 8 | byte(2 * i + 1));
    return true;
}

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
    AnsiCodes& codes = Codes();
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

qsizetype WriteAnsi(QStringView text, char* out) {
    char* p = out;
    qsizetype badAt = 0;
    switch (EncodeByTable(text, &p, &badAt)) {
    case TableOutcome::Done:
        return p - out;
    case TableOutcome::NotAnsi:
        return -1;
    case TableOutcome::WholeText:
        break;
    }
    const std::optional<QByteArray> bytes = ToAnsi(text.toString());
    if (!bytes || bytes->size() > 2 * text.size())
        return -1;
    std::memcpy(out, bytes->constData(), size_t(bytes->size()));
    return bytes->size();
}

bool AppendAnsi(QByteArray* out, QStringView text) {
    const qsizetype start = out->size();
    out->resize(start + text.size() * 2);
    const qsizetype written = WriteAnsi(text, out->data() + start);
    out->truncate(start + std::max<qsizetype>(written, 0));
    return written >= 0;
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

bool AnsiHoldsIdeographs() {
    // What GBK holds is the same on every thread; the codes are learned on the first to ask,
    // and on any other as its characters come.
    static const bool held = Codes().LearnIdeographs();
    return held;
}

qsizetype AnsiWidePrefix(QStringView text) {
    AnsiCodes& codes = Codes();
    qsizetype n = 0;
    for (; n < text.size(); ++n) {
        const char16_t c = text[n].unicode();
        if (c < 0x80)
            break;
        const uint16_t code = codes.Code(c);
        if (code == AnsiCodes::kNotAnsi || code == AnsiCodes::kWholeText)
            break;
    }
    return n;
}

bool FromAnsiInto(QByteArrayView bytes, QString* out) {
    if (QtPrivate::isAscii(QLatin1StringView(bytes))) {
        out->resize(bytes.size());
        std::copy(bytes.begin(), bytes.end(), out->data());
        return true;
    }
    size_t failAt = 0;
    if (Decode(bytes.data(), size_t(bytes.size()), *out, &failAt))
        return true;
    out->clear();
    return false;
}

std::optional<QString> FromAnsi(const QByteArray& bytes) {
    QString out;
    if (!FromAnsiInto(bytes, &out))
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
