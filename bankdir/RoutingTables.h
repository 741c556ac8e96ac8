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
#include <QStringView>
#include <array>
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

// The lines of one routing file, held compactly: the fields of every line one after another
// in one buffer of UTF-16 code units, and per line only where it starts and how long each field
// is. (A QString per field would cost several times the file's size.)
template <int Fields> class PackedLines {
public:
    using Line = std::array<QStringView, Fields>;
    // Appends a line; gives its number.
    quint32 Add(const Line& fields);
    QStringView Field(quint32 line, int field) const;
    size_t size() const { return entries_.size(); }
    void clear();
    // Makes room for a file of this many bytes before it is read: each of its bytes gives at
    // most one code unit, and a line has some bytes at least. Room never written to costs no
    // memory, and Shrink gives it back; growing step by step instead would leave the freed
    // smaller buffers behind in the program's heap.
    void Reserve(qint64 fileBytes);
    // Gives back the room kept for growth, once the file is read.
    void Shrink();
    size_t Bytes() const;

private:
    // A field equal to the line's first field (the real-time number of most banks) is not
    // stored twice.
    static constexpr quint16 kSameAsFirst = 0xFFFF;
    struct Entry {
        quint32 start;
        std::array<quint16, Fields> length;
    };
    std::vector<char16_t> text_;
    std::vector<Entry> entries_;
};

// A table over packed lines, ordered by one field (the key) in UTF-16 code-unit order, with one
// line per key: the first one read with it. Lookups and walks read the lines in place.
template <int Fields> class KeyedLines {
public:
    KeyedLines(const PackedLines<Fields>& lines, int keyField, int valueField)
        : lines_(lines), keyField_(keyField), valueField_(valueField) {}

    size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    size_t count(const QString& key) const { return Find(key) ? 1 : 0; }
    // The line of a key.
    std::optional<quint32> Find(QStringView key) const;
    QStringView Key(quint32 line) const { return lines_.Field(line, keyField_); }
    QStringView Value(quint32 line) const { return lines_.Field(line, valueField_); }
    // The value of a key; throws std::out_of_range for a key the table does not hold.
    QString at(const QString& key) const;
    // The lines in key order.
    const std::vector<quint32>& Lines() const { return order_; }
    void clear() { order_.clear(); }
    // Takes new lines (in the order read) into the table; a key it holds already, or that an
    // earlier one of them has, is left out.
    void Merge(std::vector<quint32> fresh);
    size_t Bytes() const { return order_.capacity() * sizeof(quint32); }

private:
    const PackedLines<Fields>& lines_;
    int keyField_;
    int valueField_;
    std::vector<quint32> order_;
};

// Field numbers of the packed lines.
namespace routing {
enum BankField { BankNo, FullName, ThirdField, RealTimeNo, AreaCode, CategoryCode };
enum AreaField { Area, City, Province };
} // namespace routing

struct RoutingTables {
    RoutingTables() = default;
    RoutingTables(const RoutingTables&) = delete;
    RoutingTables& operator=(const RoutingTables&) = delete;

    // Every line of "EntBankNo3.txt" and of "EntBankArea.txt", in the order read.
    PackedLines<6> BankLines;
    PackedLines<3> AreaLines;
    // The tables, by number (the full name of BankNameByNumber is the record's).
    KeyedLines<6> RoutingBankByNumber{BankLines, routing::BankNo, routing::FullName};
    KeyedLines<6>& BankNameByNumber = RoutingBankByNumber;
    KeyedLines<6> RealTimeRoutingBankByNumber{BankLines, routing::BankNo, routing::FullName};
    KeyedLines<3> ProvinceByCity{AreaLines, routing::City, routing::Province};
    KeyedLines<3> CityByAreaCode{AreaLines, routing::Area, routing::City};
    std::map<QString, QString> BankCategoryByCode;
    mutable std::mutex RoutingTablesLock;

    // Each takes the lock.
    void InsertBank(const RoutingBankRecord& record);
    // Lines read but not yet in the tables, put in under one taking of the lock, so that a
    // lookup opened during the load sees the lines read so far.
    void InsertBanks(const PackedLines<6>& lines);
    void InsertAreas(const PackedLines<3>& lines);
    // True when the code was new.
    bool InsertCategory(const QString& code, const QString& name);
    bool HasBanks() const;
    // The record of a bank number (from the real-time table with realTime).
    std::optional<RoutingBankRecord> Bank(const QString& bankNo, bool realTime = false) const;
    // Empties every table.
    void Clear();
    // Makes room for the lines of a bank or area file of this size (PackedLines::Reserve).
    void ReserveBanks(qint64 fileBytes);
    void ReserveAreas(qint64 fileBytes);
    // Gives back the room kept for growth (once a file is read whole).
    void Shrink();
    // The memory the tables hold, in bytes.
    size_t Bytes() const;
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
