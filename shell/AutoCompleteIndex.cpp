#include "shell/AutoCompleteIndex.h"

#include <algorithm>

namespace vlt {

namespace {

// The text with the ASCII letters `from` to `from` + 25 moved by `shift`; the text itself, shared
// and not copied, when it holds none of them (as a Chinese name mostly does).
QString ShiftAsciiLetters(const QString& text, char16_t from, int shift) {
    const auto isLetter = [from](QChar ch) {
        return ch.unicode() >= from && ch.unicode() <= char16_t(from + 25);
    };
    const auto first = std::find_if(text.cbegin(), text.cend(), isLetter);
    if (first == text.cend())
        return text;
    QString shifted = text;
    for (auto ch = shifted.begin() + (first - text.cbegin()); ch != shifted.end(); ++ch)
        if (isLetter(*ch))
            *ch = QChar(char16_t(ch->unicode() + shift));
    return shifted;
}

QString LowerAscii(const QString& text) {
    return ShiftAsciiLetters(text, u'A', u'a' - u'A');
}

} // namespace

QString UpperAscii(const QString& text) {
    return ShiftAsciiLetters(text, u'a', u'A' - u'a');
}

void AutoCompleteIndex::Add(const QString& text) {
    texts_.append(text);
    keys_.push_back(LowerAscii(text));
}

void AutoCompleteIndex::Add(const QStringList& texts) {
    if (texts_.isEmpty())
        texts_ = texts; // shared with the caller's list, not copied
    else
        texts_.append(texts);
    keys_.reserve(keys_.size() + static_cast<size_t>(texts.size()));
    for (const QString& text : texts)
        keys_.push_back(LowerAscii(text));
}

void AutoCompleteIndex::Clear() {
    texts_.clear();
    keys_.clear();
    order_.clear();
    first_ = last_ = 0;
}

void AutoCompleteIndex::SortNewCandidates() {
    const size_t sorted = order_.size();
    if (sorted == keys_.size())
        return;
    // Sorted by the keys' texts directly, which keeps the comparisons in cache.
    struct Entry {
        QStringView key;
        int index;
    };
    auto less = [](const Entry& a, const Entry& b) {
        const int c = a.key.compare(b.key);
        return c < 0 || (c == 0 && a.index < b.index);
    };
    std::vector<Entry> added;
    added.reserve(keys_.size() - sorted);
    for (size_t i = sorted; i < keys_.size(); ++i)
        added.push_back({keys_[i], static_cast<int>(i)});
    std::sort(added.begin(), added.end(), less);
    std::vector<int> merged;
    merged.reserve(keys_.size());
    // Each added candidate goes in after the run of the sorted ones below it (found by binary
    // search: a few candidates added to many cost little more than the copy).
    auto old = order_.begin();
    for (const Entry& e : added) {
        auto at = std::lower_bound(old, order_.end(), e, [&](int i, const Entry& x) {
            return less({keys_[static_cast<size_t>(i)], i}, x);
        });
        merged.insert(merged.end(), old, at);
        merged.push_back(e.index);
        old = at;
    }
    merged.insert(merged.end(), old, order_.end());
    order_ = std::move(merged);
}

int AutoCompleteIndex::Match(const QString& typed) {
    SortNewCandidates();
    const QString prefix = LowerAscii(typed);
    const QStringView p(prefix);
    // Keys cut to the prefix's length are in order too: those equal to the prefix are the run
    // of matches.
    auto head = [this, &p](int i) {
        return QStringView(keys_[static_cast<size_t>(i)]).left(p.size());
    };
    auto lo = std::lower_bound(order_.begin(), order_.end(), 0,
                               [&](int i, int) { return head(i).compare(p) < 0; });
    auto hi =
        std::upper_bound(lo, order_.end(), 0, [&](int, int i) { return p.compare(head(i)) < 0; });
    first_ = static_cast<int>(lo - order_.begin());
    last_ = static_cast<int>(hi - order_.begin());
    return MatchCount();
}

QStringList AutoCompleteIndex::Matches() const {
    QStringList list;
    list.reserve(MatchCount());
    for (int i = 0; i < MatchCount(); ++i)
        list.append(MatchAt(i));
    return list;
}

} // namespace vlt
