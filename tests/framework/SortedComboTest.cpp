#include "framework/Controls.h"

#include <gtest/gtest.h>

using namespace vlt;

namespace {
QStringList Entries(const CComboBox& box) {
    QStringList out;
    for (int i = 0; i < box.GetCount(); ++i)
        out.append(box.GetLBText(i));
    return out;
}
} // namespace

TEST(SortedCombo, AddStringKeepsTheEntriesInOrder) {
    CComboBox sorted(true);
    sorted.SetSorted(true);
    // Chinese by pinyin, Latin letters without regard to case, equal texts in the order added.
    for (const char* text : {"中国银行", "工商银行", "bank", "农业银行", "北京银行", "Bank"})
        sorted.AddString(QString::fromUtf8(text));
    EXPECT_EQ(Entries(sorted),
              (QStringList{"北京银行", "工商银行", "农业银行", "中国银行", "bank", "Bank"}));
    EXPECT_EQ(sorted.AddString(QStringLiteral("工商银行")), 2); // after its equal
    EXPECT_EQ(sorted.AddString(QStringLiteral("BANK")), 7);

    CComboBox plain(true);
    plain.AddString(QStringLiteral("中国银行"));
    EXPECT_EQ(plain.AddString(QStringLiteral("工商银行")), 1);
}
