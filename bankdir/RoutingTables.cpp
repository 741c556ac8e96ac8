/*
 * Holds the routing tables in memory and loads them from the program's text files. Each file's
 * lines are stored as packed UTF-16 text in PackedLines, and KeyedLines keeps the line numbers
 * sorted by a key for binary search. Loading reads a file line by line, cuts each line at "|" into
 * fields and collects them in a batch. Each full batch is moved into the shared tables under
 * RoutingTablesLock, so lookups can run while a load goes on. Lookups take the same lock and read
 * the fields in place.
 */
#include "bankdir/RoutingTables.h"

#include "framework/Codec.h"
#include "framework/ProgramDirectory.h"
#include "framework/Prompter.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <iterator>
#include <malloc.h>
#include <stdexcept>

namespace vlt {

// ---------------------------------------------------------------- packed lines

template <int Fields> quint32 PackedLines<Fields>::Add(const Line& fields) {
    Entry e;
    // start is the offset of the line's first stored unit in text_; the fields follow one another
    // with no separator.
    e.start = static_cast<quint32>(text_.size());
    for (int i = 0; i < Fields; ++i) {
        // The line reader keeps lines far below this; cut rather than overflow.
        const QStringView f = fields[i].left(kSameAsFirst - 1);
        // A field equal to the first one is stored as the marker alone. For example, a real-time
        // number equal to the bank number costs no text.
        if (i > 0 && f == fields[0]) {
            e.length[i] = kSameAsFirst;
            continue;
        }
        e.length[i] = static_cast<quint16>(f.size());
        text_.insert(text_.end(), f.utf16(), f.utf16() + f.size());
    }
    entries_.push_back(e);
    // The line's index in entries_ is its number from now on, and the key tables hold these
    // numbers.
    return static_cast<quint32>(entries_.size() - 1);
}

template <int Fields> QStringView PackedLines<Fields>::Field(quint32 line, int field) const {
    const Entry& e = entries_[line];
    // A marker points back to field 0, whose text begins at start itself.
    if (e.length[field] == kSameAsFirst)
        field = 0;
    size_t at = e.start;
    // The offset adds the lengths of the earlier fields and skips markers, since they stored no
    // text. For example, lengths {3, 4, marker, 5} put field 3 at start + 3 + 4 = start + 7.
    for (int i = 0; i < field; ++i) {
        if (e.length[i] != kSameAsFirst)
            at += e.length[i];
    }
    return QStringView(text_.data() + at, e.length[field]);
}

template <int Fields> void PackedLines<Fields>::clear() {
    text_.clear();
    entries_.clear();
}

template <int Fields> void PackedLines<Fields>::Reserve(qint64 fileBytes) {
    // The shortest line of a routing file has its separators and a line end.
    constexpr qint64 kShortestLine = Fields + 1;
    // A negative size counts as none.
    const size_t bytes = size_t(std::max<qint64>(fileBytes, 0));
    // Reserves one text unit per file byte, and as many entries as lines of the shortest kind
    // could fill the file. For example, 7,000 bytes of a six-field file allow 7,000 / 7 = 1,000
    // lines.
    text_.reserve(text_.size() + bytes);
    entries_.reserve(entries_.size() + bytes / kShortestLine);
}

template <int Fields> void PackedLines<Fields>::Shrink() {
    text_.shrink_to_fit();
    entries_.shrink_to_fit();
}

template <int Fields> size_t PackedLines<Fields>::Bytes() const {
    // Counts capacity, not size, so room that is reserved but unused is included.
    return text_.capacity() * sizeof(char16_t) + entries_.capacity() * sizeof(Entry);
}

template <int Fields> std::optional<quint32> KeyedLines<Fields>::Find(QStringView key) const {
    // order_ is sorted by key, so lower_bound finds the first line whose key is not below `key`.
    // Merge keeps keys unique, so at most one line matches.
    auto it = std::lower_bound(order_.begin(), order_.end(), key,
                               [this](quint32 line, QStringView k) { return Key(line) < k; });
    if (it == order_.end() || Key(*it) != key)
        return std::nullopt;
    return *it;
}

template <int Fields> QString KeyedLines<Fields>::at(const QString& key) const {
    const std::optional<quint32> line = Find(key);
    // A missing key throws, as std::map::at does.
    if (!line)
        throw std::out_of_range("no such key in the routing table");
    return Value(*line).toString();
}

template <int Fields> void KeyedLines<Fields>::Merge(std::vector<quint32> fresh) {
    // Lines read later have higher numbers: among equal keys the first read sorts first.
    std::sort(fresh.begin(), fresh.end(), [this](quint32 a, quint32 b) {
        const int c = Key(a).compare(Key(b));
        return c < 0 || (c == 0 && a < b);
    });
    std::vector<quint32> kept;
    kept.reserve(fresh.size());
    for (quint32 line : fresh) {
        if (!kept.empty() && Key(kept.back()) == Key(line))
            continue;
        if (!Find(Key(line)))
            kept.push_back(line);
    }
    std::vector<quint32> merged;
    merged.reserve(order_.size() + kept.size());
    // Both ranges are sorted by key and share no key, so a plain merge leaves order_ sorted for
    // lower_bound.
    std::merge(order_.begin(), order_.end(), kept.begin(), kept.end(), std::back_inserter(merged),
               [this](quint32 a, quint32 b) { return Key(a) < Key(b); });
    order_ = std::move(merged);
}

// Instantiated for the six-field bank lines and the three-field area lines, the two sizes this
// file uses.
template class PackedLines<6>;
template class PackedLines<3>;
template class KeyedLines<6>;
template class KeyedLines<3>;

// ---------------------------------------------------------------- the tables

namespace {

template <int Fields>
std::vector<quint32> CopyLines(const PackedLines<Fields>& from, PackedLines<Fields>& into) {
    std::vector<quint32> added;
    added.reserve(from.size());
    typename PackedLines<Fields>::Line fields;
    // The returned numbers are the copied lines' new numbers in `into`, in source order, ready for
    // the key tables to merge.
    for (quint32 line = 0; line < from.size(); ++line) {
        for (int f = 0; f < Fields; ++f)
            fields[f] = from.Field(line, f);
        added.push_back(into.Add(fields));
    }
    return added;
}

RoutingBankRecord RecordOf(const PackedLines<6>& lines, quint32 line) {
    using namespace routing;
    return {lines.Field(line, BankNo).toString(),     lines.Field(line, FullName).toString(),
            lines.Field(line, ThirdField).toString(), lines.Field(line, RealTimeNo).toString(),
            lines.Field(line, AreaCode).toString(),   lines.Field(line, CategoryCode).toString()};
}

} // namespace

void RoutingTables::InsertBanks(const PackedLines<6>& lines) {
    std::lock_guard lock(RoutingTablesLock);
    std::vector<quint32> added = CopyLines(lines, BankLines);
    std::vector<quint32> realTime;
    for (quint32 line : added) {
        // Every new line goes into the by-number table, but only a line whose real-time number
        // equals its own bank number also goes into the real-time table.
        if (BankLines.Field(line, routing::RealTimeNo) == BankLines.Field(line, routing::BankNo))
            realTime.push_back(line);
    }
    RoutingBankByNumber.Merge(std::move(added));
    RealTimeRoutingBankByNumber.Merge(std::move(realTime));
}

void RoutingTables::InsertAreas(const PackedLines<3>& lines) {
    std::lock_guard lock(RoutingTablesLock);
    std::vector<quint32> added = CopyLines(lines, AreaLines);
    // The same lines feed both tables. ProvinceByCity takes a copy, so `added` is still whole for
    // CityByAreaCode.
    ProvinceByCity.Merge(added);
    CityByAreaCode.Merge(std::move(added));
}

void RoutingTables::InsertBank(const RoutingBankRecord& r) {
    // A single record goes through a one-line batch and so takes the same path as a file load,
    // duplicate keys included.
    PackedLines<6> one;
    one.Add({r.bankNo, r.fullName, r.thirdField, r.realTimeNo, r.areaCode, r.categoryCode});
    InsertBanks(one);
}

bool RoutingTables::InsertCategory(const QString& code, const QString& name) {
    std::lock_guard lock(RoutingTablesLock);
    // try_emplace keeps the first name given for a code and answers false for a code already
    // present.
    return BankCategoryByCode.try_emplace(code, name).second;
}

bool RoutingTables::HasBanks() const {
    std::lock_guard lock(RoutingTablesLock);
    return !BankNameByNumber.empty();
}

std::optional<RoutingBankRecord> RoutingTables::Bank(const QString& bankNo, bool realTime) const {
    std::lock_guard lock(RoutingTablesLock);
    // realTime picks the table searched; a bank missing from the real-time table gives nothing
    // there even when the other table has it.
    const auto line = (realTime ? RealTimeRoutingBankByNumber : RoutingBankByNumber).Find(bankNo);
    if (!line)
        return std::nullopt;
    return RecordOf(BankLines, *line);
}

void RoutingTables::Clear() {
    std::lock_guard lock(RoutingTablesLock);
    RoutingBankByNumber.clear();
    RealTimeRoutingBankByNumber.clear();
    ProvinceByCity.clear();
    CityByAreaCode.clear();
    BankLines.clear();
    AreaLines.clear();
    // clear keeps the capacity; Shrink afterwards gives the memory back.
    BankLines.Shrink();
    AreaLines.Shrink();
    BankCategoryByCode.clear();
}

void RoutingTables::ReserveBanks(qint64 fileBytes) {
    std::lock_guard lock(RoutingTablesLock);
    BankLines.Reserve(fileBytes);
}

void RoutingTables::ReserveAreas(qint64 fileBytes) {
    std::lock_guard lock(RoutingTablesLock);
    AreaLines.Reserve(fileBytes);
}

void RoutingTables::Shrink() {
    {
        // The lock is held only for the shrinking, so lookups are not held up by malloc_trim.
        std::lock_guard lock(RoutingTablesLock);
        BankLines.Shrink();
        AreaLines.Shrink();
    }
    // The buffers of the load are freed in the program's heap, which keeps them; a file of
    // 150,000 lines leaves megabytes there that the program does not need again.
    malloc_trim(0);
}

size_t RoutingTables::Bytes() const {
    std::lock_guard lock(RoutingTablesLock);
    return BankLines.Bytes() + AreaLines.Bytes() + RoutingBankByNumber.Bytes() +
           RealTimeRoutingBankByNumber.Bytes() + ProvinceByCity.Bytes() + CityByAreaCode.Bytes();
}

RoutingTables& ProcessRoutingTables() {
    // Built on the first call and shared by every caller in the process.
    static RoutingTables tables;
    return tables;
}

// ---------------------------------------------------------------- lines

LineRead ReadAnsiLine(QIODevice& file, QByteArray& line) {
    char buf[kRoutingLineBuffer];
    line.clear();
    // readLine stores at most sizeof buf - 1 bytes and ends them with a zero.
    const qint64 n = file.readLine(buf, sizeof buf);
    // When nothing is read, at the end of the file or on an error, the line is empty, which the
    // caller takes as the end.
    if (n <= 0)
        return LineRead::Line;
    qint64 len = n;
    // Only the LF is dropped from the line.
    if (buf[len - 1] == '\n') {
        --len;
    } else if (len == kRoutingLineBuffer - 1) {
        // The buffer is full: the line fits only when its LF (or the end) comes next.
        char next = 0;
        // The extra byte is consumed. When it is the LF, a line that exactly fills the buffer is
        // accepted; any other byte means the line is too long.
        if (file.getChar(&next) && next != '\n')
            return LineRead::TooLong;
    }
    // Everything from the first zero byte on is dropped.
    const char* end = static_cast<const char*>(memchr(buf, '\0', static_cast<size_t>(len)));
    if (end)
        len = end - buf;
    line = QByteArray(buf, static_cast<qsizetype>(len));
    return LineRead::Line;
}

namespace {

// Cuts `count` fields, each but the last ended by "|"; the last one runs to the next "|" or the
// end of the line. False when a separator is missing.
template <size_t N>
bool CutFields(QStringView line, std::array<QStringView, N>& fields, int count) {
    qsizetype from = 0;
    for (int i = 0; i < count - 1; ++i) {
        const qsizetype bar = line.indexOf(u'|', from);
        if (bar < 0)
            return false;
        fields[i] = line.sliced(from, bar - from);
        from = bar + 1;
    }
    // For example, "a|b|c|d" cut into 3 fields gives a, b and c; the text after the third "|" is
    // ignored.
    const qsizetype next = line.indexOf(u'|', from);
    fields[count - 1] = next < 0 ? line.sliced(from) : line.sliced(from, next - from);
    return true;
}

// A line of "EntBankNo3.txt" as views into it: the five first fields must each be followed by
// "|"; the category code is trimmed.
bool CutBankNumberLine(QStringView line, PackedLines<6>::Line& f) {
    if (!CutFields(line, f, 6))
        return false;
    f[5] = f[5].trimmed();
    return true;
}

// A line of three fields, the first two followed by "|"; nothing after the second "|" makes
// the line one to skip.
LineParse CutThreeFields(QStringView line, PackedLines<3>::Line& f) {
    if (!CutFields(line, f, 3))
        return LineParse::Malformed;
    // The third field begins at the line's end only when the line ends right after the second "|".
    // For example, "a|b|" is skipped, while "a|b||" is parsed with an empty third field.
    if (f[2].begin() == line.end())
        return LineParse::Skipped;
    return LineParse::Parsed;
}

} // namespace

std::optional<RoutingBankRecord> ParseBankNumberLine(const QString& line) {
    PackedLines<6>::Line f;
    if (!CutBankNumberLine(line, f))
        return std::nullopt;
    return RoutingBankRecord{f[0].toString(), f[1].toString(), f[2].toString(),
                             f[3].toString(), f[4].toString(), f[5].toString()};
}

LineParse ParseBankAreaLine(const QString& line, AreaLine& out) {
    PackedLines<3>::Line f;
    const LineParse p = CutThreeFields(line, f);
    if (p == LineParse::Parsed)
        out = {f[0].toString(), f[1].toString(), f[2].trimmed().toString()};
    return p;
}

LineParse ParseBankCodeLine(const QString& line, CategoryLine& out) {
    PackedLines<3>::Line f;
    const LineParse p = CutThreeFields(line, f);
    // The first field is not used; the second becomes the code and the third the name.
    if (p == LineParse::Parsed)
        out = {f[1].toString(), f[2].toString()};
    return p;
}

// ---------------------------------------------------------------- loading

namespace {

QString MissingFileText(const QString& name) {
    return QStringLiteral("打开%1文件失败，请在工具的批量转账收款账户名册中更新联行号文件")
        .arg(name);
}

QString BadFileText(const QString& name) {
    return QStringLiteral("导入%1文件错误，请更新文件！").arg(name);
}

// Reads the file line by line until its first empty line or its end, handing each line to
// `take`, which answers false for a malformed line; that ends the reading with the bad-file
// message. *complete tells whether the file was read to its end without a malformed line.
template <class Take>
Outcome LoadLines(const QString& name, std::stop_token stop, bool* complete, Take take) {
    *complete = false;
    QFile file(ProgramFile(name));
    if (!file.open(QIODevice::ReadOnly)) {
        // The box of a missing file has no caption; that of a malformed line the program's.
        Outcome missing =
            Outcome::Failed(MissingFileText(name), file.fileName(), kRoutingFileMissing);
        missing.caption = EmptyCaption();
        return missing;
    }
    QByteArray bytes;
    int lineNo = 0;
    for (;;) {
        // A stop returns success with *complete still false, so a stopped read and a finished one
        // can be told apart.
        if (stop.stop_requested())
            return {};
        if (ReadAnsiLine(file, bytes) == LineRead::TooLong)
            return Outcome::Failed(BadFileText(name), file.fileName(), kRoutingFileMalformed);
        // An empty line ends the reading without error, the same as the end of the file; lines
        // after it are never read.
        if (bytes.isEmpty())
            break;
        // lineNo counts the lines handed to `take`, from 1.
        ++lineNo;
        if (!take(lineNo, FromAnsiLossy(bytes)))
            return Outcome::Failed(BadFileText(name), file.fileName(), kRoutingFileMalformed);
    }
    *complete = true;
    return {};
}

} // namespace

// Lines go into the tables in batches of this many, so that a lookup opened during the load
// sees what has been read so far while the lock is taken only now and then.
constexpr size_t kLinesPerInsert = 16384;

Outcome LoadBankNumberFile(RoutingTables& tables, std::stop_token stop) {
    // Returns at once when HasBanks reports banks already present.
    if (tables.HasBanks())
        return {};
    bool complete = false;
    // The file's size gives the room to reserve ahead of the load.
    tables.ReserveBanks(QFileInfo(ProgramFile(QStringLiteral("EntBankNo3.txt"))).size());
    PackedLines<6> batch;
    auto insert = [&] {
        tables.InsertBanks(batch);
        batch.clear();
    };
    const Outcome outcome =
        LoadLines(QStringLiteral("EntBankNo3.txt"), stop, &complete, [&](int, const QString& line) {
            PackedLines<6>::Line fields;
            if (!CutBankNumberLine(line, fields))
                return false;
            batch.Add(fields);
            if (batch.size() >= kLinesPerInsert)
                insert();
            return true;
        });
    // The last partial batch is inserted even after a malformed line or a stop, so the lines read
    // before that stay in the tables.
    insert();
    // Gives back the reserved room the load did not use.
    tables.Shrink();
    return outcome;
}

Outcome LoadBankAreaFile(RoutingTables& tables, std::stop_token stop) {
    bool complete = false;
    tables.ReserveAreas(QFileInfo(ProgramFile(QStringLiteral("EntBankArea.txt"))).size());
    PackedLines<3> batch;
    auto insert = [&] {
        tables.InsertAreas(batch);
        batch.clear();
    };
    const Outcome outcome = LoadLines(
        QStringLiteral("EntBankArea.txt"), stop, &complete, [&](int, const QString& line) {
            PackedLines<3>::Line fields;
            const LineParse p = CutThreeFields(line, fields);
            if (p == LineParse::Parsed) {
                // The province field is trimmed before storing, as the bank lines' category code
                // is.
                fields[routing::Province] = fields[routing::Province].trimmed();
                batch.Add(fields);
                if (batch.size() >= kLinesPerInsert)
                    insert();
            }
            // A skipped line is not stored, but the reading goes on; only a malformed line stops
            // it.
            return p != LineParse::Malformed;
        });
    insert();
    tables.Shrink();
    return outcome;
}

CategoryFileResult LoadBankCodeFile(RoutingTables& tables) {
    CategoryFileResult result;
    result.outcome = LoadLines(QStringLiteral("EntBankCode.txt"), {}, &result.complete,
                               [&](int lineNo, const QString& line) {
                                   CategoryLine c;
                                   const LineParse p = ParseBankCodeLine(line, c);
                                   if (p == LineParse::Parsed) {
                                       // names keeps each parsed name with its line number, in
                                       // file order. It also keeps names whose code was already
                                       // present, which InsertCategory does not store.
                                       result.names.emplace_back(lineNo, c.name);
                                       tables.InsertCategory(c.code, c.name);
                                   }
                                   return p != LineParse::Malformed;
                               });
    // opened is false only when the file could not be opened; a file with a malformed line still
    // counts as opened.
    result.opened = result.outcome.code != kRoutingFileMissing;
    return result;
}

void LoadRoutingTablesAtStartup(std::stop_token stop,
                                const std::function<void(const Outcome&)>& report) {
    RoutingTables& tables = ProcessRoutingTables();
    // Bank numbers load first, then areas. A failure is reported and the next file still loads; a
    // stop between files ends it without a report.
    for (auto load : {&LoadBankNumberFile, &LoadBankAreaFile}) {
        if (stop.stop_requested())
            return;
        const Outcome outcome = load(tables, stop);
        if (!outcome.Ok() && report)
            report(outcome);
    }
}

// ---------------------------------------------------------------- lookups

namespace {

template <int Fields>
std::optional<QString> FirstKeyWhoseValueContains(const RoutingTables& tables,
                                                  const KeyedLines<Fields>& table,
                                                  const QString& text) {
    std::lock_guard lock(tables.RoutingTablesLock);
    // The lines are scanned in key order, so among several matching values the line with the
    // smallest key gives its key.
    for (quint32 line : table.Lines()) {
        if (table.Value(line).contains(text))
            return table.Key(line).toString();
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> CategoryCodeForName(const RoutingTables& tables, const QString& text) {
    std::lock_guard lock(tables.RoutingTablesLock);
    for (const auto& [code, name] : tables.BankCategoryByCode) {
        // The first name containing the text gives its code; an empty text is contained in every
        // name.
        if (name.contains(text))
            return code;
    }
    return std::nullopt;
}

std::optional<QString> AreaCodeForCity(const RoutingTables& tables, const QString& text) {
    return FirstKeyWhoseValueContains(tables, tables.CityByAreaCode, text);
}

QStringList CitiesOfProvince(const RoutingTables& tables, const QString& province) {
    QStringList cities;
    std::lock_guard lock(tables.RoutingTablesLock);
    const KeyedLines<3>& table = tables.ProvinceByCity;
    for (quint32 line : table.Lines()) {
        // The province is matched as a substring, so a text contained in several provinces' values
        // gathers the cities of all of them.
        if (table.Value(line).contains(province))
            cities.append(table.Key(line).toString());
    }
    return cities;
}

std::pair<QString, QString> SplitKeywords(const QString& keywords) {
    const qsizetype blank = keywords.indexOf(QLatin1Char(' '));
    // Splits at the first blank only when the blank is not the first character. For example, "ab
    // cd ef" gives ("ab", "cd ef"), and " cd" stays one keyword.
    if (blank > 0)
        return {keywords.left(blank), keywords.mid(blank + 1)};
    return {keywords, QString()};
}

std::vector<RoutingHit> FindRoutingBanks(const RoutingTables& tables, const RoutingQuery& query) {
    const auto [first, second] = SplitKeywords(query.keywords);
    // A box left on its "no choice" entry, left empty, or holding a text that names no
    // category or city asks for nothing.
    std::optional<QString> category;
    if (!query.category.isEmpty() && query.category != kNoCategory)
        category = CategoryCodeForName(tables, query.category);
    std::optional<QString> area;
    if (!query.city.isEmpty() && query.city != kNoCity)
        area = AreaCodeForCity(tables, query.city);

    std::vector<RoutingHit> hits;
    // With no condition at all, the result is empty rather than every bank.
    if (!category && !area && first.isEmpty() && second.isEmpty() && query.number.isEmpty())
        return hits;

    // The lines are read in place, under the lock: no copy of the table is made.
    using namespace routing;
    std::lock_guard lock(tables.RoutingTablesLock);
    const PackedLines<6>& lines = tables.BankLines;
    const KeyedLines<6>& banks =
        query.realTime ? tables.RealTimeRoutingBankByNumber : tables.RoutingBankByNumber;
    // Hits come in the chosen table's key order.
    for (quint32 line : banks.Lines()) {
        // Category and area codes are matched as substrings of the line's field, not by equality.
        if (category && !lines.Field(line, CategoryCode).contains(*category))
            continue;
        if (area && !lines.Field(line, AreaCode).contains(*area))
            continue;
        const QStringView fullName = lines.Field(line, FullName);
        if (!first.isEmpty() && !fullName.contains(first))
            continue;
        if (!second.isEmpty() && !fullName.contains(second))
            continue;
        const QStringView bankNo = lines.Field(line, BankNo);
        // The number must be equal, unlike the name keywords, which only need to be contained.
        if (!query.number.isEmpty() && bankNo != query.number)
            continue;
        hits.push_back({fullName.toString(), bankNo.toString()});
    }
    return hits;
}

} // namespace vlt
