#pragma once
// The routing-number tables: banks by number (all, and those that take real-time payments),
// cities by area code, provinces by city and bank categories by code. They are filled from the
// three routing files in the program's directory and searched by the routing-number lookup.
//
// One process-wide set serves the whole program; the start-up loader fills it on its worker
// thread while the lookup dialog may already read it, so every access goes through
// RoutingTablesLock. Entries are only ever added: for a key read twice the first line wins.

#include "framework/Outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

class QIODevice;

namespace vlt {

// One line of "EntBankNo3.txt".
struct RoutingBankRecord {
    QString bankNo;
    QString fullName;
    QString thirdField; // kept, not used
    QString realTimeNo;
    QString areaCode;
    QString categoryCode;

    bool operator==(const RoutingBankRecord&) const = default;
};

struct RoutingTables {
    std::map<QString, QString> BankNameByNumber;
    std::map<QString, RoutingBankRecord> RoutingBankByNumber;
    std::map<QString, RoutingBankRecord> RealTimeRoutingBankByNumber;
    std::map<QString, QString> ProvinceByCity;
    std::map<QString, QString> CityByAreaCode;
    std::map<QString, QString> BankCategoryByCode;
    mutable std::mutex RoutingTablesLock;

    // Each takes the lock for the values of one line.
    void InsertBank(const RoutingBankRecord& record);
    void InsertArea(const QString& areaCode, const QString& city, const QString& province);
    // True when the code was new.
    bool InsertCategory(const QString& code, const QString& name);
    bool HasBanks() const;
};

// The tables the whole program shares.
RoutingTables& ProcessRoutingTables();

// ---------------------------------------------------------------- reading the files

constexpr int kRoutingLineBuffer = 1024; // bytes of one line, its terminating zero included

enum class LineRead {
    Line,    // a line (possibly empty: the end of the data)
    TooLong, // the line does not fit the line buffer; the file is not of the expected form
};

// Reads the bytes of one line up to LF (not kept) or the end of the file; a CR stays part of
// the line. At the end of the file the line is empty. A zero byte ends the line's text.
LineRead ReadAnsiLine(QIODevice& file, QByteArray& line);

// The three line formats. Nothing: a "|" the format requires is missing.
std::optional<RoutingBankRecord> ParseBankNumberLine(const QString& line);

struct AreaLine {
    QString areaCode, city, province;
};
struct CategoryLine {
    QString code, name;
};
enum class LineParse { Parsed, Skipped, Malformed };
// A line with nothing after its second "|" is Skipped.
LineParse ParseBankAreaLine(const QString& line, AreaLine& out);
LineParse ParseBankCodeLine(const QString& line, CategoryLine& out);

// ---------------------------------------------------------------- loading

// The loaders show no box: a file that cannot be opened or is not of its form gives a failed
// outcome with the message for the clerk and the file's path, and the caller says it. The
// lines read before a malformed one stay in the tables. A stop request ends a load between two
// lines (a stopped load has not failed).
constexpr int kRoutingFileMissing = -2;   // the file cannot be opened
constexpr int kRoutingFileMalformed = -1; // a line lacks a "|" or is too long

// "EntBankNo3.txt", unless the bank tables already hold entries.
Outcome LoadBankNumberFile(RoutingTables& tables, std::stop_token stop = {});
// "EntBankArea.txt".
Outcome LoadBankAreaFile(RoutingTables& tables, std::stop_token stop = {});
// "EntBankCode.txt": every category line read, in file order, with its line number from 1
// (codes already known included), whether the file could be opened, and whether it was read to
// its end without a malformed line.
struct CategoryFileResult {
    bool opened = false;
    bool complete = false;
    std::vector<std::pair<int, QString>> names; // line number, category name
    Outcome outcome;
};
CategoryFileResult LoadBankCodeFile(RoutingTables& tables);

// What the start-up worker does: "EntBankNo3.txt", then "EntBankArea.txt", into the
// process-wide tables, handing each failure to `report` (on the worker's thread) as it
// happens. Returns when both are done or `stop` is requested.
void LoadRoutingTablesAtStartup(std::stop_token stop,
                                const std::function<void(const Outcome&)>& report);

// ---------------------------------------------------------------- lookups

// The key of the first entry (in key order) whose value contains the text; nothing when none.
std::optional<QString> CategoryCodeForName(const RoutingTables& tables, const QString& text);
std::optional<QString> AreaCodeForCity(const RoutingTables& tables, const QString& text);
// The cities (in key order) whose province contains the text.
QStringList CitiesOfProvince(const RoutingTables& tables, const QString& province);

// What the clerk asked for. The category and city texts are those of the boxes, with the
// boxes' "no choice" entries meaning no criterion.
struct RoutingQuery {
    QString keywords;
    QString number;
    QString category;
    QString city;
    bool realTime = false;
};

inline const QString kNoCategory = QStringLiteral("请选择");
inline const QString kNoProvince = QStringLiteral("选择省");
inline const QString kNoCity = QStringLiteral("选择市");

struct RoutingHit {
    QString fullName;
    QString bankNo;
    bool operator==(const RoutingHit&) const = default;
};

// The keyword text cut at its first blank, when that blank is not its first character.
std::pair<QString, QString> SplitKeywords(const QString& keywords);
// The banks that meet every criterion given, in number order; none when no criterion is given.
std::vector<RoutingHit> FindRoutingBanks(const RoutingTables& tables, const RoutingQuery& query);

} // namespace vlt
