#include "framework/Codec.h"

#include <gtest/gtest.h>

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
