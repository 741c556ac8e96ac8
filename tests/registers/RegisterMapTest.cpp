// The register map: insert never replaces, empty accounts are ignored, a failed lookup leaves the
// record alone, keys are exact texts; and the records' line layouts.

#include "registers/RegisterRecords.h"

#include <gtest/gtest.h>

using namespace vlt;

namespace {

// A record of type R whose every field holds "<tag>:<field number>", under the given account.
template <class R> R Sample(const QString& account, const QString& tag) {
    R r;
    int n = 0;
    for (QString R::*field : RegisterLayout<R>::kFields) {
        if (field)
            r.*field = QStringLiteral("%1:%2").arg(tag).arg(n);
        ++n;
    }
    r.account = account;
    return r;
}

template <class R> class RegisterMapOps : public ::testing::Test {};
using MapRecords = ::testing::Types<InsideAccountRecord, NormalAccountRecord, UrgentAccountRecord,
                                    OutsideCollectionAccountRecord, PayrollCreditAccountRecord>;
TYPED_TEST_SUITE(RegisterMapOps, MapRecords);

template <class R> class RegisterMapErase : public ::testing::Test {};
using ErasableRecords = ::testing::Types<InsideAccountRecord, NormalAccountRecord,
                                         UrgentAccountRecord, OutsideCollectionAccountRecord>;
TYPED_TEST_SUITE(RegisterMapErase, ErasableRecords);

} // namespace

TYPED_TEST(RegisterMapOps, InsertKeepsTheFirstRecordAndLookupCopiesAllButTheAccount) {
    using R = TypeParam;
    RegisterMap<R> map;
    const R first = Sample<R>("6222", "first");
    InsertRegisterRecord(map, first);
    InsertRegisterRecord(map, Sample<R>("6222", "second"));
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at("6222"), first);

    R asked = Sample<R>("6222", "asked");
    EXPECT_TRUE(LookupRegisterRecord(asked, map));
    EXPECT_EQ(asked, first);

    // A failed lookup leaves every field as it was.
    const R unknown = Sample<R>("6223", "unknown");
    R probe = unknown;
    EXPECT_FALSE(LookupRegisterRecord(probe, map));
    EXPECT_EQ(probe, unknown);
}

TYPED_TEST(RegisterMapOps, AnEmptyAccountNeverEntersIsNeverFoundAndErasesNothing) {
    using R = TypeParam;
    RegisterMap<R> map;
    InsertRegisterRecord(map, Sample<R>("", "empty"));
    EXPECT_TRUE(map.empty());

    InsertRegisterRecord(map, Sample<R>("6222", "kept"));
    const R empty = Sample<R>("", "probe");
    R probe = empty;
    EXPECT_FALSE(LookupRegisterRecord(probe, map));
    EXPECT_EQ(probe, empty);
    if constexpr (RegisterLayout<R>::kErasable) {
        EraseRegisterRecord(map, Sample<R>("", "x"));
        EXPECT_EQ(map.size(), 1u);
    }
}

TYPED_TEST(RegisterMapOps, KeysAreExactTexts) {
    using R = TypeParam;
    const QString accounts[] = {"6222", "6222 ", " 6222", "６２２２", "ab12", "AB12", "ab\t12"};
    RegisterMap<R> map;
    for (const QString& a : accounts)
        InsertRegisterRecord(map, Sample<R>(a, a));
    ASSERT_EQ(map.size(), std::size(accounts));
    for (const QString& a : accounts) {
        SCOPED_TRACE(a.toStdString());
        R probe;
        probe.account = a;
        ASSERT_TRUE(LookupRegisterRecord(probe, map));
        EXPECT_EQ(probe, Sample<R>(a, a));
    }
    R missing;
    missing.account = "6222  ";
    EXPECT_FALSE(LookupRegisterRecord(missing, map));
}

TYPED_TEST(RegisterMapErase, EraseLooksOnlyAtTheAccount) {
    using R = TypeParam;
    RegisterMap<R> map;
    InsertRegisterRecord(map, Sample<R>("6222", "a"));
    InsertRegisterRecord(map, Sample<R>("6333", "b"));
    EraseRegisterRecord(map, Sample<R>("7000", "c")); // not there: nothing happens
    EXPECT_EQ(map.size(), 2u);
    EraseRegisterRecord(map, Sample<R>("6222", "other fields"));
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.count("6333"), 1u);

    // Erased, the account can enter again with new fields.
    InsertRegisterRecord(map, Sample<R>("6222", "new"));
    EXPECT_EQ(map.at("6222"), Sample<R>("6222", "new"));
}

// Which operations exist for which record: the payee book keeps no map, the payroll page's map
// has no erase.
static_assert(!MapRecord<QuickAccountRecord>);
static_assert(MapRecord<PayrollCreditAccountRecord>);
template <class R>
concept Erasable = requires(RegisterMap<R>& m, R r) {
    EraseRegisterRecord(m, r);
};
static_assert(!Erasable<PayrollCreditAccountRecord>);
static_assert(Erasable<UrgentAccountRecord>);

TEST(RegisterLayouts, LinesOfTheReorderedRecords) {
    // The payee book's line has the bank name before the bank number and a route the record
    // does not keep.
    const QuickAccountRecord payee{"组", "6217", "王五", "否", "104100000004", "中国银行", "支行"};
    EXPECT_EQ(RegisterFields(payee),
              QStringList({"组", "6217", "王五", "否", "中国银行", "104100000004", "支行", ""}));
    EXPECT_EQ(RegisterRecordFromFields<QuickAccountRecord>(
                  {"组", "6217", "王五", "否", "中国银行", "104100000004", "支行", "超级网银"}),
              payee);
    EXPECT_EQ(RegisterKeyField<QuickAccountRecord>(), 1);
    EXPECT_EQ(RegisterKeyField<UrgentAccountRecord>(), 0);

    // The payroll line starts with the account; the record with the contract number.
    const PayrollCreditAccountRecord staff{"HT01", "6222", "张三", "01", "110101"};
    EXPECT_EQ(RegisterFields(staff), QStringList({"6222", "张三", "HT01", "01", "110101"}));
    EXPECT_EQ(RegisterRecordFromFields<PayrollCreditAccountRecord>(RegisterFields(staff)), staff);

    // Fields missing from a short line stay empty.
    EXPECT_EQ(RegisterRecordFromFields<UrgentAccountRecord>({"6222", "李四"}),
              (UrgentAccountRecord{"6222", "李四", "", ""}));
}
