/*
 * Checks the table of identity type names and two-digit codes: every name converts to its code and
 * back, the codes run 01 to 13 in table order, and near misses on either side convert to an empty
 * string.
 */
#include "shell/IdTypeCodes.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace vlt;

TEST(IdTypeCodes, CodesAndTypesTurnIntoEachOtherExactly) {
    QStringList codes;
    for (const IdTypeCode& entry : IdTypeCodeTable) {
        const QString name = QString::fromUtf8(entry.typeName);
        EXPECT_EQ(IdCodeToTypeName(IdTypeNameToCode(name)), name);
        codes << QString::fromLatin1(entry.code);
    }
    QStringList expected;
    // Width two, padded with '0': 1 gives "01".
    for (int i = 1; i <= 13; ++i)
        expected << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(IdCodeToTypeName("05"), QStringLiteral("港澳居民来往内地通行"));
    EXPECT_EQ(IdCodeToTypeName("13"), QStringLiteral("其他"));

    for (const char* code : {"", "1", "001", "00", "14", " 01", "01 "})
        EXPECT_EQ(IdCodeToTypeName(QString::fromLatin1(code)), QString()) << code;
    for (const char* name : {"", "身份", "身份证 ", "港澳居民来往内地通行证", "护照"})
        EXPECT_EQ(IdTypeNameToCode(QString::fromUtf8(name)), QString()) << name;
}
