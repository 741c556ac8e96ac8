#include "bankdir/RoutingTables.h"

#include "framework/Codec.h"
#include "framework/ProgramDirectory.h"

#include <QFile>

namespace vlt {

// ---------------------------------------------------------------- the tables

void RoutingTables::InsertBank(const RoutingBankRecord& record) {
    std::lock_guard lock(RoutingTablesLock);
    BankNameByNumber.try_emplace(record.bankNo, record.fullName);
    RoutingBankByNumber.try_emplace(record.bankNo, record);
    if (record.realTimeNo == record.bankNo)
        RealTimeRoutingBankByNumber.try_emplace(record.bankNo, record);
}

void RoutingTables::InsertArea(const QString& areaCode, const QString& city,
                               const QString& province) {
    std::lock_guard lock(RoutingTablesLock);
    ProvinceByCity.try_emplace(city, province);
    CityByAreaCode.try_emplace(areaCode, city);
}

bool RoutingTables::InsertCategory(const QString& code, const QString& name) {
    std::lock_guard lock(RoutingTablesLock);
    return BankCategoryByCode.try_emplace(code, name).second;
}

bool RoutingTables::HasBanks() const {
    std::lock_guard lock(RoutingTablesLock);
    return !BankNameByNumber.empty();
}

RoutingTables& ProcessRoutingTables() {
    static RoutingTables tables;
    return tables;
}

// ---------------------------------------------------------------- lines

LineRead ReadAnsiLine(QIODevice& file, QByteArray& line) {
    char buf[kRoutingLineBuffer];
    line.clear();
    const qint64 n = file.readLine(buf, sizeof buf);
    if (n <= 0)
        return LineRead::Line;
    qint64 len = n;
    if (buf[len - 1] == '\n') {
        --len;
    } else if (len == kRoutingLineBuffer - 1) {
        // The buffer is full: the line fits only when its LF (or the end) comes next.
        char next = 0;
        if (file.getChar(&next) && next != '\n')
            return LineRead::TooLong;
    }
    const char* end = static_cast<const char*>(memchr(buf, '\0', static_cast<size_t>(len)));
    if (end)
        len = end - buf;
    line = QByteArray(buf, static_cast<qsizetype>(len));
    return LineRead::Line;
}

namespace {

// The positions of the first `count` separators, or fewer when the line has fewer.
std::vector<qsizetype> Separators(const QString& line, int count) {
    std::vector<qsizetype> at;
    qsizetype from = 0;
    while (static_cast<int>(at.size()) < count) {
        const qsizetype p = line.indexOf(QLatin1Char('|'), from);
        if (p < 0)
            break;
        at.push_back(p);
        from = p + 1;
    }
    return at;
}

QString Between(const QString& line, qsizetype from, qsizetype to) {
    return line.mid(from, to - from);
}

// The field after the separator at `sep`: up to the next "|" or the end of the line.
QString LastField(const QString& line, qsizetype sep) {
    const qsizetype next = line.indexOf(QLatin1Char('|'), sep + 1);
    return next < 0 ? line.mid(sep + 1) : Between(line, sep + 1, next);
}

} // namespace

std::optional<RoutingBankRecord> ParseBankNumberLine(const QString& line) {
    const std::vector<qsizetype> at = Separators(line, 5);
    if (at.size() < 5)
        return std::nullopt;
    RoutingBankRecord r;
    r.bankNo = line.left(at[0]);
    r.fullName = Between(line, at[0] + 1, at[1]);
    r.thirdField = Between(line, at[1] + 1, at[2]);
    r.realTimeNo = Between(line, at[2] + 1, at[3]);
    r.areaCode = Between(line, at[3] + 1, at[4]);
    r.categoryCode = LastField(line, at[4]).trimmed();
    return r;
}

namespace {

// A line of three fields, the first two followed by "|"; nothing after the second "|" makes
// the line one to skip.
LineParse CutThreeFields(const QString& line, QString fields[3]) {
    const std::vector<qsizetype> at = Separators(line, 2);
    if (at.size() < 2)
        return LineParse::Malformed;
    if (at[1] + 1 >= line.size())
        return LineParse::Skipped;
    fields[0] = line.left(at[0]);
    fields[1] = Between(line, at[0] + 1, at[1]);
    fields[2] = LastField(line, at[1]);
    return LineParse::Parsed;
}

} // namespace

LineParse ParseBankAreaLine(const QString& line, AreaLine& out) {
    QString f[3];
    const LineParse p = CutThreeFields(line, f);
    if (p == LineParse::Parsed)
        out = {f[0], f[1], f[2].trimmed()};
    return p;
}

LineParse ParseBankCodeLine(const QString& line, CategoryLine& out) {
    QString f[3];
    const LineParse p = CutThreeFields(line, f);
    if (p == LineParse::Parsed)
        out = {f[1], f[2]};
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
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::Failed(MissingFileText(name), file.fileName(), kRoutingFileMissing);
    QByteArray bytes;
    int lineNo = 0;
    for (;;) {
        if (stop.stop_requested())
            return {};
        if (ReadAnsiLine(file, bytes) == LineRead::TooLong)
            return Outcome::Failed(BadFileText(name), file.fileName(), kRoutingFileMalformed);
        if (bytes.isEmpty())
            break;
        ++lineNo;
        if (!take(lineNo, FromAnsiLossy(bytes)))
            return Outcome::Failed(BadFileText(name), file.fileName(), kRoutingFileMalformed);
    }
    *complete = true;
    return {};
}

} // namespace

Outcome LoadBankNumberFile(RoutingTables& tables, std::stop_token stop) {
    if (tables.HasBanks())
        return {};
    bool complete = false;
    return LoadLines(QStringLiteral("EntBankNo3.txt"), stop, &complete,
                     [&](int, const QString& line) {
                         std::optional<RoutingBankRecord> r = ParseBankNumberLine(line);
                         if (!r)
                             return false;
                         tables.InsertBank(*r);
                         return true;
                     });
}

Outcome LoadBankAreaFile(RoutingTables& tables, std::stop_token stop) {
    bool complete = false;
    return LoadLines(QStringLiteral("EntBankArea.txt"), stop, &complete,
                     [&](int, const QString& line) {
                         AreaLine a;
                         const LineParse p = ParseBankAreaLine(line, a);
                         if (p == LineParse::Parsed)
                             tables.InsertArea(a.areaCode, a.city, a.province);
                         return p != LineParse::Malformed;
                     });
}

CategoryFileResult LoadBankCodeFile(RoutingTables& tables) {
    CategoryFileResult result;
    result.outcome = LoadLines(QStringLiteral("EntBankCode.txt"), {}, &result.complete,
                               [&](int lineNo, const QString& line) {
                                   CategoryLine c;
                                   const LineParse p = ParseBankCodeLine(line, c);
                                   if (p == LineParse::Parsed) {
                                       result.names.emplace_back(lineNo, c.name);
                                       tables.InsertCategory(c.code, c.name);
                                   }
                                   return p != LineParse::Malformed;
                               });
    result.opened = result.outcome.code != kRoutingFileMissing;
    return result;
}

void LoadRoutingTablesAtStartup(std::stop_token stop,
                                const std::function<void(const Outcome&)>& report) {
    RoutingTables& tables = ProcessRoutingTables();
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

std::optional<QString> FirstKeyWhoseValueContains(const RoutingTables& tables,
                                                  const std::map<QString, QString>& table,
                                                  const QString& text) {
    std::lock_guard lock(tables.RoutingTablesLock);
    for (const auto& [key, value] : table) {
        if (value.contains(text))
            return key;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> CategoryCodeForName(const RoutingTables& tables, const QString& text) {
    return FirstKeyWhoseValueContains(tables, tables.BankCategoryByCode, text);
}

std::optional<QString> AreaCodeForCity(const RoutingTables& tables, const QString& text) {
    return FirstKeyWhoseValueContains(tables, tables.CityByAreaCode, text);
}

QStringList CitiesOfProvince(const RoutingTables& tables, const QString& province) {
    QStringList cities;
    std::lock_guard lock(tables.RoutingTablesLock);
    for (const auto& [city, prov] : tables.ProvinceByCity) {
        if (prov.contains(province))
            cities.append(city);
    }
    return cities;
}

std::pair<QString, QString> SplitKeywords(const QString& keywords) {
    const qsizetype blank = keywords.indexOf(QLatin1Char(' '));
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
    if (!category && !area && first.isEmpty() && second.isEmpty() && query.number.isEmpty())
        return hits;

    std::map<QString, RoutingBankRecord> banks;
    {
        std::lock_guard lock(tables.RoutingTablesLock);
        banks = query.realTime ? tables.RealTimeRoutingBankByNumber : tables.RoutingBankByNumber;
    }
    for (const auto& [no, r] : banks) {
        if (category && !r.categoryCode.contains(*category))
            continue;
        if (area && !r.areaCode.contains(*area))
            continue;
        if (!first.isEmpty() && !r.fullName.contains(first))
            continue;
        if (!second.isEmpty() && !r.fullName.contains(second))
            continue;
        if (!query.number.isEmpty() && r.bankNo != query.number)
            continue;
        hits.push_back({r.fullName, r.bankNo});
    }
    return hits;
}

} // namespace vlt
