#include "framework/Codec.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <optional>
#include <thread>

using namespace vlt;

TEST(Codec, RoundTripsChineseText) {
    const QString text = QStringLiteral("澄湾银行|工资 ABC 123");
    auto bytes = ToAnsi(text);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 21); // six Chinese characters of two bytes each, nine single bytes
    auto back = FromAnsi(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, text);
}

TEST(Codec, ReportsTheFirstCharacterGbkCannotHold) {
    QString bad;
    EXPECT_FALSE(ToAnsi(QStringLiteral("张三😀李"), &bad));
    EXPECT_EQ(bad, QStringLiteral("😀"));
    EXPECT_FALSE(IsAnsiEncodable(QStringLiteral("a\u20A9b"), &bad)); // won sign
    EXPECT_EQ(bad, QStringLiteral("\u20A9"));
}

TEST(Codec, InvalidBytesAreRefusedOrMarked) {
    const QByteArray broken("\xD5\xC5\xFF", 3); // "张" then a lone lead byte
    EXPECT_FALSE(FromAnsi(broken));
    EXPECT_EQ(FromAnsiLossy(broken), QStringLiteral("张\uFFFD"));
}

TEST(Codec, AFailedConversionLeavesTheNextOneWhole) {
    // The converters are kept between calls: a refusal must not leak into the next text.
    EXPECT_FALSE(FromAnsi(QByteArray("\xD5", 1)));
    EXPECT_EQ(FromAnsi(QByteArray("\xD5\xC5", 2)), QStringLiteral("张"));
    EXPECT_FALSE(ToAnsi(QStringLiteral("张😀")));
    EXPECT_EQ(ToAnsi(QStringLiteral("张")), QByteArray("\xD5\xC5", 2));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(FromAnsi(QByteArray("a\xFF", 2)));
        EXPECT_EQ(FromAnsi(QByteArray("ab")), QStringLiteral("ab"));
    }
}

TEST(Codec, AsciiTextConvertsAsTheConverterConvertsIt) {
    // Text of ASCII alone is converted without the converter; beside a Chinese character it goes
    // through it. Both roads must give the same bytes and characters.
    const QString zhang = QStringLiteral("张");
    for (char16_t c = 0; c < 0x80; ++c) {
        const QString ascii(QChar{c});
        const std::optional<QByteArray> alone = ToAnsi(ascii);
        const std::optional<QByteArray> beside = ToAnsi(zhang + ascii);
        ASSERT_TRUE(alone && beside) << int(c);
        EXPECT_EQ(*alone, beside->mid(2)) << int(c);
        EXPECT_EQ(FromAnsi(*alone), ascii) << int(c);
        EXPECT_EQ(FromAnsi(*beside), zhang + ascii) << int(c);
    }
    for (char16_t c = 0x80; c < 0x100; ++c) { // Latin-1 above ASCII is not GBK's single byte
        const std::optional<QByteArray> alone = ToAnsi(QString(QChar{c}));
        const std::optional<QByteArray> beside = ToAnsi(zhang + QChar{c});
        EXPECT_EQ(alone, beside ? std::optional(beside->mid(2)) : std::nullopt) << int(c);
    }
    EXPECT_EQ(ToAnsi(QString()), QByteArray());
    EXPECT_EQ(FromAnsi(QByteArray()), QString());
    EXPECT_FALSE(FromAnsi(QByteArray("ab\xFF", 3))); // a byte above ASCII is not passed through
}

TEST(Codec, EveryCharacterEncodesAsTheSystemConverterEncodesIt) {
    // Characters are encoded from what the converter answered for each of them alone: for every
    // UTF-16 unit, alone and all in one text, the bytes must be the converter's.
    iconv_t cd = iconv_open("GBK", "UTF-16LE");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    auto reference = [&](const QString& text) -> std::optional<QByteArray> {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        QByteArray in(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        QByteArray out(text.size() * 2 + 16, '\0');
        char* inPtr = in.data();
        size_t inLeft = size_t(in.size());
        char* outPtr = out.data();
        size_t outLeft = size_t(out.size());
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
            return std::nullopt;
        out.truncate(out.size() - qsizetype(outLeft));
        return out;
    };
    QString all;
    int encodable = 0;
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (QChar::isSurrogate(c) || c == 0xFEFF)
            continue;
        const QString one(QChar{char16_t(c)});
        const std::optional<QByteArray> want = reference(one);
        ASSERT_EQ(ToAnsi(one), want) << std::hex << unsigned(c);
        ASSERT_EQ(IsAnsiEncodable(one), want.has_value()) << std::hex << unsigned(c);
        if (want) {
            all += one;
            ++encodable;
        }
    }
    EXPECT_GT(encodable, 21000); // GBK's ideographs and symbols
    EXPECT_EQ(ToAnsi(all), reference(all));
    // Surrogates and U+FEFF go to the converter with their text.
    QString bad;
    EXPECT_FALSE(ToAnsi(QStringLiteral("张\uFEFF"), &bad));
    EXPECT_EQ(bad, QStringLiteral("\uFEFF"));
    EXPECT_FALSE(ToAnsi(QStringLiteral("张") + QChar(0xD800) + QStringLiteral("李"), &bad));
    iconv_close(cd);
}

TEST(Codec, EveryGbkCharacterDecodesToOneUnitThatEncodesBackToItsBytes) {
    // A text import takes a field's bytes from the file instead of encoding its text again, and
    // finds a field's bytes by counting one byte for ASCII and two for every other character
    // (the euro sign's single 0x80 aside). Both rest on what is checked here.
    int pairs = 0;
    for (int first = 0; first < 0x100; ++first) {
        const QByteArray one(1, char(first));
        if (const std::optional<QString> text = FromAnsi(one)) {
            ASSERT_EQ(text->size(), 1) << std::hex << first;
            EXPECT_EQ(text->at(0).unicode() < 0x80, first < 0x80) << std::hex << first;
            EXPECT_EQ(ToAnsi(*text), one) << std::hex << first;
        } else {
            EXPECT_GE(first, 0x81) << std::hex << first;
        }
        if (first < 0x81)
            continue;
        for (int second = 0; second < 0x100; ++second) {
            const QByteArray two = QByteArray(1, char(first)) + char(second);
            const std::optional<QString> text = FromAnsi(two);
            if (!text)
                continue;
            ++pairs;
            ASSERT_EQ(text->size(), 1) << std::hex << first << ' ' << second;
            EXPECT_GE(text->at(0).unicode(), 0x80) << std::hex << first << ' ' << second;
            EXPECT_EQ(ToAnsi(*text), two) << std::hex << first << ' ' << second;
        }
    }
    EXPECT_GT(pairs, 21000);
    EXPECT_EQ(FromAnsi(QByteArray("\x80", 1)), QStringLiteral("€"));
}

TEST(Codec, EveryByteSequenceDecodesAsTheSystemConverterDecodesIt) {
    // Pairs are decoded from what the converter answered for each of them alone: every single
    // byte and every pair, alone, between other characters and all in one text, must decode to
    // the converter's text, and what it refuses must be refused.
    iconv_t cd = iconv_open("UTF-16LE", "GBK");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    auto reference = [&](const QByteArray& bytes) -> std::optional<QString> {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        QByteArray in = bytes;
        QString out(bytes.size() + 8, QChar());
        char* inPtr = in.data();
        size_t inLeft = size_t(in.size());
        char* outPtr = reinterpret_cast<char*>(out.data());
        size_t outLeft = size_t(out.size()) * 2;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0)
            return std::nullopt;
        out.truncate(out.size() - qsizetype(outLeft / 2));
        return out;
    };
    const QByteArray before("a\xD5\xC5", 3); // "a张"
    const QByteArray after("\xB9\xA4|", 3);  // "工|"
    QByteArray all;
    int decoded = 0;
    for (int first = 0; first < 0x100; ++first) {
        for (int second = -1; second < 0x100; ++second) {
            QByteArray bytes(1, char(first));
            if (second >= 0)
                bytes += char(second);
            const std::optional<QString> want = reference(bytes);
            ASSERT_EQ(FromAnsi(bytes), want) << std::hex << first << ' ' << second;
            const std::optional<QString> amid = reference(before + bytes + after);
            ASSERT_EQ(FromAnsi(before + bytes + after), amid) << std::hex << first << ' ' << second;
            if (want && first >= 0x81 && second >= 0) {
                all += bytes;
                ++decoded;
            }
        }
    }
    EXPECT_GT(decoded, 21000);
    EXPECT_EQ(FromAnsi(all), reference(all));
    // Runs of ASCII of every length around the sixteen and the eight bytes taken at once,
    // before a pair, a single 0x80 and a lone lead byte.
    for (int n = 0; n <= 40; ++n) {
        for (const QByteArray& tail :
             {QByteArray("\xD5\xC5", 2), QByteArray("\x80", 1), QByteArray("\xD5", 1)}) {
            const QByteArray bytes = QByteArray(n, 'a') + tail + QByteArray(n, '7');
            EXPECT_EQ(FromAnsi(bytes), reference(bytes)) << n << ' ' << tail.toHex().toStdString();
        }
    }
    // A pair cut short at the end, and a refused pair after good ones, are refused whole; the
    // lossy decoding still marks only the bad byte.
    EXPECT_FALSE(FromAnsi(QByteArray("\xD5\xC5\xD5", 3)));
    EXPECT_FALSE(FromAnsi(QByteArray("\xD5\xC5\x81\x30", 4)));
    EXPECT_EQ(FromAnsiLossy(QByteArray("\xD5\xC5\xFF"
                                       "ab",
                                       5)),
              QStringLiteral("张\uFFFDab"));
    iconv_close(cd);
}

TEST(Codec, AppendAnsiAddsWhatToAnsiGivesOrNothing) {
    struct Case {
        QString text;
        bool encodes;
    };
    const QString surrogatePair = QStringLiteral("😀");
    const Case cases[] = {
        {QString(), true},
        {QStringLiteral("abc 123"), true},
        {QStringLiteral("张弢|工资"), true},
        {QStringLiteral("€亅"), true},
        {QStringLiteral("张") + surrogatePair, false},
        {QStringLiteral("a\u20A9b"), false},
        {QStringLiteral("张\uFEFF"), false},
        {QString(200, QChar(u'张')) + QStringLiteral("\u20A9"), false}, // longer than a field
        {QString(200, QChar(u'张')), true},
    };
    for (const Case& c : cases) {
        QByteArray out("kept|");
        EXPECT_EQ(AppendAnsi(&out, c.text), c.encodes) << c.text.toStdString();
        EXPECT_EQ(IsAnsiEncodable(c.text), c.encodes) << c.text.toStdString();
        const std::optional<QByteArray> whole = ToAnsi(c.text);
        ASSERT_EQ(whole.has_value(), c.encodes);
        EXPECT_EQ(out, QByteArray("kept|") + whole.value_or(QByteArray())) << c.text.toStdString();
    }
    QString bad;
    EXPECT_FALSE(IsAnsiEncodable(QString(200, QChar(u'张')) + QStringLiteral("\u20A9"), &bad));
    EXPECT_EQ(bad, QStringLiteral("\u20A9"));
    EXPECT_FALSE(IsAnsiEncodable(QStringLiteral("张") + surrogatePair, &bad));
    EXPECT_EQ(bad, surrogatePair);
}

TEST(Codec, TheIdeographsLearnedAtOnceAreWhatEachGivesAlone) {
    // On a thread of its own, whose converter tables start empty: each ideograph asked of the
    // converter alone, then all of them learned at once (on the first thread of the program to
    // ask, which this one is), which must agree.
    std::thread([] {
        QString all;
        QByteArray eachAlone;
        bool eachHeld = true;
        for (char32_t c = kFirstIdeograph; c <= kLastIdeograph; ++c) {
            const QString one{QChar(char16_t(c))};
            eachHeld = eachHeld && AnsiWidePrefix(one) == 1;
            eachAlone += ToAnsi(one).value_or(QByteArray("?"));
            all += one;
        }
        EXPECT_TRUE(eachHeld);
        EXPECT_EQ(AnsiHoldsIdeographs(), eachHeld);
        EXPECT_EQ(AnsiWidePrefix(all), all.size());
        EXPECT_EQ(ToAnsi(all), std::optional<QByteArray>(eachAlone));
        // Their neighbours are not held, and learning the range did not make them so.
        EXPECT_EQ(AnsiWidePrefix(QStringLiteral("\u4DFF")), 0);
        EXPECT_EQ(AnsiWidePrefix(QStringLiteral("\u9FA6")), 0);
    }).join();
}
