#pragma once
// The candidates of an auto-complete box and the current matches of a typed prefix.

#include <QString>
#include <QStringList>
#include <vector>

namespace vlt {

// ASCII letters a to z upper-cased; every other character unchanged.
QString UpperAscii(const QString& text);

// Candidates in the order they were added. A lookup gives the candidates that begin with the
// typed text, the Latin letters a to z compared without regard to case and nothing else folded,
// ordered by their whole text compared in the same way (candidates that compare equal keep the
// order in which they were added). The candidates are kept in that order as they come, so a
// lookup costs two binary searches however many candidates there are.
class AutoCompleteIndex {
public:
    void Add(const QString& text);
    // Adds many candidates, in their order, as one Add after another would.
    void Add(const QStringList& texts);
    // Forgets the candidates and the matches.
    void Clear();
    int CandidateCount() const { return static_cast<int>(texts_.size()); }

    // Replaces the matches by those of `typed`; gives their number. Candidates added later join
    // the matches only at the next lookup.
    int Match(const QString& typed);
    int MatchCount() const { return last_ - first_; }
    // Match i (0 <= i < MatchCount()), as it was added.
    const QString& MatchAt(int i) const { return texts_[order_[static_cast<size_t>(first_ + i)]]; }
    QStringList Matches() const;

private:
    void SortNewCandidates();

    QStringList texts_;
    std::vector<QString> keys_; // the texts with A to Z folded to a to z
    std::vector<int> order_;    // the candidates sorted by key, then by the order added
    int first_ = 0;             // the matches: order_[first_, last_)
    int last_ = 0;
};

} // namespace vlt
