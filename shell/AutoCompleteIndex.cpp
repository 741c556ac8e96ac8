#include "shell/AutoCompleteIndex.h"

#include <algorithm>

namespace vlt {

namespace {

QString LowerAscii(const QString& text) {
    QString folded = text;
    for (QChar& ch : folded) {
        const char16_t u = ch.unicode();
        if (u >= u'A' && u <= u'Z')
            ch = QChar(char16_t(u + (u'a' - u'A')));
    }
    return folded;
}

} // namespace

QString UpperAscii(const QString& text) {
    QString folded = text;
    for (QChar& ch : folded) {
        const char16_t u = ch.unicode();
        if (u >= u'a' && u <= u'z')
            ch = QChar(char16_t(u - (u'a' - u'A')));
    }
    return folded;
}

void AutoCompleteIndex::Add(const QString& text) {
    texts_.append(text);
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
    auto less = [this](int a, int b) {
        const int c = keys_[static_cast<size_t>(a)].compare(keys_[static_cast<size_t>(b)]);
        return c < 0 || (c == 0 && a < b);
    };
    for (size_t i = sorted; i < keys_.size(); ++i)
        order_.push_back(static_cast<int>(i));
    auto middle = order_.begin() + static_cast<std::ptrdiff_t>(sorted);
    std::sort(middle, order_.end(), less);
    std::inplace_merge(order_.begin(), middle, order_.end(), less);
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
