#include "shell/AutoCompleteIndex.h"

#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>

using namespace vlt;

namespace {

AutoCompleteIndex IndexOf(const QStringList& candidates) {
    AutoCompleteIndex index;
    for (const QString& c : candidates)
        index.Add(c);
    return index;
}

} // namespace

TEST(AutoCompleteIndex, MatchesByPrefixFoldingOnlyAsciiLetters) {
    struct Case {
        QStringList candidates;
        QString typed;
        QStringList expected;
    };
    const Case cases[] = {
        // Prefix only, sorted whatever the order added.
        {{"622", "621", "162"}, "62", {"621", "622"}},
        // Shown as added, found without regard to case.
        {{"ABC12", "xab", "abd"}, "ab", {"ABC12", "abd"}},
        {{"ABC12"}, "aBc1", {"ABC12"}},
        // Only a to z fold: accented and full-width letters are matched exactly.
        {{"École", "école"}, "é", {"école"}},
        {{"ＡＢ", "ab"}, "ａ", {}},
        {{"澄湾银行", "澄湾支行", "海湾银行"}, "澄湾", {"澄湾支行", "澄湾银行"}},
        // Sorted by the whole text, case aside; equal texts keep the order they were added in.
        {{"b", "A", "a", "B", "ab"}, "", {"A", "a", "ab", "b", "B"}},
        {{"6222", "62"}, "62", {"62", "6222"}},
        {{"621"}, "6210", {}},
    };
    for (const Case& c : cases) {
        AutoCompleteIndex index = IndexOf(c.candidates);
        EXPECT_EQ(index.Match(c.typed), c.expected.size()) << c.typed.toStdString();
        EXPECT_EQ(index.Matches(), c.expected) << c.typed.toStdString();
    }
}

TEST(AutoCompleteIndex, CandidatesAddedLaterJoinAtTheNextLookup) {
    AutoCompleteIndex index = IndexOf({"6223", "6221"});
    ASSERT_EQ(index.Match("622"), 2);
    index.Add("6222");
    EXPECT_EQ(index.Matches(), QStringList({"6221", "6223"})); // the shown matches stay put
    index.Match("622");
    EXPECT_EQ(index.Matches(), QStringList({"6221", "6222", "6223"}));
    index.Clear();
    EXPECT_EQ(index.MatchCount(), 0);
    EXPECT_EQ(index.Match("6"), 0);
}

// The index against the plain way of doing it: filter in the order added, then sort stably. The
// candidates come one at a time or many at once, into an empty index and a filled one.
TEST(AutoCompleteIndex, AgreesWithFilteringAndSortingEveryCandidate) {
    const QString alphabet = QStringLiteral("aAbB12_张");
    QRandomGenerator rng(20240611);
    auto randomText = [&] {
        QString s;
        const int length = rng.bounded(0, 5);
        for (int i = 0; i < length; ++i)
            s += alphabet.at(rng.bounded(alphabet.size()));
        return s;
    };
    auto lower = [](QString s) {
        for (QChar& ch : s) {
            if (ch >= u'A' && ch <= u'Z')
                ch = QChar(ch.unicode() + 32);
        }
        return s;
    };
    AutoCompleteIndex index;
    QStringList all;
    for (int round = 0; round < 200; ++round) {
        QStringList added;
        for (int k = rng.bounded(0, 30); k > 0; --k)
            added.append(randomText());
        all.append(added);
        if (rng.bounded(2)) {
            index.Add(added);
        } else {
            for (const QString& text : added)
                index.Add(text);
        }
        added.clear(); // the index keeps its own
        const QString typed = randomText().left(2);
        QStringList expected;
        for (const QString& c : all) {
            if (UpperAscii(c).startsWith(UpperAscii(typed)))
                expected.append(c);
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const QString& a, const QString& b) { return lower(a) < lower(b); });
        index.Match(typed);
        ASSERT_EQ(index.Matches(), expected)
            << "round " << round << " typed " << typed.toStdString();
    }
}
