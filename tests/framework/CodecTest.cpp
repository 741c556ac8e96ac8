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
