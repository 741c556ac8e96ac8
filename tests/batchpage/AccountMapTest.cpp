// The register map of accounts, against a standard map through the same long run of inserts,
// lookups and erasures.

#include "batchpage/AccountMap.h"

#include <QString>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace vlt {
namespace {

ListModel::Row Fields(const QString& account, int n) {
    return ListModel::Row(QStringList{account, QString::number(n)});
}

// Every account of the pool is found exactly when the reference holds it, with the reference's
// fields, and the entries are the reference's.
void ExpectSame(const AccountMap& map, const std::map<QString, int>& reference,
                const std::vector<QString>& pool) {
    ASSERT_EQ(map.Size(), reference.size());
    for (const QString& account : pool) {
        const ListModel::Row* fields = map.Find(account);
        const auto it = reference.find(account);
        ASSERT_EQ(fields != nullptr, it != reference.end()) << account.toStdString();
        if (fields) {
            ASSERT_EQ(fields->Cell(1), QString::number(it->second)) << account.toStdString();
        }
    }
    std::map<QString, int> entries;
    for (const AccountMap::Entry& e : map.Entries())
        entries[map.Text(e.account).toString()] = e.fields.Cell(1).toInt();
    ASSERT_EQ(entries, reference);
}

// Inserts (two in three) and erasures of accounts drawn from the pool, the map compared with a
// standard map every `checkEvery` steps and at the end.
void RunAgainstAStandardMap(const std::vector<QString>& pool, int steps, int checkEvery,
                            std::mt19937& random) {
    AccountMap map;
    std::map<QString, int> reference;
    for (int step = 0; step < steps; ++step) {
        const QString& account = pool[random() % pool.size()];
        if (random() % 3 == 0) {
            map.Erase(account);
            reference.erase(account);
        } else {
            // The first line of an account wins.
            EXPECT_EQ(map.Insert(account, Fields(account, step)),
                      reference.try_emplace(account, step).second);
        }
        if (step % checkEvery == 0)
            ExpectSame(map, reference, pool);
        if (step == steps / 2) {
            map.Clear();
            reference.clear();
            ExpectSame(map, reference, pool);
        }
    }
    ExpectSame(map, reference, pool);
}

TEST(AccountMap, AgreesWithAStandardMapThroughInsertsAndErasures) {
    std::mt19937 random(7);
    // Few accounts and many operations: erasures move slots back and move entries.
    std::vector<QString> pool;
    for (int i = 0; i < 300; ++i)
        pool.push_back(QStringLiteral("62220202%1").arg(i, 8, 10, QLatin1Char('0')));
    RunAgainstAStandardMap(pool, 20000, 97, random);

    // The table never shrinks, so a crowded one takes a map of few accounts: eight fill half of
    // its 16 slots. Where they land depends on the process's hash seed; over many sets of eight,
    // clusters run across the table's end whatever the seed, and erasures move slots back across
    // it.
    for (int set = 0; set < 1000; ++set) {
        SCOPED_TRACE(testing::Message() << "set " << set);
        std::vector<QString> eight;
        for (int i = 0; i < 8; ++i)
            eight.push_back(QStringLiteral("6222%1%2").arg(set, 4, 10, QLatin1Char('0')).arg(i));
        RunAgainstAStandardMap(eight, 300, 1, random);
        if (testing::Test::HasFailure())
            break;
    }
}

TEST(AccountMap, ReservedRoomHoldsEveryAccount) {
    AccountMap map;
    EXPECT_EQ(map.Find(QStringLiteral("1")), nullptr);
    map.Erase(QStringLiteral("1")); // nothing to erase
    map.Reserve(5000);
    std::map<QString, int> reference;
    std::vector<QString> pool;
    for (int i = 0; i < 5000; ++i) {
        pool.push_back(QString::number(i));
        EXPECT_TRUE(map.Insert(pool.back(), Fields(pool.back(), i)));
        reference[pool.back()] = i;
    }
    pool.push_back(QStringLiteral("5000")); // one not held
    ExpectSame(map, reference, pool);
    // Where an account's text is kept stays valid once it is erased, up to a clear: the page
    // erases the payees of lines it could not write by these texts.
    AccountMap::Key key;
    ASSERT_TRUE(map.Insert(QStringLiteral("6222abc"), Fields(QStringLiteral("6222abc"), 1), &key));
    map.Erase(u"6222abc");
    EXPECT_FALSE(map.Contains(u"6222abc"));
    EXPECT_EQ(map.Text(key), u"6222abc");
    // An empty account is an account like any other to the map (the page keeps it out).
    EXPECT_TRUE(map.Insert(QString(), Fields(QString(), -1)));
    EXPECT_FALSE(map.Insert(QStringLiteral(""), Fields(QString(), -2)));
}

} // namespace
} // namespace vlt
