#include "shell/TextHelpers.h"

#include "framework/Controls.h"
#include "framework/ProgramDirectory.h"
#include "support/TempProgramDir.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <string>

using namespace vlt;

namespace {

struct TextCase {
    QString in;
    QString out;
};

std::ostream& operator<<(std::ostream& os, const TextCase& c) {
    return os << '"' << c.in.toStdString() << "\" -> \"" << c.out.toStdString() << '"';
}

// A list of one amount column beside the row number, as the pages keep it.
void FillAmounts(CListCtrl& list, const QStringList& amounts) {
    list.InsertColumn(0, QStringLiteral("序号"), 40);
    list.InsertColumn(1, QStringLiteral("金额"), 80);
    for (const QString& a : amounts) {
        int row = list.InsertItem(list.GetItemCount(), QString::number(list.GetItemCount() + 1));
        list.SetItemText(row, 1, a);
    }
}

} // namespace

TEST(TextHelpers, DataFilesLieInTheProgramDirectoryWithItsTrailingSlash) {
    test::TempProgramDir dir;
    EXPECT_EQ(ProgramDirectory(), dir.Path());
    EXPECT_TRUE(ProgramDirectory().endsWith(QLatin1Char('/')));
    EXPECT_EQ(ProgramFile(QStringLiteral("InsideAccount.txt")), dir.Path() + "InsideAccount.txt");
}

TEST(TextHelpers, CountBarFields) {
    EXPECT_EQ(CountBarFields(QStringLiteral("a|b|c|")), 3);
    EXPECT_EQ(CountBarFields(QStringLiteral("abc")), 1);
    EXPECT_EQ(CountBarFields(QString()), 1);
    EXPECT_EQ(CountBarFields(QStringLiteral("|")), 1);
    EXPECT_EQ(CountBarFields(QStringLiteral("||")), 2);
    EXPECT_EQ(CountBarFields(QStringLiteral("张三|李四|")), 2);
}

TEST(TextHelpers, TrimSpacesRemovesOnlyBlanksAtTheEnds) {
    const TextCase cases[] = {
        {QStringLiteral("  12 34  "), QStringLiteral("12 34")},
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
        {QStringLiteral("\t12\t"), QStringLiteral("\t12\t")},
        {QStringLiteral("\u3000张三\u3000"), QStringLiteral("\u3000张三\u3000")},
        {QStringLiteral(" 张 三 "), QStringLiteral("张 三")},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(TrimSpaces(c.in), c.out) << c;
        // In place, in a string of its own (written over in its room) and in a shared one.
        QString own = QString(c.in.constData(), c.in.size());
        own.reserve(64);
        TrimSpacesOf(&own);
        EXPECT_EQ(own, c.out) << c;
        QString shared = c.in;
        const QString other = shared;
        TrimSpacesOf(&shared);
        EXPECT_EQ(shared, c.out) << c;
        EXPECT_EQ(other, c.in) << c;
    }
}

TEST(TextHelpers, AssignTextPutsTheTextInTheStringsOwnRoom) {
    QString to(40, QLatin1Char('x'));
    const QChar* room = to.constData();
    for (const QString& text : {QStringLiteral("6222"), QStringLiteral("张三李四王五"), QString(),
                                QString(40, QChar(u'备'))}) {
        AssignText(&to, text);
        EXPECT_EQ(to, text);
        EXPECT_EQ(to.constData(), room) << "no new string for a text that fits";
    }
    // A part of the string itself, from its middle and from its start.
    to = QStringLiteral("0123456789");
    AssignText(&to, QStringView(to).sliced(3, 4));
    EXPECT_EQ(to, QStringLiteral("3456"));
    AssignText(&to, QStringView(to).first(2));
    EXPECT_EQ(to, QStringLiteral("34"));
    // A string shared with another, or too small, is replaced and the other is left as it was.
    QString shared = QStringLiteral("abc");
    const QString other = shared;
    AssignText(&shared, u"defgh");
    EXPECT_EQ(shared, QStringLiteral("defgh"));
    EXPECT_EQ(other, QStringLiteral("abc"));
}

TEST(TextHelpers, HelpersWorkOnTheWholeTextHoweverLong) {
    // A remark far longer than any fixed buffer keeps its text.
    const QString longText = QString(300, QChar(u'备'));
    EXPECT_EQ(TrimSpaces(QStringLiteral(" ") + longText + QStringLiteral(" ")), longText);
    EXPECT_EQ(StripNewlines(longText + QStringLiteral("\n")), longText);
    EXPECT_FALSE(IsAllDigits(QString(300, QLatin1Char('1')) + QLatin1Char('x')));
    EXPECT_FALSE(IsAmountText(QString(300, QLatin1Char('1')) + QLatin1Char('x')));
    // Characters beyond the ANSI code page stay as they are.
    EXPECT_EQ(TrimSpaces(QStringLiteral(" 😀 ")), QStringLiteral("😀"));
}

TEST(TextHelpers, StripNewlinesKeepsCarriageReturns) {
    EXPECT_EQ(StripNewlines(QStringLiteral("a\nb\r\nc\r")), QStringLiteral("ab\rc\r"));
    EXPECT_EQ(StripNewlinesAnsi(QByteArray("a\nb\r\nc\r")), QByteArray("ab\rc\r"));
    // 0x0A is never part of a double-byte GBK character, so the bytes of 张 stay whole.
    EXPECT_EQ(StripNewlinesAnsi(test::Gbk(QStringLiteral("张\n三"))),
              test::Gbk(QStringLiteral("张三")));
}

TEST(TextHelpers, CharacterTests) {
    struct Case {
        QString text;
        bool digits;
        bool amount;
    };
    const Case cases[] = {
        {QString(), true, true},
        {QStringLiteral("0123456789"), true, true},
        {QStringLiteral("12.34"), false, true},
        {QStringLiteral("1.2.3"), false, true}, // the points are not counted
        {QStringLiteral("."), false, true},
        {QStringLiteral("-5"), false, false},
        {QStringLiteral("1,000"), false, false},
        {QStringLiteral("12 "), false, false},
        {QStringLiteral("１２"), false, false}, // full-width digits
        {QStringLiteral("1e5"), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAllDigits(c.text), c.digits) << c.text.toStdString();
        EXPECT_EQ(IsAmountText(c.text), c.amount) << c.text.toStdString();
    }
}

TEST(TextHelpers, NormalizeAmountText) {
    const TextCase cases[] = {
        {QString(), QString()},
        {QStringLiteral("0"), QStringLiteral("0.00")},
        {QStringLiteral("000"), QStringLiteral("0.00")},
        {QStringLiteral("00.00"), QStringLiteral("0.00")},
        {QStringLiteral("0012"), QStringLiteral("12")},
        {QStringLiteral("007.50"), QStringLiteral("7.50")},
        {QStringLiteral("0.5"), QStringLiteral("0.5")},
        {QStringLiteral(".25"), QStringLiteral("0.25")},
        {QStringLiteral("12.345"), QStringLiteral("12.345")}, // decimals neither added nor cut
        {QStringLiteral("100"), QStringLiteral("100")},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(NormalizeAmountText(c.in), c.out) << c;
}

TEST(TextHelpers, AmountTextToFen) {
    struct Case {
        QString text;
        std::optional<qint64> fen;
    };
    const Case cases[] = {
        {QStringLiteral("12.34"), 1234},
        {QStringLiteral("12.3"), 1230},
        {QStringLiteral("12."), 1200},
        {QStringLiteral(".5"), 50},
        {QStringLiteral("0012"), 1200},
        {QStringLiteral("0"), 0},
        {QStringLiteral("0."), 0},
        {QStringLiteral("0.0"), 0},
        {QStringLiteral("9999999999999"), 999999999999900},
        {QStringLiteral("9999999999999999.99"), 999999999999999999},
        {QString(), std::nullopt},
        {QStringLiteral("."), std::nullopt},
        {QStringLiteral("12.345"), std::nullopt},
        {QStringLiteral("1.2.3"), std::nullopt},
        {QStringLiteral("-1"), std::nullopt},
        {QStringLiteral(" 1"), std::nullopt},
        {QStringLiteral("1e5"), std::nullopt},
        {QStringLiteral("12345678901234567"), std::nullopt}, // more than 16 integer digits
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmountTextToFen(c.text), c.fen) << c.text.toStdString();

    for (const char* zero : {"0", "00", "0.", "0.0", "0.00", ".00"})
        EXPECT_FALSE(IsPositiveAmount(QString::fromLatin1(zero))) << zero;
    EXPECT_FALSE(IsPositiveAmount(QStringLiteral("1.234")));
    EXPECT_TRUE(IsPositiveAmount(QStringLiteral("0.01")));
    EXPECT_EQ(FenToAmountText(0), QStringLiteral("0.00"));
    EXPECT_EQ(FenToAmountText(5), QStringLiteral("0.05"));
    EXPECT_EQ(FenToAmountText(999999999999999999), QStringLiteral("9999999999999999.99"));
}

TEST(TextHelpers, AmountToChineseWords) {
    const TextCase cases[] = {
        {QStringLiteral("100.00"), QStringLiteral("壹佰元")},
        {QStringLiteral("1001"), QStringLiteral("壹仟零壹元")},
        {QStringLiteral("10"), QStringLiteral("拾元")},
        {QStringLiteral("10.00"), QStringLiteral("拾元")},
        {QStringLiteral("15"), QStringLiteral("拾伍元")},
        {QStringLiteral("110"), QStringLiteral("壹佰壹拾元")},
        {QStringLiteral("100000"), QStringLiteral("拾万元")},
        {QStringLiteral("100000001"), QStringLiteral("壹亿零壹元")},
        {QStringLiteral("101000000"), QStringLiteral("壹亿零壹佰万元")},
        {QStringLiteral("1.05"), QStringLiteral("壹元伍分")},
        {QStringLiteral("0.50"), QStringLiteral("伍角")},
        {QStringLiteral("5.1"), QStringLiteral("伍元壹角")},
        {QStringLiteral("12."), QStringLiteral("拾贰元")},
        {QStringLiteral(".05"), QStringLiteral("伍分")},
        {QStringLiteral("007.50"), QStringLiteral("柒元伍角")},
        // Zero gives an empty text; no 整 is appended.
        {QStringLiteral("0"), QString()},
        {QStringLiteral("0.00"), QString()},
        {QStringLiteral(".00"), QString()},
        {QString(), QString()},
        // More than two decimals: unchanged.
        {QStringLiteral("12.345"), QStringLiteral("12.345")},
        {QStringLiteral("1.234"), QStringLiteral("1.234")},
        // Where the 万, 亿 and 零 rules meet.
        {QStringLiteral("10000"), QStringLiteral("壹万元")},
        {QStringLiteral("10001"), QStringLiteral("壹万零壹元")},
        {QStringLiteral("100010000"), QStringLiteral("壹亿零壹万元")},
        {QStringLiteral("100000000"), QStringLiteral("壹亿元")},
        {QStringLiteral("100000000000"), QStringLiteral("壹仟亿元")},
        {QStringLiteral("1000000000000"), QStringLiteral("壹万亿元")},
        {QStringLiteral("1000100000000"), QStringLiteral("壹万零壹亿元")},
        {QStringLiteral("1010.10"), QStringLiteral("壹仟零壹拾元壹角")},
        {QStringLiteral("9999999999999.99"),
         QStringLiteral("玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分")},
        // 17 integer digits are all written, exactly (a double would round the last ones).
        {QStringLiteral("12345678901234567"),
         QStringLiteral("壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖亿零壹佰贰拾叁万肆仟伍佰陆拾柒元")},
        {QStringLiteral("10000000000000001"), QStringLiteral("壹亿万亿零壹元")},
        // An 18th digit is left out.
        {QStringLiteral("912345678901234567"),
         QStringLiteral("壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖亿零壹佰贰拾叁万肆仟伍佰陆拾柒元")},
    };
    for (const TextCase& c : cases) {
        QString text = c.in;
        AmountToChineseWords(&text);
        EXPECT_EQ(text, c.out) << c;
    }
    AmountToChineseWords(nullptr); // no text: nothing happens
}

TEST(TextHelpers, SumListColumnCountsAndTotalsInWholeFen) {
    struct Case {
        QStringList amounts;
        QString count;
        QString total;
    };
    const Case cases[] = {
        {{}, QStringLiteral("0"), QStringLiteral("0.00")},
        {{QStringLiteral("0.10"), QStringLiteral("0.20")},
         QStringLiteral("2"),
         QStringLiteral("0.30")},
        // 37 rows of 15663782.78: a floating-point sum is a fen short after truncation.
        {QStringList(37, QStringLiteral("15663782.78")), QStringLiteral("37"),
         QStringLiteral("579559962.86")},
        // Texts that are not amounts add nothing; decimals past the second are cut.
        {{QStringLiteral("12.345"), QStringLiteral("abc"), QString(), QStringLiteral(" 1.5 "),
          QStringLiteral("12."), QStringLiteral("-3")},
         QStringLiteral("6"),
         QStringLiteral("25.84")},
        // Cells read through binary floating point lose a fen each (0.29 as 0.28, 1.15 as 1.14).
        {{QStringLiteral("0.29"), QStringLiteral("1.15"), QStringLiteral("4.35")},
         QStringLiteral("3"),
         QStringLiteral("5.79")},
        // Amounts at the field's limit, many times over, stay exact.
        {QStringList(3, QStringLiteral("9999999999999.99")), QStringLiteral("3"),
         QStringLiteral("29999999999999.97")},
        // Cells of up to 25 integer digits add exactly, past the eighteen of 64 bits too; a
        // 26th digit makes a cell add nothing.
        {{QStringLiteral("1234567890123456789012345.678"), QStringLiteral("0.01"),
          QStringLiteral("9999999999999999999.5"), QStringLiteral("12345678901234567890123456")},
         QStringLiteral("4"),
         QStringLiteral("1234577890123456789012345.18")},
    };
    for (const Case& c : cases) {
        CListCtrl list;
        FillAmounts(list, c.amounts);
        QString total = QStringLiteral("x");
        QString count = QStringLiteral("x");
        EXPECT_EQ(SumListColumn(1, &total, &list, &count), 0);
        EXPECT_EQ(count, c.count) << c.amounts.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(total, c.total) << c.amounts.join(QLatin1Char(',')).toStdString();
    }

    QString total, count;
    EXPECT_EQ(SumListColumn(1, &total, nullptr, &count), -1);
    CListCtrl list;
    FillAmounts(list, {QStringLiteral("1.00")});
    EXPECT_EQ(SumListColumn(7, &total, &list, &count), 0); // a column the list lacks adds nothing
    EXPECT_EQ(total, QStringLiteral("0.00"));
    EXPECT_EQ(count, QStringLiteral("1"));
}

TEST(TextHelpers, DateSuffixIsTheLocalDate) {
    EXPECT_EQ(DateSuffix(QDateTime(QDate(2011, 3, 15), QTime(9, 30))), QStringLiteral("-20110315"));
    EXPECT_EQ(DateSuffix(QDateTime(QDate(2011, 12, 31), QTime(23, 59, 59))),
              QStringLiteral("-20111231"));
    const QDateTime utc(QDate(2011, 3, 15), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(DateSuffix(utc), utc.toLocalTime().date().toString(QStringLiteral("-yyyyMMdd")));
}

TEST(TextHelpers, IsRecordSoundRefusesEveryCharacterALineCannotHoldAndNothingElse) {
    // Each character at every place of texts of both sides of eight (which are looked at
    // eight at a time): the stoppers and what GBK does not hold by itself make a text unsound,
    // the ASCII and Chinese characters around them do not; FirstUnsoundRecordChar finds it.
    // Just outside the unified ideographs that GBK holds whole lie characters it does not hold.
    const char16_t faults[] = {u'|',
                               u'\r',
                               u'\n',
                               0,
                               0xD83D /* a lone surrogate */,
                               0xFEFF,
                               0x0E01 /* Thai, not in GBK */,
                               0x4DFF,
                               0x9FA6};
    // Among the sound ones, those on either side of the printable characters up to "{".
    const char16_t sound[] = {
        u'a',  u'~', 0x7F, u'张', 0x00B7 /* · */, 0x20AC, 0x4E00, 0x9FA5, 0xFF0C /* ， */,
        u'\t', u' ', u'{', u'}',  0x1F,           0x01};
    for (int length = 0; length <= 17; ++length) {
        const QString base = QStringLiteral("ab张cdefg王hijklmnopq").left(length);
        EXPECT_TRUE(IsRecordSound(base)) << length;
        EXPECT_EQ(FirstUnsoundRecordChar(base), length);
        for (int at = 0; at <= length; ++at) {
            for (char16_t f : faults) {
                QString text = base;
                text.insert(at, QChar(f));
                EXPECT_FALSE(IsRecordSound(text)) << length << ' ' << at << ' ' << int(f);
                EXPECT_EQ(FirstUnsoundRecordChar(text), at) << length << ' ' << int(f);
            }
            for (char16_t c : sound) {
                QString text = base;
                text.insert(at, QChar(c));
                EXPECT_TRUE(IsRecordSound(text)) << length << ' ' << at << ' ' << int(c);
            }
        }
    }
    EXPECT_FALSE(IsRecordSound(QStringLiteral("张😀")));
}
