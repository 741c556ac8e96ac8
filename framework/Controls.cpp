/*
 * Implements the framework's Qt widgets: a line edit whose typed, pasted and input-method text
 * passes through AcceptChar and a length limit; a combo box over its own entry model, kept in
 * collator order when sorted; radio buttons made exclusive by a shared list; a group box and a
 * heading row that draw and cut their captions; and a table control. The table's ListModel packs
 * each row into one string of counts, offsets and texts, optionally carved from a RowPool block
 * shared by many rows. Rows appended while notices are held stay unknown to views until
 * TellHeldRows announces them in one insertion; most other model changes call it first, and Clear
 * and SetCheckBoxes end the hold by resetting.
 */
#include "framework/Controls.h"

#include "framework/DialogTemplate.h"
#include "framework/Pages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <numeric>
#include <qdrawutil.h>
#include <system_error>
#include <thread>
#include <unicode/ucol.h>
#include <vector>

namespace vlt {

// ---------------------------------------------------------------- CEdit

CEdit::CEdit(QWidget* parent) : QLineEdit(parent) {
    // Dropped text would go in without passing Filter, which only TypeText and inputMethodEvent
    // call; refusing drops leaves keys, paste and the input method as the ways text arrives.
    setAcceptDrops(false);
    // textEdited fires for edits made through the widget, including TypeText's insert, and not for
    // setText, so userChanged marks user edits only.
    connect(this, &QLineEdit::textEdited, this, &CEdit::userChanged);
}

void CEdit::SetLimitText(int maxChars) {
    // A negative limit becomes 0, which Filter reads as no limit at all.
    limit_ = maxChars < 0 ? 0 : maxChars;
}

// Accepts printable characters and either half of a surrogate pair. The text and cursor are unused
// here; Filter passes the text as it would be with the characters accepted before this one, and
// the place this one would go.
bool CEdit::AcceptChar(QChar ch, const QString& currentText, int cursorPos) {
    (void)currentText;
    (void)cursorPos;
    return ch.isPrint() || ch.isSurrogate();
}

// Works on a copy of the text with the selection taken out, since typing replaces it, then offers
// each typed character to AcceptChar in turn, inserting every accepted one into the copy so the
// next is judged against it. The limit is applied last, to the accepted text as a whole.
QString CEdit::Filter(const QString& typed) const {
    QString current = text();
    int cursor = cursorPosition();
    if (hasSelectedText()) {
        int start = selectionStart();
        current.remove(start, selectedText().size());
        cursor = start;
    }
    QString accepted;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        QChar ch = typed.at(i);
        // A high surrogate that is the last typed unit has no partner here, so it falls through
        // and is judged alone.
        if (ch.isHighSurrogate() && i + 1 < typed.size()) {
            // A character outside the basic plane travels as a pair: take both or neither.
            QString pair = typed.mid(i, 2);
            if (const_cast<CEdit*>(this)->AcceptChar(ch, current, cursor)) {
                accepted += pair;
                current.insert(cursor, pair);
                cursor += 2;
            }
            ++i;
            continue;
        }
        if (const_cast<CEdit*>(this)->AcceptChar(ch, current, cursor)) {
            accepted += ch;
            current.insert(cursor, ch);
            ++cursor;
        }
    }
    // Room counts UTF-16 units: the limit less what stays after the selection is replaced.
    // Example: limit 10, text of 8 with 3 selected gives room 10 - 5 = 5, and 7 accepted units are
    // cut to 5. A room below zero, from a text already over the limit, admits nothing.
    if (limit_ > 0) {
        qsizetype room = limit_ - (text().size() - (hasSelectedText() ? selectedText().size() : 0));
        if (room < 0)
            room = 0;
        if (accepted.size() > room) {
            // A cut right after a high surrogate would leave half a pair, so the pair goes whole:
            // with room 5 and a pair at units 4 and 5, only 4 units are kept.
            if (room > 0 && accepted.at(room - 1).isHighSurrogate())
                --room;
            accepted.truncate(room);
        }
    }
    return accepted;
}

// Gives exactly what was inserted, possibly less than typed, or empty when read-only or everything
// was refused.
QString CEdit::TypeText(const QString& typed) {
    if (isReadOnly())
        return QString();
    QString accepted = Filter(typed);
    if (!accepted.isEmpty()) {
        insert(accepted); // emits textEdited, and so userChanged
    }
    return accepted;
}

// The edit holds one line: "a\r\nb" on the clipboard becomes "a b", and then goes through the same
// filter and limit as typing.
void CEdit::PasteFiltered() {
    QString clip = QApplication::clipboard()->text();
    clip.remove(QLatin1Char('\r'));
    clip.replace(QLatin1Char('\n'), QLatin1Char(' '));
    TypeText(clip);
}

// The paste shortcut is always consumed, even on a read-only edit, so the stock paste never runs
// unfiltered. Printable text typed without Ctrl or Meta goes through TypeText and is consumed even
// when read-only; every other key, editing, moving or shortcut, reaches QLineEdit.
void CEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        if (!isReadOnly())
            PasteFiltered();
        event->accept();
        return;
    }
    const QString typed = event->text();
    bool printable = !typed.isEmpty();
    for (QChar ch : typed) {
        if (!ch.isPrint() && !ch.isSurrogate())
            printable = false;
    }
    // A key whose text holds any non-printable character, or typed with Ctrl or Meta, counts as a
    // command rather than text.
    if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        if (!isReadOnly())
            TypeText(typed);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Only the committed string is filtered; the preedit text, its attributes and the replacement
// range are handed on as they came. An event with nothing committed, or any on a read-only edit,
// goes through unchanged.
void CEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QString accepted = Filter(event->commitString());
    QInputMethodEvent changed(event->preeditString(), event->attributes());
    changed.setCommitString(accepted, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&changed);
}

// The stock menu's paste is rewired to PasteFiltered so pasting from the menu obeys the same
// filter and limit as the shortcut.
void CEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        // Qt before 6.5 names no action of the standard menu: know paste by its own text.
        if (action->objectName() == QLatin1String("edit-paste") ||
            (action->objectName().isEmpty() &&
             action->text().startsWith(QLineEdit::tr("&Paste")))) {
            // Removes every slot of the action, the line edit's own paste among them, before
            // connecting the filtered one.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &CEdit::PasteFiltered);
        }
    }
    // exec blocks until the menu closes, so the menu can be deleted right after.
    menu->exec(event->globalPos());
    delete menu;
}

// ---------------------------------------------------------------- CComboBox

bool IsSelectionMoveKey(int key) {
    // The keys that move a closed combo box's current entry; CComboBox marks them so the
    // activation they cause is relayed as a selection change.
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

    // A row past the end of values_ has no value, so UserRole gives an empty QVariant for it.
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
            // values_ only grows to the row given a value; rows after it stay outside and read as
            // having none.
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
        // Rows inserted at or past the end of values_ are already outside it; inside it, values
        // from row on shift by count. Example: 3 values, 2 rows inserted at 1: the values of rows
        // 1 and 2 move to 3 and 4.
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
        // The erased range is clamped to values_: removing rows 2 to 5 with 4 values erases only
        // values 2 and 3.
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
    // NoInsert keeps typed text from becoming an entry; entries come only from AddString,
    // AddStrings and the model.
    setModel(entries_);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(12);
    // Activations are relayed as selChange only while the list is closing or a move key is being
    // handled; other activations are not relayed.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (listClosing_ || arrowKey_)
            emit selChange(index);
    });
    if (editable) {
        edit_ = new CEdit(this);
        setEditable(true);
        setLineEdit(edit_);
        // With no completer, typed text is never finished from the entries; the CEdit as line edit
        // makes typing go through its filter and limit.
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
    // The locale's BCP 47 name with '-' turned to '_' is the form ucol_open takes. When opening
    // fails the collator is closed and left null, and Compare and Sorted fall back to a
    // case-insensitive order of the texts.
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

    // A function-local static, built on first use; C++ makes that first construction happen once
    // even when threads race to it.
    static const EntryOrder& Get() {
        static const EntryOrder order;
        return order;
    }

    // Below zero when `a` goes before `b`, zero when they are equal in this order.
    int Compare(QStringView a, QStringView b) const {
        if (!collator_) // no collation data: the texts' own order, case aside
            return a.compare(b, Qt::CaseInsensitive);
        // Lengths are in UTF-16 units, so no terminator is needed.
        return ucol_strcoll(collator_, Units(a), int(a.size()), Units(b), int(b.size()));
    }

    // The places of `texts` in this order, equal texts in the order given.
    std::vector<qsizetype> Sorted(const QStringList& texts) const {
        // order starts as 0..n-1 and is sorted; without a collator stable_sort keeps equal texts
        // in their given order.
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
            // Keys equal to the last byte fall back to the index, so std::sort, which is not
            // stable, and the merges still leave equal texts in the order given.
            return x.size != y.size ? x.size < y.size : x.index < y.index;
        };
        // A long list is cut into parts whose keys are made and sorted side by side, then
        // merged: the same keys and comparisons, on the processor's cores.
        struct Part {
            qsizetype begin, end;
            std::vector<uint8_t> bytes;
            std::vector<Entry> entries;
        };
        // Parts are n / kPartSize, clamped to 1 and to the lesser of cores and kMostParts.
        // Example: 150,000 texts on 4 cores give 15, clamped to 4 parts beginning at 0, 37,500,
        // 75,000 and 112,500; 25,000 on 8 cores give 2. An empty list gives one empty part and an
        // empty order.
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
            // The buffer is kept across a part's texts; ucol_getSortKey returns the full length
            // even when it does not fit, and then the key is made again into a buffer grown to
            // that length.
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
                // Packs the first 8 key bytes with the first in the top byte, zero-padded past the
                // key's end, so comparing heads as integers orders as comparing those bytes.
                // Example: key 2A 11 00 gives 0x2A11000000000000.
                std::uint64_t head = 0;
                for (int b = 0; b < 8; ++b)
                    head = head << 8 | (b < size ? key[size_t(b)] : 0);
                // Offsets are kept in starts and pointers set only after every key is in, because
                // appending to part.bytes may move its storage and leave earlier pointers
                // dangling.
                starts.push_back(part.bytes.size());
                part.entries.push_back({head, nullptr, std::uint32_t(size), std::uint32_t(i)});
                part.bytes.insert(part.bytes.end(), key.begin(), key.begin() + size);
            }
            for (size_t e = 0; e < part.entries.size(); ++e)
                part.entries[e].key = part.bytes.data() + starts[e];
            std::sort(part.entries.begin(), part.entries.end(), less);
        };
        // Each part writes only its own Part and reads texts and the collator, which are not
        // changed.
        SideBySide(work.size(), [&](size_t p) { sortPart(work[p]); });
        // The sorted parts merged two by two, the merges of a round side by side.
        std::vector<std::vector<Entry>> runs;
        for (Part& part : work)
            runs.push_back(std::move(part.entries));
        // Each round halves the runs: 4 become 2 then 1; with 3, the odd last run moves on
        // unmerged, so 3 become 2 then 1.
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
        // order[i] is the given index of the text that goes in place i.
        for (size_t i = 0; i < runs[0].size(); ++i)
            order[i] = runs[0][i].index;
        return order;
    }

private:
    // Runs task(0) to task(count - 1) side by side, each but the first on a thread of its own
    // (or here, when no thread is to be had); a failure is raised once all are done.
    template <class Task> static void SideBySide(size_t count, const Task& task) {
        // Each task writes only its own slot of failures, so no lock is needed.
        std::vector<std::exception_ptr> failures(count);
        const auto run = [&](size_t k) {
            try {
                task(k);
            } catch (...) {
                failures[k] = std::current_exception();
            }
        };
        std::vector<std::thread> threads;
        // When a thread cannot be started, the task runs on this thread before the next one is
        // tried.
        for (size_t k = 1; k < count; ++k) {
            try {
                threads.emplace_back(run, k);
            } catch (const std::system_error&) {
                run(k);
            }
        }
        // All threads are joined before any failure is raised, so none outlives the references its
        // task captured; the failure of the lowest task number is the one raised.
        run(0);
        for (std::thread& thread : threads)
            thread.join();
        for (const std::exception_ptr& failure : failures) {
            if (failure)
                std::rethrow_exception(failure);
        }
    }

    // Both types are 16-bit units, so the view's storage is passed as it is.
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
// Lists shorter than this are neither kept nor looked up.
constexpr qsizetype kKeptSortFrom = 1000; // shorter lists sort in no time
SortedList& LastLongSort() {
    static SortedList kept;
    return kept;
}

} // namespace

// Unsorted, the text is appended. Sorted, a binary search finds the first entry ordered after it,
// so a text goes after those equal to it. Example: entries a, b, b, c and a new b: lo ends at 3.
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

// Unsorted texts go in at once, in the order given. Into a sorted box that already has entries,
// each is inserted by AddString's search.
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
    // QStringList equality compares the texts one by one, so an equal list built elsewhere still
    // takes the kept order.
    const bool keep = texts.size() >= kKeptSortFrom;
    if (keep && texts == kept.given) {
        entries_->Append(kept.sorted);
        return;
    }
    // Each text put at its place, taken in the order given (the order its strings lie in).
    const std::vector<qsizetype> order = EntryOrder::Get().Sorted(texts);
    // place inverts order. Example: order 2, 0, 1 puts text 2 first, so place[2] = 0, place[0] =
    // 1, place[1] = 2, and sorted[place[i]] = texts[i].
    std::vector<qsizetype> place(order.size());
    for (size_t p = 0; p < order.size(); ++p)
        place[size_t(order[p])] = qsizetype(p);
    QStringList sorted(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        sorted[place[size_t(i)]] = texts[i];
    // Only the latest long list is kept; filling with a different long list replaces it.
    if (keep)
        kept = {texts, sorted};
    entries_->Append(sorted);
}

// An index outside the entries clears the current entry and gives -1.
int CComboBox::SetCurSel(int index) {
    if (index < 0 || index >= count()) {
        setCurrentIndex(-1);
        return -1;
    }
    setCurrentIndex(index);
    return index;
}

// The search starts after startAfter and wraps, checking each entry once and ending with
// startAfter itself. Example: 5 entries, startAfter 3: checks 4, 0, 1, 2, 3. A startAfter below
// zero or past the end starts at 0.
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
    // Case is ignored; an empty prefix matches the first entry checked.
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

// An editable box gives what is typed; otherwise the current entry's text, or empty when none is
// current.
QString CComboBox::GetWindowText() const {
    if (isEditable())
        return lineEdit()->text();
    return currentIndex() >= 0 ? currentText() : QString();
}

// A non-editable box can show only an entry: the first exact match becomes current, and a text
// with no match gives -1, which leaves none current.
void CComboBox::SetWindowText(const QString& text) {
    if (isEditable()) {
        lineEdit()->setText(text);
        return;
    }
    int i = findText(text, Qt::MatchExactly);
    setCurrentIndex(i);
}

// dropDown is emitted before the list is shown, so entries a handler changes are what the list
// shows.
void CComboBox::showPopup() {
    emit dropDown();
    QComboBox::showPopup();
}

void CComboBox::hidePopup() {
    // A choice in the list closes it and activates the entry at once, in the same event; a list
    // closed without one activates nothing before the next event.
    listClosing_ = true;
    QComboBox::hidePopup();
    // A zero-delay timer runs once control is back in the event loop, after any activation the
    // close caused.
    QTimer::singleShot(0, this, [this] { listClosing_ = false; });
}

void CComboBox::keyPressEvent(QKeyEvent* event) {
    // The flag is set only while the base class handles the key, covering any activation it emits
    // then.
    arrowKey_ = IsSelectionMoveKey(event->key());
    QComboBox::keyPressEvent(event);
    arrowKey_ = false;
}

// A non-editable box has no edit_, and the limit is ignored.
void CComboBox::SetLimitText(int maxChars) {
    if (edit_)
        edit_->SetLimitText(maxChars);
}

// Keeps the box's text across the refill; with signals of the box and its line edit blocked,
// listeners see neither the clearing nor the refill nor the text put back.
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
    // A non-editable box gets the text back only if an entry equal to it is among the new ones.
    box->SetWindowText(text);
}

// ---------------------------------------------------------------- CRadioButton

CRadioButton::CRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent), group_(std::make_shared<std::vector<QPointer<CRadioButton>>>()) {
    // Exclusivity comes from group_, not from sharing a parent. The list holds QPointers, so a
    // destroyed button reads as null and is skipped.
    setAutoExclusive(false);
    group_->push_back(this);
}

void CRadioButton::JoinGroup(CRadioButton* first) {
    if (!first || first == this)
        return;
    // Takes the first button's shared list; buttons that shared this one's former list keep that
    // list.
    group_ = first->group_;
    group_->push_back(this);
}

// A click unchecks every other live button of the group and checks this one; clicking a checked
// button leaves it checked.
void CRadioButton::nextCheckState() {
    for (const auto& other : *group_) {
        if (other && other != this && other->isChecked())
            other->setChecked(false);
    }
    setChecked(true);
}

// ---------------------------------------------------------------- ListModel

namespace {

// A count or offset of a row's string, in the two units it takes there.
qsizetype ReadSize(const QChar* at) {
    // Two 16-bit units, low first. Example: 70000 is 0x11170, stored as 0x1170 then 0x0001.
    return qsizetype(quint32(at[0].unicode()) | quint32(at[1].unicode()) << 16);
}

// A row's string is the cell count, then each cell's end offset, then the texts back to back.
// Example: cells "ab", "", "xyz" give count 3, ends 2, 2, 5 and 8 + 5 = 13 units.
void WriteSize(QChar* at, qsizetype value) {
    at[0] = QChar(char16_t(quint32(value) & 0xFFFF));
    at[1] = QChar(char16_t(quint32(value) >> 16));
}

// Units of a pool's block: about a thousand rows of a payroll batch.
constexpr qsizetype kPoolBlockUnits = qsizetype(1) << 17;

} // namespace

// The pool holds one reference to each block and every string placed in it another; a block goes
// when the last is dropped, so strings outliving the pool keep their block.
RowPool::~RowPool() {
    for (const Block& block : blocks_)
        if (!block.header->deref())
            QTypedArrayData<char16_t>::deallocate(block.header);
}

// A block no string refers to any more is written over from its start before a new one is
// allocated.
void RowPool::NextBlock() {
    // A block none of whose strings is left holds only the pool's share.
    for (size_t b = 0; b < blocks_.size(); ++b)
        if (!blocks_[b].header->isShared()) {
            current_ = b;
            used_ = 0;
            return;
        }
    // With room reserved first, push_back cannot throw after the allocation and leave the block
    // unheld.
    blocks_.reserve(blocks_.size() + 1); // so that a block allocated is never left unheld
    auto [header, data] = QTypedArrayData<char16_t>::allocate(kPoolBlockUnits);
    if (!header)
        throw std::bad_alloc();
    MakePagesPresent(data, data + kPoolBlockUnits);
    blocks_.push_back({header, data});
    current_ = blocks_.size() - 1;
    used_ = 0;
}

// A string too long for any block gives null, and the caller makes a string of its own.
QChar* RowPool::Place(qsizetype size, QString* text) {
    const qsizetype units = size + 1; // and a terminator, as every string has
    // Example: with blocks of 131,072 units, a row of 131,072 units needs 131,073 with its
    // terminator and is refused.
    if (units > kPoolBlockUnits)
        return nullptr;
    // Once every string of the current block is gone, the block is reused from its start rather
    // than moving on.
    if (!blocks_.empty() && !blocks_[current_].header->isShared())
        used_ = 0; // every string of the block is gone
    if (blocks_.empty() || used_ + units > kPoolBlockUnits)
        NextBlock();
    Block& block = blocks_[current_];
    char16_t* at = block.data + used_;
    used_ += units;
    at[size] = u'\0';
    // The new QString shares the block and holds this reference, dropped when it is destroyed.
    // Because the string is shared, writing through it would copy it; the caller fills the units
    // through the pointer returned instead.
    block.header->ref();
    *text = QString(
        QString::DataPointer(static_cast<QTypedArrayData<char16_t>*>(block.header), at, size));
    return reinterpret_cast<QChar*>(at);
}

// A count of zero leaves an empty string, which Size reads as no cells. The texts' lengths are
// summed first so the whole row is one string of head plus texts, placed in the pool when one is
// given and it fits, otherwise allocated alone.
template <class CellAt> void ListModel::Row::Assign(qsizetype count, CellAt cellAt, RowPool* pool) {
    if (count == 0) {
        data_.clear();
        return;
    }
    qsizetype chars = 0;
    for (qsizetype c = 0; c < count; ++c)
        chars += cellAt(c).size();
    // Two units for the count and two for each cell's end.
    const qsizetype head = 2 + 2 * count;
    QString data;
    QChar* out = pool ? pool->Place(head + chars, &data) : nullptr;
    if (!out) {
        data = QString(head + chars, Qt::Uninitialized);
        out = data.data();
    }
    // Ends are cumulative: after each cell its end is the texts written so far.
    WriteSize(out, count);
    QChar* text = out + head;
    qsizetype end = 0;
    for (qsizetype c = 0; c < count; ++c) {
        const QStringView cell = cellAt(c);
        std::copy(cell.begin(), cell.end(), text + end);
        end += cell.size();
        WriteSize(out + 2 + 2 * c, end);
    }
    data_ = std::move(data);
}

ListModel::Row::Row(const QStringList& cells, qsizetype atLeast) {
    Assign(std::max(cells.size(), atLeast), [&](qsizetype c) {
        return c < cells.size() ? QStringView(cells.at(c)) : QStringView();
    });
}

ListModel::Row::Row(std::span<const QStringView> cells, qsizetype atLeast, RowPool* pool) {
    const qsizetype count = qsizetype(cells.size());
    Assign(
        std::max(count, atLeast),
        [&](qsizetype c) { return c < count ? cells[size_t(c)] : QStringView(); }, pool);
}

// Copies the row into the pool; a row too long for a block stays as it is.
void ListModel::Row::PlaceIn(RowPool* pool) {
    QString placed;
    if (QChar* out = pool->Place(data_.size(), &placed)) {
        std::copy(data_.cbegin(), data_.cend(), out);
        data_ = std::move(placed);
    }
}

qsizetype ListModel::Row::Size() const {
    return data_.isEmpty() ? 0 : ReadSize(data_.constData());
}

// Cell c's end sits at 2 + 2c, so the slot at 2 * col holds the end of the cell before, which is
// where col begins. The view points into data_ and is valid only until the row changes.
QStringView ListModel::Row::Cell(qsizetype col) const {
    const qsizetype count = Size();
    if (col < 0 || col >= count)
        return {};
    const QChar* at = data_.constData();
    const qsizetype begin = col == 0 ? 0 : ReadSize(at + 2 * col);
    const qsizetype end = ReadSize(at + 2 + 2 * col);
    return QStringView(data_).sliced(2 + 2 * count + begin, end - begin);
}

// Pads with empty texts up to atLeast.
QStringList ListModel::Row::Texts(qsizetype atLeast) const {
    const qsizetype count = Size();
    QStringList texts;
    texts.reserve(std::max(count, atLeast));
    for (qsizetype c = 0; c < count; ++c)
        texts.append(Cell(c).toString());
    while (texts.size() < atLeast)
        texts.append(QString());
    return texts;
}

void ListModel::Row::SetCell(qsizetype col, QStringView text) {
    if (col < 0)
        return;
    // Filling a row from left to right (a record stored cell by cell): the text goes at the end
    // of the string, in place, and the cells after it stay empty.
    const qsizetype count = Size();
    // A text lying inside the row's own string takes the slow path, since resizing may move or
    // overwrite it.
    if (col < count &&
        (text.data() < data_.constData() || text.data() >= data_.constData() + data_.size())) {
        const qsizetype head = 2 + 2 * count;
        const qsizetype begin = col == 0 ? 0 : ReadSize(data_.constData() + 2 * col);
        if (ReadSize(data_.constData() + 2 * count) == begin + Cell(col).size()) {
            // This path is taken when every cell after col is empty, the total end equalling col's
            // end. Example: ends 2, 2, 2 and col 1 set to "xy": begin 2, string grown by 2, ends
            // become 2, 4, 4.
            data_.resize(head + begin + text.size());
            QChar* out = data_.data();
            std::copy(text.begin(), text.end(), out + head + begin);
            for (qsizetype c = col; c < count; ++c)
                WriteSize(out + 2 + 2 * c, begin + text.size());
            return;
        }
    }
    // The copy shares the string, and Assign builds a new one, so old's cells stay readable,
    // including a text that lies inside them.
    const Row old = *this; // its cells stay readable while the string is rebuilt
    Assign(std::max(old.Size(), col + 1),
           [&](qsizetype c) { return c == col ? text : old.Cell(c); });
}

// Setting the last wanted cell to empty extends the count, the cells between staying empty.
void ListModel::Row::PadTo(qsizetype count) {
    if (Size() < count)
        SetCell(count - 1, QStringView());
}

// A col past the count is ignored; otherwise cells from col shift right. Example: a, b with col 1
// becomes a, "", b.
void ListModel::Row::InsertCell(qsizetype col) {
    const Row old = *this;
    const qsizetype count = old.Size();
    if (col < 0 || col > count)
        return;
    Assign(count + 1,
           [&](qsizetype c) { return c == col ? QStringView() : old.Cell(c < col ? c : c - 1); });
}

int ListModel::rowCount(const QModelIndex& parent) const {
    // While rows are held, views are given the count at HoldRows; rows appended since stay unseen
    // until TellHeldRows.
    return parent.isValid() ? 0 : told_ >= 0 ? told_ : static_cast<int>(rows.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headings.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& r = rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return r.Cell(index.column()).toString();
    case Qt::ToolTipRole:
        // isCut is set by CListCtrl; a cell only shows its full text as a tip when it is drawn
        // cut.
        if (isCut && index.column() < r.Size() && isCut(index.row(), index.column()))
            return r.Cell(index.column()).toString();
        return {};
    case Qt::CheckStateRole:
        if (checkBoxes && index.column() == 0)
            return r.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() < static_cast<int>(alignments.size()))
            return QVariant::fromValue(alignments[static_cast<size_t>(index.column())] |
                                       Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

// Only the first column's check state can be set, and only when check boxes are on.
bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role == Qt::CheckStateRole && checkBoxes && index.column() == 0) {
        SetChecked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    return false;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(headings.size()))
        return {};
    if (role == Qt::DisplayRole)
        return headings[static_cast<size_t>(section)];
    // Row -1 asks whether the heading itself is cut.
    if (role == Qt::ToolTipRole && isCut && isCut(-1, section))
        return headings[static_cast<size_t>(section)];
    return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (checkBoxes && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void ListModel::InsertColumn(int col, const QString& heading, Qt::Alignment align) {
    if (col < 0 || col > static_cast<int>(headings.size()))
        col = static_cast<int>(headings.size());
    // Held rows are announced first, so the column change is told against every row the model has.
    TellHeldRows();
    beginInsertColumns(QModelIndex(), col, col);
    headings.insert(headings.begin() + col, heading);
    alignments.insert(alignments.begin() + col, align);
    for (Row& r : rows)
        r.InsertCell(col); // a row without cells up to col is left as it is
    endInsertColumns();
}

int ListModel::InsertRow(int row, const QString& first) {
    const int n = static_cast<int>(rows.size());
    if (row < 0 || row > n)
        row = n;
    if (told_ >= 0 && row == n) {
        // The rows of one import are alike: room for as much as the row before holds.
        Row added(QStringList{first}, qsizetype(headings.size()));
        if (n > 0)
            added.ReserveLike(rows.back());
        rows.push_back(std::move(added));
        return row;
    }
    // An insertion not at the end, or made while nothing is held, is told at once, after any held
    // rows, so the index refers to rows views know.
    TellHeldRows();
    beginInsertRows(QModelIndex(), row, row);
    rows.insert(rows.begin() + row, Row(QStringList{first}, qsizetype(headings.size())));
    endInsertRows();
    return row;
}

void ListModel::AppendRows(std::vector<QStringList> newRows) {
    std::vector<Row> built;
    built.reserve(newRows.size());
    for (const QStringList& cells : newRows)
        built.emplace_back(cells, qsizetype(headings.size()));
    AppendRows(std::move(built));
}

void ListModel::AppendRows(std::vector<Row> newRows) {
    if (newRows.empty())
        return;
    TellHeldRows();
    const int n = static_cast<int>(rows.size());
    beginInsertRows(QModelIndex(), n, n + static_cast<int>(newRows.size()) - 1);
    // Every appended row has a cell for each column.
    for (Row& r : newRows)
        r.PadTo(qsizetype(headings.size()));
    if (rows.empty()) {
        rows = std::move(newRows); // an import into an empty list: no second array of rows
    } else {
        rows.reserve(rows.size() + newRows.size());
        std::move(newRows.begin(), newRows.end(), std::back_inserter(rows));
    }
    endInsertRows();
}

bool ListModel::RemoveRow(int row) {
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return false;
    TellHeldRows();
    beginRemoveRows(QModelIndex(), row, row);
    rows.erase(rows.begin() + row);
    endRemoveRows();
    return true;
}

// The reset ends any hold, since views then reread the full count.
void ListModel::Clear() {
    beginResetModel();
    told_ = -1;
    rows.clear();
    endResetModel();
}

void ListModel::SetCell(int row, int col, const QString& text) {
    rows[static_cast<size_t>(row)].SetCell(col, text);
    if (told_ >= 0 && row >= told_)
        return; // told with its row
    // Rows not yet announced get no notice; the view learns their cells with them.
    QModelIndex i = index(row, col);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

void ListModel::SetChecked(int row, bool checked) {
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    TellHeldRows();
    Row& r = rows[static_cast<size_t>(row)];
    // Held rows are told first so the row's index is one views know; an unchanged state emits
    // nothing.
    if (r.checked == checked)
        return;
    r.checked = checked;
    QModelIndex i = index(row, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
    emit checkChanged(row, checked);
}

void ListModel::SetCheckBoxes(bool on) {
    beginResetModel();
    told_ = -1;
    checkBoxes = on;
    endResetModel();
}

// A second call while holding keeps the first mark.
void ListModel::HoldRows() {
    if (told_ < 0)
        told_ = static_cast<int>(rows.size());
}

void ListModel::TellHeldRows() {
    if (told_ < 0)
        return;
    const int from = told_;
    const int n = static_cast<int>(rows.size());
    if (n == from) {
        told_ = -1;
        return;
    }
    // told_ is cleared between begin and end, so rowCount gives the old count as the insertion
    // starts and the full count when it ends. Example: told_ 10 and 25 rows: rows 10 to 24 in one
    // notice.
    beginInsertRows(QModelIndex(), from, n - 1);
    told_ = -1;
    endInsertRows();
}

// ---------------------------------------------------------------- CGroupBox

namespace {
// The gap each side of a group box's caption where its frame line is broken.
constexpr int kCaptionGap = 2;
} // namespace

CGroupBox::CGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    setFocusPolicy(Qt::NoFocus);
}

// Half the font's height, so the frame line runs through the caption's middle; with no title it
// runs along the top.
int CGroupBox::FrameLineY() const {
    return title().isEmpty() ? 0 : fontMetrics().height() / 2;
}

QRect CGroupBox::CaptionRect() const {
    if (title().isEmpty())
        return {};
    const QFontMetrics fm = fontMetrics();
    // The caption starts an average character in from the left edge and never reaches past
    // the frame's right side.
    const int left = fm.averageCharWidth();
    const int textWidth = fm.size(Qt::TextShowMnemonic, title()).width() + 2 * kCaptionGap;
    // The caption is the title's width plus a gap on each side, but no wider than the box less an
    // average character each side, and never negative. Example: average 7, title 60: 64 wide at x
    // 7; in a box 50 wide, 36.
    const int width = std::max(0, std::min(textWidth, this->width() - 2 * left));
    return QRect(left, 0, width, std::min(fm.height(), height()));
}

// The caption's rectangle is clipped out so the frame line breaks there, then the title is drawn
// in it, less the gaps, elided at the right.
void CGroupBox::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(this);
    const QRect caption = CaptionRect();
    QRect frame = rect();
    frame.setTop(FrameLineY());
    if (!caption.isEmpty())
        painter.setClipRegion(QRegion(rect()).subtracted(QRegion(caption)));
    // A sunken shaded rectangle, one pixel wide, no mid line.
    qDrawShadeRect(&painter, frame, palette(), true, 1, 0);
    if (caption.isEmpty())
        return;
    painter.setClipping(false);
    const QRect textRect = caption.adjusted(kCaptionGap, 0, -kCaptionGap, 0);
    const QString text =
        fontMetrics().elidedText(title(), Qt::ElideRight, textRect.width(), Qt::TextShowMnemonic);
    style()->drawItemText(&painter, textRect,
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), text, QPalette::WindowText);
}

// ---------------------------------------------------------------- CListHeader

CListHeader::CListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // As the table view's own heading row.
    setSectionsClickable(true);
    setTextElideMode(Qt::ElideRight);
}

// Elides the text to the label's room as the style lays out that section, so the cut matches what
// is drawn.
QString CListHeader::Cut(const QString& text, const QFontMetrics& metrics, int section) const {
    if (textElideMode() == Qt::ElideNone)
        return text;
    // The label's room inside the section, as the style lays it out when it draws the section.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.section = section;
    opt.text = text;
    opt.rect = QRect(0, 0, sectionSize(section), height());
    const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this).width();
    return metrics.elidedText(text, textElideMode(), std::max(0, room));
}

// The heading as it is drawn, after Cut; IsTextCut compares it with the full heading.
QString CListHeader::ShownText(int section) const {
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, section);
    return opt.text;
}

// Every section drawn goes through here, so the drawn label is the cut one.
void CListHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int section) const {
    QHeaderView::initStyleOptionForIndex(option, section);
    option->text = Cut(option->text, option->fontMetrics, section);
}

// ---------------------------------------------------------------- CListCtrl

CListCtrl::CListCtrl(QWidget* parent) : QTableView(parent), model_(new ListModel) {
    // Parented to the control, the model goes with it, so the isCut callback never outlives the
    // control it calls.
    model_->setParent(this);
    setHorizontalHeader(new CListHeader(this));
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setAlternatingRowColors(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed rows, 6 pixels taller than the font.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    model_->isCut = [this](int row, int col) { return IsTextCut(row, col); };
    // Each newly selected row is emitted once, through its first column's index, in the order the
    // selection lists them.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) {
                std::vector<int> rows;
                for (const QModelIndex& i : selected.indexes()) {
                    if (i.column() == 0)
                        rows.push_back(i.row());
                }
                for (int r : rows)
                    emit rowSelected(r);
            });
    connect(model_, &ListModel::checkChanged, this, &CListCtrl::checkChanged);
}

int CListCtrl::InsertColumn(int col, const QString& heading, int widthPixels, Qt::Alignment align) {
    if (col < 0 || col > GetColumnCount())
        col = GetColumnCount();
    model_->InsertColumn(col, heading, align);
    setColumnWidth(col, widthPixels);
    return col;
}

// A width given in Windows pixels at a point size becomes this font's width: scaled by the ratio
// of the average digit width to the x value for that size, rounded up, plus the cell's text
// margins. Example: 100 with digit 7.2 and x 6 gives ceil(120.0) = 120, plus margins.
int CListCtrl::ScaledColumnWidth(int windowsPixels, int pointSize) const {
    const double digit =
        QFontMetricsF(font()).horizontalAdvance(QStringLiteral("0123456789")) / 10.0;
    const int base = BaseUnitsForPointSize(pointSize).x;
    return static_cast<int>(std::ceil(windowsPixels * digit / base)) + CellTextMargins();
}

void CListCtrl::WidenColumnToTexts(int col) {
    if (col < 0 || col >= GetColumnCount())
        return;
    int wanted = 0;
    for (int r = 0; r < GetItemCount(); ++r)
        wanted = std::max(wanted, CellWidthWanted(r, col));
    // Only widens; a column already wide enough keeps its width.
    if (wanted > columnWidth(col))
        setColumnWidth(col, wanted);
}

int CListCtrl::CellWidthWanted(int row, int col) const {
    // The delegate measures the text as the style lays it out and draws it (to the fraction of
    // a pixel, a last glyph's overhang included), with the style's margins and a check box; the
    // cell is one grid line narrower than its column.
    return sizeHintForIndex(model_->index(row, col)).width() + (showGrid() ? 1 : 0);
}

int CListCtrl::CellTextMargins() const {
    // The style's text rectangle, less its margin on each side, in a cell one grid line narrower
    // than its column.
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.rect = QRect(0, 0, 200, verticalHeader()->defaultSectionSize());
    opt.features |= QStyleOptionViewItem::HasDisplay;
    const QRect textRect = style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, this);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &opt, this) + 1;
    // The cell width less the text's usable width. Example: a text rectangle 192 wide with margins
    // of 3 gives 200 - (192 - 6) + 1 = 15 with the grid shown.
    return opt.rect.width() - (textRect.width() - 2 * margin) + (showGrid() ? 1 : 0);
}

bool CListCtrl::IsTextCut(int row, int col) const {
    if (col < 0 || col >= GetColumnCount() || isColumnHidden(col))
        return false;
    // A hidden column counts as never cut; row -1 compares the drawn heading with the full one.
    if (row < 0)
        return Header()->ShownText(col) != GetColumnHeading(col);
    if (row >= GetItemCount())
        return false;
    return CellWidthWanted(row, col) > columnWidth(col);
}

int CListCtrl::GetColumnCount() const {
    return static_cast<int>(model_->headings.size());
}

QString CListCtrl::GetColumnHeading(int col) const {
    if (col < 0 || col >= GetColumnCount())
        return QString();
    return model_->headings[static_cast<size_t>(col)];
}

int CListCtrl::GetColumnWidth(int col) const {
    return columnWidth(col);
}

std::vector<int> CListCtrl::GetColumnOrder() const {
    std::vector<int> order;
    for (int v = 0; v < GetColumnCount(); ++v)
        order.push_back(horizontalHeader()->logicalIndex(v));
    return order;
}

int CListCtrl::GetItemCount() const {
    return static_cast<int>(model_->rows.size());
}

int CListCtrl::InsertItem(int row, const QString& text) {
    return model_->InsertRow(row, text);
}

bool CListCtrl::SetItemText(int row, int col, const QString& text) {
    if (row < 0 || row >= GetItemCount() || col < 0 || col >= GetColumnCount())
        return false;
    model_->SetCell(row, col, text);
    return true;
}

QString CListCtrl::GetItemText(int row, int col) const {
    return GetItemTextView(row, col).toString();
}

// A view into the row's string, valid until that row is changed or removed; Cell gives empty for a
// column out of range.
QStringView CListCtrl::GetItemTextView(int row, int col) const {
    if (row < 0 || row >= GetItemCount())
        return {};
    return model_->rows[static_cast<size_t>(row)].Cell(col);
}

// The copy shares the row's string rather than copying its texts.
ListModel::Row CListCtrl::GetRow(int row) const {
    if (row < 0 || row >= GetItemCount())
        return {};
    return model_->rows[static_cast<size_t>(row)];
}

QStringList CListCtrl::GetRowTexts(int row) const {
    if (row < 0 || row >= GetItemCount())
        return {};
    return model_->rows[static_cast<size_t>(row)].Texts(GetColumnCount());
}

void CListCtrl::AppendRows(std::vector<QStringList> rows) {
    model_->AppendRows(std::move(rows));
}

void CListCtrl::AppendRows(std::vector<ListModel::Row> rows) {
    model_->AppendRows(std::move(rows));
}

bool CListCtrl::DeleteItem(int row) {
    return model_->RemoveRow(row);
}

void CListCtrl::DeleteAllItems() {
    model_->Clear();
}

// Room for the coming rows is reserved so appending them does not move the array; a negative count
// reserves nothing.
void CListCtrl::HoldRowNotices(int rows) {
    model_->rows.reserve(model_->rows.size() + size_t(std::max(rows, 0)));
    model_->HoldRows();
}

void CListCtrl::TellHeldRows() {
    model_->TellHeldRows();
}

int CListCtrl::GetFirstSelectedRow() const {
    std::vector<int> rows = GetSelectedRows();
    return rows.empty() ? -1 : rows.front();
}

// Rows whose every column is selected, in ascending order.
std::vector<int> CListCtrl::GetSelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows(0))
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Held rows are told first so the row exists in the view; an index out of range clears the
// selection. With focus the current index moves too.
void CListCtrl::SelectRow(int row, bool focus) {
    model_->TellHeldRows();
    if (row < 0 || row >= GetItemCount()) {
        selectionModel()->clearSelection();
        return;
    }
    QModelIndex i = model_->index(row, 0);
    QItemSelectionModel::SelectionFlags flags =
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    if (focus)
        selectionModel()->setCurrentIndex(i, flags);
    else
        selectionModel()->select(i, flags);
    scrollTo(i);
}

void CListCtrl::ClearSelection() {
    selectionModel()->clearSelection();
}

// Held rows are told first so the view can scroll to a row it knows.
void CListCtrl::EnsureVisible(int row) {
    model_->TellHeldRows();
    if (row >= 0 && row < GetItemCount())
        scrollTo(model_->index(row, 0));
}

void CListCtrl::SetSingleSelection(bool single) {
    setSelectionMode(single ? QAbstractItemView::SingleSelection
                            : QAbstractItemView::ExtendedSelection);
}

void CListCtrl::SetCheckBoxes(bool on) {
    std::vector<int> widths;
    for (int c = 0; c < GetColumnCount(); ++c)
        widths.push_back(columnWidth(c));
    // Widths are read before the model reset and set again after it, so the reset leaves the
    // columns as they were.
    model_->SetCheckBoxes(on);
    for (int c = 0; c < GetColumnCount(); ++c)
        setColumnWidth(c, widths[static_cast<size_t>(c)]);
}

bool CListCtrl::HasCheckBoxes() const {
    return model_->checkBoxes;
}

bool CListCtrl::GetCheck(int row) const {
    if (row < 0 || row >= GetItemCount())
        return false;
    return model_->rows[static_cast<size_t>(row)].checked;
}

void CListCtrl::SetCheck(int row, bool checked) {
    model_->SetChecked(row, checked);
}

// ---------------------------------------------------------------- CTabCtrl

CTabCtrl::CTabCtrl(QWidget* parent) : QTabBar(parent) {
    // Tabs take the width of their text rather than sharing the bar's width.
    setExpanding(false);
}

} // namespace vlt
