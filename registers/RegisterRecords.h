#pragma once
// The six payee registers: the record that holds one register line in memory, how each register
// file lays its records out, the register map (account to record), and the reading of a
// register file.
//
// Every register is one text record file in the program's directory ("InsideAccount.txt", ...):
// one record per line, every field followed by "|", lines ended by CR LF, in GBK. Each record
// type has a RegisterLayout below that names its file and lists its fields in the file's order;
// everything else here is written once for all six.
//
// Use:
//   // a page that keeps a register map, each time it is shown
//   RegisterFileRead read = LoadRegisterMap(registerMap);
//   ReportFailure(this, RegisterReadOutcome(read)); // "导入文件格式错误，导入失败！" and the like
//   // a page storing a row
//   UrgentAccountRecord r{account, name, bankNo, bankName};
//   if (!LookupRegisterRecord(r, registerMap)) { /* append r's line */
//       InsertRegisterRecord(registerMap, r); }
//   // a register dialog, each time it is shown
//   RegisterFileRead read = ReadRegisterFile<NormalAccountRecord>(FieldRule::Exact,
//                                                                  kRegisterRowLimit);
//   for (const QStringList& fields : read.rows) { /* list the row */
//       InsertRegisterRecord(map, RegisterRecordFromFields<NormalAccountRecord>(fields)); }
//   if (!read.Complete()) { /* the file holds more than was listed: never rewrite it from
//                              the list */ }

#include "framework/Outcome.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <vector>

namespace vlt {

// ------------------------------------------------------------------------------ records
// Plain values, every field empty when constructed. The fields are declared in the record's own
// order; `account` is the key of every record.

struct InsideAccountRecord {
    QString account;
    QString virtualAccount;
    QString name;
    QString virtualName;
    bool operator==(const InsideAccountRecord&) const = default;
};

struct NormalAccountRecord {
    QString account;
    QString name;
    QString clearingHouseNo;
    QString clearingHouseName;
    QString clearingBankNo;
    QString clearingBankName;
    bool operator==(const NormalAccountRecord&) const = default;
};

struct UrgentAccountRecord {
    QString account;
    QString name;
    QString bankNo;
    QString bankName;
    bool operator==(const UrgentAccountRecord&) const = default;
};

// A payer of the cross-bank collection register.
struct OutsideCollectionAccountRecord {
    QString account;
    QString name;
    QString bankNo;
    QString bankName;
    QString agreementNo;
    bool operator==(const OutsideCollectionAccountRecord&) const = default;
};

// A payee of the payee book. The file's cross-bank route is not kept, and the bank number comes
// before the bank name (the file has them the other way round).
struct QuickAccountRecord {
    QString group;
    QString account;
    QString name;
    QString ownBankFlag; // "是": held at the bank itself, "否": at another bank
    QString bankNo;
    QString bankName;
    QString branchName;
    bool operator==(const QuickAccountRecord&) const = default;
};

// A payee of the payroll register as the payroll page keeps it.
struct PayrollCreditAccountRecord {
    QString contractNo;
    QString account;
    QString name;
    QString idType; // the two-digit identity code, as the file holds it
    QString idNo;
    bool operator==(const PayrollCreditAccountRecord&) const = default;
};

// ------------------------------------------------------------------------------ layouts
// RegisterLayout<R>: the file of the register and its fields in the file's order (kFields[i] is
// the record field that line field i fills; nullptr: a field the record does not keep).
// kInMap: the record enters register maps. kErasable: EraseRegisterRecord exists for it.

template <class R> struct RegisterLayout;

template <> struct RegisterLayout<InsideAccountRecord> {
    using R = InsideAccountRecord;
    static constexpr const char* kFileName = "InsideAccount.txt";
    static constexpr std::array<QString R::*, 4> kFields{&R::account, &R::virtualAccount, &R::name,
                                                         &R::virtualName};
    static constexpr bool kInMap = true;
    static constexpr bool kErasable = true;
};

template <> struct RegisterLayout<NormalAccountRecord> {
    using R = NormalAccountRecord;
    static constexpr const char* kFileName = "NormalAccount.txt";
    static constexpr std::array<QString R::*, 6> kFields{&R::account,         &R::name,
                                                         &R::clearingHouseNo, &R::clearingHouseName,
                                                         &R::clearingBankNo,  &R::clearingBankName};
    static constexpr bool kInMap = true;
    static constexpr bool kErasable = true;
};

template <> struct RegisterLayout<UrgentAccountRecord> {
    using R = UrgentAccountRecord;
    static constexpr const char* kFileName = "UrgentAccount.txt";
    static constexpr std::array<QString R::*, 4> kFields{&R::account, &R::name, &R::bankNo,
                                                         &R::bankName};
    static constexpr bool kInMap = true;
    static constexpr bool kErasable = true;
};

template <> struct RegisterLayout<OutsideCollectionAccountRecord> {
    using R = OutsideCollectionAccountRecord;
    static constexpr const char* kFileName = "OutsideCollectionAccount.txt";
    static constexpr std::array<QString R::*, 5> kFields{&R::account, &R::name, &R::bankNo,
                                                         &R::bankName, &R::agreementNo};
    static constexpr bool kInMap = true;
    static constexpr bool kErasable = true;
};

// group, account, payee name, flag, bank name, bank number, branch name, cross-bank route
// ("大小额", "超级网银" or empty).
template <> struct RegisterLayout<QuickAccountRecord> {
    using R = QuickAccountRecord;
    static constexpr const char* kFileName = "QuickAccount.txt";
    static constexpr std::array<QString R::*, 8> kFields{&R::group,       &R::account,  &R::name,
                                                         &R::ownBankFlag, &R::bankName, &R::bankNo,
                                                         &R::branchName,  nullptr};
    static constexpr bool kInMap = false;
    static constexpr bool kErasable = false;
};

// account, account name, contract number, identity code, identity number: the payroll page's
// lines; the payroll register lists the first two and keeps the others with its rows.
template <> struct RegisterLayout<PayrollCreditAccountRecord> {
    using R = PayrollCreditAccountRecord;
    static constexpr const char* kFileName = "PayrollCreditAccount.txt";
    static constexpr std::array<QString R::*, 5> kFields{&R::account, &R::name, &R::contractNo,
                                                         &R::idType, &R::idNo};
    static constexpr bool kInMap = true;
    static constexpr bool kErasable = false;
};

template <class R>
concept RegisterRecord = requires {
    RegisterLayout<R>::kFileName;
};
template <class R>
concept MapRecord = RegisterRecord<R> && RegisterLayout<R>::kInMap;

// The number of fields of one line of the register file.
template <RegisterRecord R>
constexpr int RegisterFieldCount = static_cast<int>(RegisterLayout<R>::kFields.size());

// The line field (from 0) that holds the account: 0, but 1 in the payee book.
template <RegisterRecord R> constexpr int RegisterKeyField() {
    for (std::size_t i = 0; i < RegisterLayout<R>::kFields.size(); ++i) {
        if (RegisterLayout<R>::kFields[i] == &R::account)
            return static_cast<int>(i);
    }
    return -1;
}

// The register file's path: the program's directory followed by its file name.
QString RegisterFilePath(const char* fileName);
template <RegisterRecord R> QString RegisterFilePath() {
    return RegisterFilePath(RegisterLayout<R>::kFileName);
}

// The record of a line's fields (in the file's order; missing fields stay empty).
template <RegisterRecord R> R RegisterRecordFromFields(const QStringList& fields) {
    R record;
    const auto& layout = RegisterLayout<R>::kFields;
    for (std::size_t i = 0; i < layout.size() && i < static_cast<std::size_t>(fields.size()); ++i) {
        if (layout[i])
            record.*layout[i] = fields.at(static_cast<qsizetype>(i));
    }
    return record;
}

// The fields of the record's line, in the file's order (a field the record does not keep is
// empty). Written as a line, each is followed by "|".
template <RegisterRecord R> QStringList RegisterFields(const R& record) {
    QStringList fields;
    for (QString R::*field : RegisterLayout<R>::kFields)
        fields.append(field ? record.*field : QString());
    return fields;
}

// ------------------------------------------------------------------------------ the map
// An ordered map from an account to a copy of its record. Keys are exact texts: case matters,
// nothing is trimmed, "6222 " and "6222" are two accounts.

template <MapRecord R> using RegisterMap = std::map<QString, R>;

// Stores a copy of the record under its account, unless the account is empty or already in the
// map: an entry is never replaced, whatever the new record's other fields hold.
template <MapRecord R> void InsertRegisterRecord(RegisterMap<R>& map, R record) {
    if (record.account.isEmpty())
        return;
    map.try_emplace(record.account, std::move(record));
}

// Looks the record's account up. Found: every other field of the stored record is copied into
// it and the result is true. Not found (an empty account never is): the record is left as it
// was and the result is false.
template <MapRecord R> bool LookupRegisterRecord(R& record, const RegisterMap<R>& map) {
    if (record.account.isEmpty())
        return false;
    const auto it = map.find(record.account);
    if (it == map.end())
        return false;
    const QString account = record.account;
    record = it->second;
    record.account = account;
    return true;
}

// Removes the entry of the record's account, if there is one; only the account is looked at.
template <MapRecord R>
requires(RegisterLayout<R>::kErasable) void EraseRegisterRecord(RegisterMap<R>& map, R record) {
    if (!record.account.isEmpty())
        map.erase(record.account);
}

// ------------------------------------------------------------------------------ reading
// How a line's field count ("|" count) is held against the layout's.
enum class FieldRule {
    Exact,   // exactly the layout's fields (the register dialogs)
    AtLeast, // at least; further fields are ignored (the pages)
    UpTo,    // at most the layout's fields are read; a line may end early when every field it
             // has is closed by "|" (the missing ones are empty), but text that is not closed
             // before the layout's last field makes the line bad (the payee picker)
};

// The row limit of the register dialogs.
constexpr int kRegisterRowLimit = 5000;

// Why reading stopped before the end of the file.
enum class RegisterReadStop {
    None,       // the whole file was read (a missing file is an empty register)
    EmptyLine,  // an empty line with records after it, which were not read
    BadLine,    // a line that is no record of the layout: its field count, longer than a record
                // line may be (1023 bytes, 511 characters), not GBK, or a CR, LF or NUL of its own
    RowLimit,   // more lines than the row limit
    Unreadable, // the file is there but cannot be read
};

struct RegisterFileRead {
    QString path; // the file read
    // The lines read, in the file's order, each as exactly the layout's number of fields.
    // Lines with the same account are all here.
    std::vector<QStringList> rows;
    RegisterReadStop stop = RegisterReadStop::None;
    int stopLine = 0; // the line (from 1) at which reading stopped; 0 when it did not
    // Every record of the file was read: only then may the file be rewritten from what was read.
    bool Complete() const { return stop == RegisterReadStop::None; }
};

// Whether a decoded line is to be read at all: a line it turns down is passed over before its
// fields are looked at, so that it is never a bad line.
using RegisterLineFilter = std::function<bool(const QString& line)>;

// Reads a register file of fieldCount fields per line up to its first empty line or its end.
// Lines are decoded from GBK before they are split at "|". Reading stops at the first bad line
// and, with rowLimit > 0, at the line after rowLimit lines; the lines before stay read. With
// olderFieldCount > 0 a line of exactly that many fields (an older layout of the file) is read
// as well, its further fields empty. With a filter, only the lines it takes are read (and
// counted against the row limit); a line that cannot be decoded stops the reading all the same.
RegisterFileRead ReadRegisterFile(const QString& path, int fieldCount, FieldRule rule,
                                  int rowLimit = 0, int olderFieldCount = 0,
                                  const RegisterLineFilter& filter = {});
template <RegisterRecord R> RegisterFileRead ReadRegisterFile(FieldRule rule, int rowLimit = 0) {
    return ReadRegisterFile(RegisterFilePath<R>(), RegisterFieldCount<R>, rule, rowLimit);
}

// Empties the map and fills it from the register file (as ReadRegisterFile reads it): of lines
// with the same account the first wins, a line with an empty account enters nothing.
template <MapRecord R>
RegisterFileRead LoadRegisterMap(RegisterMap<R>& map, FieldRule rule = FieldRule::AtLeast,
                                 const QString& path = RegisterFilePath<R>()) {
    map.clear();
    RegisterFileRead read = ReadRegisterFile(path, RegisterFieldCount<R>, rule);
    for (const QStringList& fields : read.rows)
        InsertRegisterRecord(map, RegisterRecordFromFields<R>(fields));
    return read;
}

// Whether the whole register was read, and if not, the message that tells the clerk why
// (about the file read): "导入文件格式错误，导入失败！" for a bad line, "已超过代发工具上限五千条!
// 导入终止" at the row limit; no message otherwise: an empty line ends a register quietly, and
// an unreadable file is an empty register to the reader (a caller about to rewrite the file
// says why it will not).
Outcome RegisterReadOutcome(const RegisterFileRead& read);

} // namespace vlt
