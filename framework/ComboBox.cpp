// CComboBox: the combo box with the framework's list semantics, and its sorted entries.
#include "framework/Controls.h"

#include <QKeyEvent>
#include <QLocale>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <numeric>
#include <system_error>
#include <thread>
#include <unicode/ucol.h>
#include <vector>

namespace vlt {

bool IsSelectionMoveKey(int key) {
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

// The entries of a combo box: a list of texts, and the values of those that have one. A list
// given at once goes in as it is, in one insertion (the stock model makes an item of each text).
class ComboEntries final : public QAbstractListModel {
public:
    explicit ComboEntries(QObject* parent) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(texts_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= texts_.size())
            return {};
        const qsizetype row = index.row();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return texts_[row];
        case Qt::UserRole:
            return row < qsizetype(values_.size()) ? values_[size_t(row)] : QVariant();
        default:
            return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || index.row() >= texts_.size())
            return false;
        const qsizetype row = index.row();
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            texts_[row] = value.toString();
        } else if (role == Qt::UserRole) {
            if (qsizetype(values_.size()) <= row)
                values_.resize(size_t(row) + 1);
            values_[size_t(row)] = value;
        } else {
            return false;
        }
        emit dataChanged(index, index, {role});
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    bool insertRows(int row, int count, const QModelIndex& parent) override {
        if (parent.isValid() || row < 0 || row > texts_.size() || count <= 0)
            return false;
        beginInsertRows(QModelIndex(), row, row + count - 1);
        texts_.insert(row, count, QString());
        if (row < qsizetype(values_.size()))
            values_.insert(values_.begin() + row, size_t(count), QVariant());
        endInsertRows();
        return true;
    }

    bool removeRows(int row, int count, const QModelIndex& parent) override {
        if (parent.isValid() || row < 0 || count <= 0 || row + count > texts_.size())
            return false;
        beginRemoveRows(QModelIndex(), row, row + count - 1);
        texts_.remove(row, count);
        if (row < qsizetype(values_.size()))
            values_.erase(values_.begin() + row,
                          values_.begin() + std::min(size_t(row + count), values_.size()));
        endRemoveRows();
        return true;
    }

    // Appends the texts, without values.
    void Append(const QStringList& texts) {
        if (texts.isEmpty())
            return;
        const int n = int(texts_.size());
        beginInsertRows(QModelIndex(), n, n + int(texts.size()) - 1);
        if (texts_.isEmpty())
            texts_ = texts; // shared with the given list, not copied
        else
            texts_.append(texts);
        endInsertRows();
    }

private:
    QStringList texts_;
    std::vector<QVariant> values_; // up to the last entry that has a value
};

CComboBox::CComboBox(bool editable, QWidget* parent)
    : QComboBox(parent), entries_(new ComboEntries(this)) {
    setModel(entries_);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(12);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (listClosing_ || arrowKey_)
            emit selChange(index);
    });
    if (editable) {
        edit_ = new CEdit(this);
        setEditable(true);
        setLineEdit(edit_);
        setCompleter(nullptr);
    }
}

namespace {

// The order of a sorted box's entries: the collator of the Chinese locale (Chinese by pinyin)
// at its second strength, where accents count and case does not, with normalisation on, as
// Qt's collator for that locale, made case-insensitive, sets it up. A long list is sorted by the
// collator's sort keys, made once per text into one buffer and compared as bytes, which orders
// exactly as comparing the texts does.
class EntryOrder {
public:
    EntryOrder() {
        UErrorCode status = U_ZERO_ERROR;
        const QByteArray name =
            QLocale(QLocale::Chinese, QLocale::China).bcp47Name().replace('-', '_').toLatin1();
        collator_ = ucol_open(name.constData(), &status);
        if (U_FAILURE(status)) {
            ucol_close(collator_);
            collator_ = nullptr;
            return;
        }
        ucol_setAttribute(collator_, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(collator_, UCOL_STRENGTH, UCOL_SECONDARY, &status);
        ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(collator_, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    }
    ~EntryOrder() { ucol_close(collator_); }
    EntryOrder(const EntryOrder&) = delete;
    EntryOrder& operator=(const EntryOrder&) = delete;

    static const EntryOrder& Get() {
        static const EntryOrder order;
        return order;
    }

    // Below zero when `a` goes before `b`, zero when they are equal in this order.
    int Compare(QStringView a, QStringView b) const {
        if (!collator_) // no collation data: the texts' own order, case aside
            return a.compare(b, Qt::CaseInsensitive);
        return ucol_strcoll(collator_, Units(a), int(a.size()), Units(b), int(b.size()));
    }

    // The places of `texts` in this order, equal texts in the order given.
    std::vector<qsizetype> Sorted(const QStringList& texts) const {
        std::vector<qsizetype> order(static_cast<size_t>(texts.size()));
        std::iota(order.begin(), order.end(), qsizetype(0));
        if (!collator_) {
            std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
                return Compare(texts[a], texts[b]) < 0;
            });
            return order;
        }
        // A sort key ends in its only zero byte, so comparing two as bytes up to the shorter
        // length decides, the shorter first where one begins the other. The entries sorted
        // carry the first eight bytes of their keys, which mostly decide without the rest.
        struct Entry {
            std::uint64_t head; // the key's first bytes, the first one highest
            const uint8_t* key;
            std::uint32_t size;
            std::uint32_t index;
        };
        const auto less = [](const Entry& x, const Entry& y) {
            if (x.head != y.head)
                return x.head < y.head;
            const int c = std::memcmp(x.key, y.key, std::min(x.size, y.size));
            if (c != 0)
                return c < 0;
            return x.size != y.size ? x.size < y.size : x.index < y.index;
        };
        // A long list is cut into parts whose keys are made and sorted side by side, then
        // merged: the same keys and comparisons, on the processor's cores.
        struct Part {
            qsizetype begin, end;
            std::vector<uint8_t> bytes;
            std::vector<Entry> entries;
        };
        const qsizetype n = texts.size();
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const qsizetype parts =
            std::clamp(n / kPartSize, qsizetype(1), qsizetype(std::min(cores, kMostParts)));
        std::vector<Part> work(static_cast<size_t>(parts));
        for (qsizetype p = 0; p < parts; ++p) {
            work[size_t(p)].begin = n * p / parts;
            work[size_t(p)].end = n * (p + 1) / parts;
        }
        const auto sortPart = [&](Part& part) {
            std::vector<uint8_t> key(256);
            part.entries.reserve(size_t(part.end - part.begin));
            part.bytes.reserve(size_t(part.end - part.begin) * 24);
            std::vector<size_t> starts;
            starts.reserve(size_t(part.end - part.begin));
            for (qsizetype i = part.begin; i < part.end; ++i) {
                const QString& text = texts[i];
                int size = ucol_getSortKey(collator_, Units(text), int(text.size()), key.data(),
                                           int(key.size()));
                if (size > int(key.size())) {
                    key.resize(size_t(size));
                    size = ucol_getSortKey(collator_, Units(text), int(text.size()), key.data(),
                                           int(key.size()));
                }
                std::uint64_t head = 0;
                for (int b = 0; b < 8; ++b)
                    head = head << 8 | (b < size ? key[size_t(b)] : 0);
                starts.push_back(part.bytes.size());
                part.entries.push_back({head, nullptr, std::uint32_t(size), std::uint32_t(i)});
                part.bytes.insert(part.bytes.end(), key.begin(), key.begin() + size);
            }
            for (size_t e = 0; e < part.entries.size(); ++e)
                part.entries[e].key = part.bytes.data() + starts[e];
            std::sort(part.entries.begin(), part.entries.end(), less);
        };
        SideBySide(work.size(), [&](size_t p) { sortPart(work[p]); });
        // The sorted parts merged two by two, the merges of a round side by side.
        std::vector<std::vector<Entry>> runs;
        for (Part& part : work)
            runs.push_back(std::move(part.entries));
        while (runs.size() > 1) {
            std::vector<std::vector<Entry>> merged((runs.size() + 1) / 2);
            SideBySide(merged.size(), [&](size_t m) {
                if (2 * m + 1 == runs.size()) {
                    merged[m] = std::move(runs[2 * m]);
                    return;
                }
                const std::vector<Entry>& a = runs[2 * m];
                const std::vector<Entry>& b = runs[2 * m + 1];
                merged[m].resize(a.size() + b.size());
                std::merge(a.begin(), a.end(), b.begin(), b.end(), merged[m].begin(), less);
            });
            runs = std::move(merged);
        }
        for (size_t i = 0; i < runs[0].size(); ++i)
            order[i] = runs[0][i].index;
        return order;
    }

private:
    // Runs task(0) to task(count - 1) side by side, each but the first on a thread of its own
    // (or here, when no thread is to be had); a failure is raised once all are done.
    template <class Task> static void SideBySide(size_t count, const Task& task) {
        std::vector<std::exception_ptr> failures(count);
        const auto run = [&](size_t k) {
            try {
                task(k);
            } catch (...) {
                failures[k] = std::current_exception();
            }
        };
        std::vector<std::thread> threads;
        for (size_t k = 1; k < count; ++k) {
            try {
                threads.emplace_back(run, k);
            } catch (const std::system_error&) {
                run(k);
            }
        }
        run(0);
        for (std::thread& thread : threads)
            thread.join();
        for (const std::exception_ptr& failure : failures) {
            if (failure)
                std::rethrow_exception(failure);
        }
    }

    static const UChar* Units(QStringView text) {
        return reinterpret_cast<const UChar*>(text.utf16());
    }

    static constexpr qsizetype kPartSize = 10000; // texts a part has at least
    static constexpr unsigned kMostParts = 8;

    UCollator* collator_ = nullptr;
};

// The last long list a sorted box was filled with, and its entries in the box's order. Every
// bank-name box of the program is filled with the same names of the directory (150,000 of them),
// which would be sorted again for each; a list equal to the one kept takes the kept order.
struct SortedList {
    QStringList given;
    QStringList sorted;
};
constexpr qsizetype kKeptSortFrom = 1000; // shorter lists sort in no time
SortedList& LastLongSort() {
    static SortedList kept;
    return kept;
}

} // namespace

int CComboBox::AddString(const QString& text) {
    if (!sorted_) {
        addItem(text);
        return count() - 1;
    }
    const EntryOrder& order = EntryOrder::Get();
    int lo = 0;
    int hi = count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (order.Compare(itemText(mid), text) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    insertItem(lo, text);
    return lo;
}

void CComboBox::AddStrings(const QStringList& texts) {
    if (!sorted_) {
        entries_->Append(texts);
        return;
    }
    if (count() > 0) {
        for (const QString& text : texts)
            AddString(text);
        return;
    }
    // Into an empty box: sorted once (equal texts stay in the order given, as AddString keeps
    // them), then added in one insertion.
    SortedList& kept = LastLongSort();
    const bool keep = texts.size() >= kKeptSortFrom;
    if (keep && texts == kept.given) {
        entries_->Append(kept.sorted);
        return;
    }
    // Each text put at its place, taken in the order given (the order its strings lie in).
    const std::vector<qsizetype> order = EntryOrder::Get().Sorted(texts);
    std::vector<qsizetype> place(order.size());
    for (size_t p = 0; p < order.size(); ++p)
        place[size_t(order[p])] = qsizetype(p);
    QStringList sorted(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        sorted[place[size_t(i)]] = texts[i];
    if (keep)
        kept = {texts, sorted};
    entries_->Append(sorted);
}

int CComboBox::SetCurSel(int index) {
    if (index < 0 || index >= count()) {
        setCurrentIndex(-1);
        return -1;
    }
    setCurrentIndex(index);
    return index;
}

int CComboBox::FindFrom(int startAfter, const std::function<bool(const QString&)>& match) const {
    const int n = count();
    if (n == 0)
        return -1;
    const int start = (startAfter < 0 || startAfter >= n) ? 0 : startAfter + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        if (match(itemText(i)))
            return i;
    }
    return -1;
}

int CComboBox::FindString(int startAfter, const QString& prefix) const {
    return FindFrom(startAfter, [&](const QString& item) {
        return item.startsWith(prefix, Qt::CaseInsensitive);
    });
}

int CComboBox::SelectString(int startAfter, const QString& prefix) {
    int i = FindString(startAfter, prefix);
    if (i >= 0)
        setCurrentIndex(i);
    return i;
}

QString CComboBox::GetWindowText() const {
    if (isEditable())
        return lineEdit()->text();
    return currentIndex() >= 0 ? currentText() : QString();
}

void CComboBox::SetWindowText(const QString& text) {
    if (isEditable()) {
        lineEdit()->setText(text);
        return;
    }
    int i = findText(text, Qt::MatchExactly);
    setCurrentIndex(i);
}

void CComboBox::showPopup() {
    emit dropDown();
    QComboBox::showPopup();
}

void CComboBox::hidePopup() {
    // A choice in the list closes it and activates the entry at once, in the same event; a list
    // closed without one activates nothing before the next event.
    listClosing_ = true;
    QComboBox::hidePopup();
    QTimer::singleShot(0, this, [this] { listClosing_ = false; });
}

void CComboBox::keyPressEvent(QKeyEvent* event) {
    arrowKey_ = IsSelectionMoveKey(event->key());
    QComboBox::keyPressEvent(event);
    arrowKey_ = false;
}

void CComboBox::SetLimitText(int maxChars) {
    if (edit_)
        edit_->SetLimitText(maxChars);
}

void ReplaceComboEntries(CComboBox* box, const QStringList& entries) {
    if (!box)
        return;
    const QString text = box->GetWindowText();
    QSignalBlocker block(box);
    QSignalBlocker blockEdit(box->lineEdit());
    box->ResetContent();
    box->AddStrings(entries);
    // An entry added to an empty box becomes its current one: the typed text is put back.
    box->setCurrentIndex(-1);
    box->SetWindowText(text);
}

} // namespace vlt
