/*
 * Keeps the bank directory in an SQLite database beside the program: plain tables, each filled
 * from one "|"-separated UTF-8 text file, plus lookup indexes. Opening makes any missing tables
 * and indexes. ImportBankFile replaces one table and ReplaceBankTables replaces all of them, each
 * inside one transaction through LoadTable, which empties the table and inserts every line read by
 * BankFileReader. Any failure rolls the transaction back, so the earlier contents stay. The
 * lookups bind their arguments as text and gather rows through QueryList, QueryValues and
 * QueryRows, which touch the caller's outputs only after the whole query has run.
 */
#include "bankdir/VeltraneDoc.h"

#include "framework/ProgramDirectory.h"

#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace vlt {

namespace {

// Per table: its name, the file it is filled from, and the SQL that creates it, inserts one row
// and empties it.
struct BankTable {
    const char* name;
    const char* file;
    const char* create;
    const char* insert;
    const char* clear;
};

// Columns in table order; no keys or constraints (the lookup indexes follow the tables).
const BankTable kTables[CVeltraneDoc::kBankTableCount] = {
    {"TORGENT", "banknamenumber.txt",
     "CREATE TABLE IF NOT EXISTS TORGENT(bank_no TEXT(32), bank_name TEXT(128));",
     "INSERT INTO TORGENT(bank_no,bank_name) VALUES(?,?);", "DELETE FROM TORGENT;"},
    {"TAPS_PROVINCE", "apsprovince.txt",
     "CREATE TABLE IF NOT EXISTS TAPS_PROVINCE(province_no TEXT(32), province_name TEXT(64));",
     "INSERT INTO TAPS_PROVINCE(province_no,province_name) VALUES(?,?);",
     "DELETE FROM TAPS_PROVINCE;"},
    {"TAPS_CITY", "apscity.txt",
     "CREATE TABLE IF NOT EXISTS TAPS_CITY(city_no TEXT(32), city_name TEXT(128), "
     "province_no TEXT(32));",
     "INSERT INTO TAPS_CITY(city_no,city_name,province_no) VALUES(?,?,?);",
     "DELETE FROM TAPS_CITY;"},
    {"TAPS_BANK", "apsbank.txt",
     "CREATE TABLE IF NOT EXISTS TAPS_BANK(bank_no TEXT(32), bank_name TEXT(128));",
     "INSERT INTO TAPS_BANK(bank_no,bank_name) VALUES(?,?);", "DELETE FROM TAPS_BANK;"},
    {"TAPS_BRANCH", "apsrtgsnode.txt",
     "CREATE TABLE IF NOT EXISTS TAPS_BRANCH(branch_no TEXT(32), branch_name TEXT(128), "
     "bank_no TEXT(32), city_no TEXT(32));",
     "INSERT INTO TAPS_BRANCH(branch_no,branch_name,bank_no,city_no) VALUES(?,?,?,?);",
     "DELETE FROM TAPS_BRANCH;"},
    {"TSAME_CITY_BANK", "samecityno.txt",
     "CREATE TABLE IF NOT EXISTS TSAME_CITY_BANK(bank_no TEXT(32), bank_name TEXT(128));",
     "INSERT INTO TSAME_CITY_BANK(bank_no,bank_name) VALUES(?,?);", "DELETE FROM TSAME_CITY_BANK;"},
    {"TSAME_CITY_TRANSFER", "samecity.txt",
     "CREATE TABLE IF NOT EXISTS TSAME_CITY_TRANSFER(clearing_house_no TEXT(32), "
     "clearing_house_name TEXT(128), clearing_house_bank_no TEXT(32), "
     "clearing_house_bank_name TEXT(128), bank_no TEXT(32));",
     "INSERT INTO TSAME_CITY_TRANSFER(clearing_house_no,clearing_house_name,"
     "clearing_house_bank_no,clearing_house_bank_name,bank_no) VALUES(?,?,?,?,?);",
     "DELETE FROM TSAME_CITY_TRANSFER;"},
};

// The lookups' indexes: every column a lookup compares with a value or joins on. They are part
// of the schema: made with the tables, kept up to date by every import (in the import's own
// transaction), and added on opening to a file made before them. They give each join the plan
// it had without them (the branches of a city walked in row order, each checked against the
// bank), only searched instead of scanned, so every list keeps its order. They leave out NULL
// values, which "=" never matches: a list of a whole table ("SELECT bank_name FROM TORGENT;")
// therefore cannot be read from an index in its sorted order and keeps the order of the rows.
const char* const kLookupIndexes[] = {
    "CREATE INDEX IF NOT EXISTS TORGENT_bank_name ON TORGENT(bank_name) WHERE bank_name IS NOT "
    "NULL;",
    "CREATE INDEX IF NOT EXISTS TORGENT_bank_no ON TORGENT(bank_no) WHERE bank_no IS NOT NULL;",
    "CREATE INDEX IF NOT EXISTS TAPS_PROVINCE_province_name ON TAPS_PROVINCE(province_name) WHERE "
    "province_name IS NOT NULL;",
    "CREATE INDEX IF NOT EXISTS TAPS_CITY_city_name ON TAPS_CITY(city_name) WHERE city_name IS NOT "
    "NULL;",
    "CREATE INDEX IF NOT EXISTS TAPS_CITY_province_no ON TAPS_CITY(province_no) WHERE province_no "
    "IS NOT NULL;",
    "CREATE INDEX IF NOT EXISTS TAPS_BANK_bank_name_bank_no ON TAPS_BANK(bank_name, bank_no) WHERE "
    "bank_name IS NOT NULL;",
    "CREATE INDEX IF NOT EXISTS TAPS_BRANCH_city_no ON TAPS_BRANCH(city_no) WHERE city_no IS NOT "
    "NULL;",
    "CREATE INDEX IF NOT EXISTS TAPS_BRANCH_branch_name ON TAPS_BRANCH(branch_name) WHERE "
    "branch_name IS NOT NULL;",
    "CREATE INDEX IF NOT EXISTS TSAME_CITY_BANK_bank_name ON TSAME_CITY_BANK(bank_name) WHERE "
    "bank_name IS NOT NULL;",
    "CREATE INDEX IF NOT EXISTS TSAME_CITY_TRANSFER_bank_no ON TSAME_CITY_TRANSFER(bank_no) WHERE "
    "bank_no IS NOT NULL;",
    "CREATE INDEX IF NOT EXISTS TSAME_CITY_TRANSFER_clearing_house_bank_name "
    "ON TSAME_CITY_TRANSFER(clearing_house_bank_name) WHERE clearing_house_bank_name IS NOT NULL;",
};

// Every entry point checks the index against kTables before it is used as an array index.
bool ValidIndex(int tableIndex) {
    return tableIndex >= 0 && tableIndex < CVeltraneDoc::kBankTableCount;
}

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool IsValidUtf8(const char* s, qsizetype n) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    qsizetype i = 0;
    while (i < n) {
        // Example: C3 A9 takes the two-byte branch with value 0x03, then becomes (0x03<<6)|0x29 =
        // 0xE9, which is at least 0x80 and is accepted. C0 80 gives 0, below the minimum 0x80, and
        // is rejected as overlong.
        unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        unsigned min;
        unsigned value;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, value = c & 0x07;
        } else {
            // A continuation byte (10xxxxxx) in lead position, or a lead byte of F8 or above, is
            // never valid.
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            // A sequence cut off by the end of the line, or broken by a byte that is not a
            // continuation byte, fails.
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (p[i + k] & 0x3F);
        }
        if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

QString FileLabel(const QString& path) {
    return QFileInfo(path).fileName();
}

// Appended to the failure messages: every failing import rolls back, so the clerk is told nothing
// changed.
const QString kUnchanged = QStringLiteral("银行信息未作改动。");

// A database error as the clerk is told it: the library's own text.
Outcome DatabaseFailure(const CppSQLite3Exception& e, int code = -1) {
    return Outcome::Failed(e.MessageText(), CVeltraneDoc::DatabasePath(), code);
}

} // namespace

// ---------------------------------------------------------------- bank files

std::FILE* OpenFileForReading(const QString& path) {
    // No path gives no file, so the reader reports not open.
    if (path.isEmpty())
        return nullptr;
    // encodeName gives the local file-system form of the name. Binary mode keeps CR bytes, which
    // ReadUtf8Line removes itself.
    return std::fopen(QFile::encodeName(path).constData(), "rb");
}

BankFileReader::BankFileReader(const QString& path) : file_(OpenFileForReading(path)) {}

BankFileReader::~BankFileReader() {
    if (file_)
        std::fclose(file_);
    // buffer_ comes from getline's malloc/realloc, hence free rather than delete; free of a null
    // pointer does nothing.
    std::free(buffer_);
}

int BankFileReader::ReadUtf8Line(QByteArray& line) {
    // The line is cleared first, so end of file, a read error and a blank line all leave it empty,
    // and LoadTable stops at the first of them.
    line.clear();
    if (!file_)
        return -1;
    ssize_t got = ::getline(&buffer_, &capacity_, file_);
    // getline gives -1 at end of file or on error; the line number is not advanced.
    if (got <= 0)
        return 0;
    ++lineNumber_;
    const char* start = buffer_;
    size_t length = static_cast<size_t>(got);
    // A UTF-8 byte-order mark is dropped from the first line only.
    if (lineNumber_ == 1 && length >= 3 && std::memcmp(start, "\xEF\xBB\xBF", 3) == 0) {
        start += 3;
        length -= 3;
    }
    // The line ends at its first CR anywhere, not just at the end: "a|b\r\n" gives "a|b", and
    // anything after a lone CR inside a line is dropped.
    if (const void* cr = std::memchr(start, '\r', length))
        length = static_cast<size_t>(static_cast<const char*>(cr) - start);
    else if (length > 0 && start[length - 1] == '\n')
        --length;
    line = QByteArray(start, static_cast<qsizetype>(length));
    return 0;
}

// ---------------------------------------------------------------- the document

const char* CVeltraneDoc::BankTableName(int tableIndex) {
    // nullptr for an index outside the tables.
    return ValidIndex(tableIndex) ? kTables[tableIndex].name : nullptr;
}

const char* CVeltraneDoc::BankFileName(int tableIndex) {
    return ValidIndex(tableIndex) ? kTables[tableIndex].file : nullptr;
}

QString CVeltraneDoc::DatabasePath() {
    return ProgramFile(QStringLiteral("VLT.WDB"));
}

void CVeltraneDoc::RollbackQuietly() {
    try {
        db_.RunSql("rollback transaction;");
    } catch (const CppSQLite3Exception&) {
        // No transaction was left open, or the connection is gone: nothing to undo.
    }
}

Outcome CVeltraneDoc::OpenBankDatabase() {
    const ContentsChange changed{this};
    try {
        // The database file is created if it does not exist.
        db_.OpenFile(DatabasePath());
        // A replaced directory is committed when the journal is deleted; EXTRA syncs the
        // folder after that, so that a power cut cannot bring the journal back and roll the
        // committed update back.
        db_.RunSql("PRAGMA synchronous=EXTRA;");
        // Every start makes the tables that are missing, so a half-made file is completed.
        for (const BankTable& table : kTables)
            db_.RunSql(table.create);
    } catch (const CppSQLite3Exception& e) {
        return DatabaseFailure(e);
    }
    // Made only after every table exists; its failure is ignored, and the open still succeeds.
    CreateLookupIndexes();
    return {};
}

void CVeltraneDoc::CreateLookupIndexes() {
    // A file that cannot take them (read-only, full disk) still answers every lookup, only
    // more slowly: that is no reason to refuse the directory.
    try {
        // One transaction, so either every index is made or none is.
        db_.RunSql("begin transaction;");
        for (const char* index : kLookupIndexes)
            db_.RunSql(index);
        db_.RunSql("commit transaction;");
    } catch (const CppSQLite3Exception&) {
        RollbackQuietly();
    }
}

Outcome CVeltraneDoc::ClearBankTable(int tableIndex) {
    const ContentsChange changed{this};
    // An empty message marks a bad index rather than a database error.
    if (!ValidIndex(tableIndex))
        return Outcome::Failed(QString());
    try {
        CppSQLite3Statement clear = db_.Prepare(kTables[tableIndex].clear);
        clear.Run();
    } catch (const CppSQLite3Exception& e) {
        return DatabaseFailure(e);
    }
    return {};
}

namespace {

// Binds the "|"-separated fields of a line to the statement's parameters in order.
void BindFields(CppSQLite3Statement& insert, const char* text, qsizetype length) {
    // Clears the previous line's values, so a line with fewer fields than the statement has
    // parameters does not reuse them.
    insert.ClearBindings();
    int parameter = 1;
    qsizetype start = 0;
    // i runs up to length inclusive, so the text after the last "|" is bound too: "01|Bank" binds
    // "01" then "Bank", and "01|" binds "01" then an empty field.
    for (qsizetype i = 0; i <= length; ++i) {
        if (i == length || text[i] == '|') {
            insert.BindUtf8(parameter++, text + start, static_cast<int>(i - start));
            start = i + 1;
        }
    }
}

} // namespace

Outcome CVeltraneDoc::InsertBankRow(const QList<QByteArray>& fields, int tableIndex) {
    const ContentsChange changed{this};
    if (!ValidIndex(tableIndex))
        return Outcome::Failed(QString());
    try {
        // Prepared anew for each row: fine for single rows, while LoadTable reuses one statement
        // for a whole file.
        CppSQLite3Statement insert = db_.Prepare(kTables[tableIndex].insert);
        int parameter = 1;
        for (const QByteArray& field : fields)
            insert.BindUtf8(parameter++, field.constData(), static_cast<int>(field.size()));
        insert.Run();
    } catch (const CppSQLite3Exception& e) {
        return DatabaseFailure(e);
    }
    return {};
}

CVeltraneDoc::LoadResult CVeltraneDoc::LoadTable(int tableIndex, BankFileReader& reader,
                                                 const QString& path, QString* error) {
    const BankTable& table = kTables[tableIndex];
    try {
        // Emptied first within the caller's transaction, so a rollback brings the old rows back.
        db_.RunSql(table.clear);
    } catch (const CppSQLite3Exception& e) {
        *error = e.MessageText();
        return LoadResult::CannotClear;
    }
    int badLines = 0;
    int firstBadLine = 0;
    QString firstReason;
    try {
        CppSQLite3Statement insert = db_.Prepare(table.insert);
        QByteArray line;
        // A line that fails is counted and skipped, and reading goes on, so the message can give
        // both the count and the first failing line.
        for (;;) {
            reader.ReadUtf8Line(line);
            if (line.isEmpty())
                break;
            QString reason;
            // The length check comes before the UTF-8 check, so an overlong line is reported as
            // too long whatever its bytes.
            if (static_cast<size_t>(line.size()) > BankFileReader::kMaxLineBytes) {
                reason = QStringLiteral("该行过长");
            } else if (!IsValidUtf8(line.constData(), line.size())) {
                reason = QStringLiteral("该行不是UTF-8文本");
            } else {
                try {
                    BindFields(insert, line.constData(), line.size());
                    insert.Run();
                } catch (const CppSQLite3Exception& e) {
                    reason = e.MessageText();
                }
            }
            // Only the first bad line's number and reason are kept; later ones only raise the
            // count.
            if (!reason.isEmpty() && badLines++ == 0) {
                firstBadLine = reader.LineNumber();
                firstReason = reason;
            }
        }
    } catch (const CppSQLite3Exception& e) {
        *error = e.MessageText();
        return LoadResult::Failed;
    }
    // Done only when every line went in; a single bad line still makes the caller roll the whole
    // table back.
    if (badLines == 0)
        return LoadResult::Done;
    if (badLines == 1) {
        *error = QStringLiteral("银行信息文件“%1”第%2行无法导入：%3")
                     .arg(FileLabel(path))
                     .arg(firstBadLine)
                     .arg(firstReason);
    } else {
        *error = QStringLiteral("银行信息文件“%1”有%2行无法导入，第一处在第%3行：%4")
                     .arg(FileLabel(path))
                     .arg(badLines)
                     .arg(firstBadLine)
                     .arg(firstReason);
    }
    return LoadResult::BadLine;
}

Outcome CVeltraneDoc::ImportBankFile(const QString& path, int tableIndex) {
    const ContentsChange changed{this};
    // Neither file nor database has been touched yet.
    if (path.isEmpty() || !ValidIndex(tableIndex))
        return Outcome::Failed(QString(), path, kNoBankFile);
    BankFileReader reader(path);
    if (!reader.IsOpen()) {
        return Outcome::Failed(QStringLiteral("无法打开银行信息文件“%1”。").arg(FileLabel(path)) +
                                   kUnchanged,
                               path, kBankFileUnreadable);
    }
    try {
        // Begun before LoadTable, so emptying the table and the inserts commit or roll back
        // together.
        db_.RunSql("begin transaction;");
    } catch (const CppSQLite3Exception& e) {
        return DatabaseFailure(e, kBankTransactionFailed);
    }
    QString error;
    // Each failure names the file to blame: the database for clear and transaction errors, the
    // bank file for bad lines.
    switch (LoadTable(tableIndex, reader, path, &error)) {
    case LoadResult::Done:
        break;
    case LoadResult::CannotClear:
        RollbackQuietly();
        return Outcome::Failed(error, DatabasePath(), kBankTableNotCleared);
    case LoadResult::BadLine:
        RollbackQuietly();
        return Outcome::Failed(error + QLatin1Char('\n') + kUnchanged, path, kBadBankLine);
    case LoadResult::Failed:
        RollbackQuietly();
        return Outcome::Failed(error, DatabasePath(), kBankTransactionFailed);
    }
    try {
        db_.RunSql("commit transaction;");
    } catch (const CppSQLite3Exception& e) {
        // A failed commit can leave the transaction open; the rollback closes it, and the table
        // keeps its old rows.
        RollbackQuietly();
        return DatabaseFailure(e, kBankTransactionFailed);
    }
    return {};
}

bool CVeltraneDoc::ReplaceBankTables(const BankFileSet& paths, QString* error) {
    const ContentsChange changed{this};
    QString why;
    // Every file is opened before the transaction starts, so a missing one fails with the database
    // untouched.
    std::array<std::unique_ptr<BankFileReader>, kBankTableCount> readers;
    for (int i = 0; i < kBankTableCount; ++i) {
        readers[i] = std::make_unique<BankFileReader>(paths[i]);
        if (!readers[i]->IsOpen()) {
            if (error)
                *error =
                    QStringLiteral("无法打开银行信息文件“%1”。").arg(kTables[i].file) + kUnchanged;
            return false;
        }
    }
    try {
        db_.RunSql("begin transaction;");
    } catch (const CppSQLite3Exception& e) {
        if (error)
            *error = e.MessageText();
        return false;
    }
    for (int i = 0; i < kBankTableCount; ++i) {
        // The first table that is not Done (cannot clear, bad line or failure) rolls back every
        // table loaded before it.
        if (LoadTable(i, *readers[i], paths[i], &why) != LoadResult::Done) {
            RollbackQuietly();
            if (error)
                *error = why + QLatin1Char('\n') + kUnchanged;
            return false;
        }
    }
    try {
        db_.RunSql("commit transaction;");
    } catch (const CppSQLite3Exception& e) {
        RollbackQuietly();
        if (error)
            *error = e.MessageText() + QLatin1Char('\n') + kUnchanged;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- lookups

Outcome CVeltraneDoc::QueryList(const char* sql, const QStringList& args, const char* column,
                                QStringList& out) {
    try {
        CppSQLite3Statement statement = db_.Prepare(sql);
        for (int i = 0; i < args.size(); ++i)
            statement.BindText(i + 1, args[i]);
        // Gathered apart and appended only after the last row, so a failure part-way leaves out as
        // it was.
        QStringList found;
        CppSQLite3Query query = statement.RunQuery();
        while (!query.AtEnd()) {
            found.append(query.StringByName(column));
            query.Next();
        }
        out += found;
    } catch (const CppSQLite3Exception& e) {
        return DatabaseFailure(e);
    }
    return {};
}

Outcome CVeltraneDoc::QueryValues(const char* sql, const QStringList& args,
                                  std::initializer_list<Column> columns) {
    try {
        CppSQLite3Statement statement = db_.Prepare(sql);
        for (int i = 0; i < args.size(); ++i)
            statement.BindText(i + 1, args[i]);
        // Only the last row's values are kept. With several matches, such as two banks of the same
        // name, the last one returned wins; with none, the outputs stay unchanged.
        std::vector<QString> last;
        bool any = false;
        CppSQLite3Query query = statement.RunQuery();
        while (!query.AtEnd()) {
            last.clear();
            for (const Column& c : columns)
                last.push_back(query.StringByName(c.name));
            any = true;
            query.Next();
        }
        // Assigned in the order of columns, matching the order in which last was filled.
        if (any) {
            size_t k = 0;
            for (const Column& c : columns)
                *c.value = last[k++];
        }
    } catch (const CppSQLite3Exception& e) {
        return DatabaseFailure(e);
    }
    return {};
}

Outcome CVeltraneDoc::QueryRows(const char* sql, const QStringList& args,
                                std::initializer_list<const char*> columns,
                                std::vector<QStringList>& rows) {
    try {
        CppSQLite3Statement statement = db_.Prepare(sql);
        for (int i = 0; i < args.size(); ++i)
            statement.BindText(i + 1, args[i]);
        // Rows go into a local list first, then into rows only if the query ran to its end.
        std::vector<QStringList> found;
        CppSQLite3Query query = statement.RunQuery();
        while (!query.AtEnd()) {
            QStringList row;
            for (const char* c : columns)
                row.append(query.StringByName(c));
            found.push_back(std::move(row));
            query.Next();
        }
        // Appends; rows a caller passes in are kept.
        rows.insert(rows.end(), found.begin(), found.end());
    } catch (const CppSQLite3Exception& e) {
        return DatabaseFailure(e);
    }
    return {};
}

Outcome CVeltraneDoc::GetBankNames(QStringList& bankNames) {
    // No ORDER BY, so the names come in the order of the table's rows.
    return QueryList("SELECT bank_name AS bank_name FROM TORGENT;", {}, "bank_name", bankNames);
}

Outcome CVeltraneDoc::GetBankNoByName(const QString& bankName, QString& bankNo) {
    return QueryValues("SELECT bank_no AS bank_no FROM TORGENT WHERE bank_name=?;", {bankName},
                       {{"bank_no", &bankNo}});
}

Outcome CVeltraneDoc::GetBankNameByNo(const QString& bankNo, QString& bankName) {
    return QueryValues("SELECT bank_name AS bank_name FROM TORGENT WHERE bank_no=?;", {bankNo},
                       {{"bank_name", &bankName}});
}

Outcome CVeltraneDoc::GetBanks(std::vector<Bank>& banks) {
    std::vector<QStringList> rows;
    const Outcome rc = QueryRows("SELECT bank_name AS bank_name, bank_no AS bank_no FROM TORGENT;",
                                 {}, {"bank_name", "bank_no"}, rows);
    // On failure rows is empty, so banks stays as it was and only the failed outcome comes back.
    banks.reserve(banks.size() + rows.size());
    for (const QStringList& r : rows)
        banks.push_back({r[0], r[1]});
    return rc;
}

Outcome CVeltraneDoc::GetApsProvinceNames(QStringList& provinceNames) {
    return QueryList("SELECT province_name AS province_name FROM TAPS_PROVINCE;", {},
                     "province_name", provinceNames);
}

Outcome CVeltraneDoc::GetApsCityNames(const QString& provinceName, QStringList& cityNames) {
    // province_name exists only in TAPS_PROVINCE, so it needs no table prefix.
    return QueryList("SELECT c.city_name AS city_name FROM TAPS_CITY c, TAPS_PROVINCE p "
                     "WHERE c.province_no=p.province_no AND province_name=?;",
                     {provinceName}, "city_name", cityNames);
}

Outcome CVeltraneDoc::GetApsBankNames(QStringList& bankNames) {
    return QueryList("SELECT bank_name AS bank_name FROM TAPS_BANK;", {}, "bank_name", bankNames);
}

Outcome CVeltraneDoc::GetApsBranchNames(const QString& cityName, const QString& bankName,
                                        QStringList& branchNames) {
    // Branches are matched to the city and bank by their numbers; the names given pick the city
    // and bank.
    return QueryList("SELECT b.branch_name AS branch_name FROM TAPS_BRANCH b, TAPS_CITY c, "
                     "TAPS_BANK a WHERE b.city_no=c.city_no AND b.bank_no=a.bank_no "
                     "AND c.city_name=? AND a.bank_name=?;",
                     {cityName, bankName}, "branch_name", branchNames);
}

Outcome CVeltraneDoc::GetApsBranchNo(const QString& branchName, QString& branchNo) {
    // With several branches of the same name, the number of the last one returned is kept.
    return QueryValues("SELECT branch_no AS branch_no FROM TAPS_BRANCH WHERE branch_name=?;",
                       {branchName}, {{"branch_no", &branchNo}});
}

Outcome CVeltraneDoc::GetSameCityBankNames(QStringList& categoryNames) {
    return QueryList("SELECT bank_name AS bank_name FROM TSAME_CITY_BANK;", {}, "bank_name",
                     categoryNames);
}

Outcome CVeltraneDoc::GetClearingBankNames(const QString& categoryName,
                                           QStringList& clearingBankNames) {
    // Joins through the category's bank number, so one category can list many clearing banks.
    return QueryList("SELECT t.clearing_house_bank_name AS clearing_house_bank_name "
                     "FROM TSAME_CITY_TRANSFER t, TSAME_CITY_BANK s "
                     "WHERE t.bank_no=s.bank_no AND s.bank_name=?;",
                     {categoryName}, "clearing_house_bank_name", clearingBankNames);
}

Outcome CVeltraneDoc::GetClearingHouseInfo(const QString& clearingBankName,
                                           QString& clearingHouseName, QString& clearingHouseNo,
                                           QString& clearingHouseBankNo) {
    // All three fields come from the same row, the last one matching the clearing bank's name.
    return QueryValues("SELECT clearing_house_name AS clearing_house_name, "
                       "clearing_house_no AS clearing_house_no, "
                       "clearing_house_bank_no AS clearing_house_bank_no "
                       "FROM TSAME_CITY_TRANSFER WHERE clearing_house_bank_name=?;",
                       {clearingBankName},
                       {{"clearing_house_name", &clearingHouseName},
                        {"clearing_house_no", &clearingHouseNo},
                        {"clearing_house_bank_no", &clearingHouseBankNo}});
}

Outcome CVeltraneDoc::GetApsBranches(const QString& cityName, const QString& bankName,
                                     std::vector<ApsBranch>& branches) {
    std::vector<QStringList> rows;
    const Outcome rc = QueryRows("SELECT b.branch_name AS branch_name, b.branch_no AS branch_no "
                                 "FROM TAPS_BRANCH b, TAPS_CITY c, TAPS_BANK a "
                                 "WHERE b.city_no=c.city_no AND b.bank_no=a.bank_no "
                                 "AND c.city_name=? AND a.bank_name=?;",
                                 {cityName, bankName}, {"branch_name", "branch_no"}, rows);
    // On failure rows is empty and branches keeps what it held.
    for (const QStringList& r : rows)
        branches.push_back({r[0], r[1]});
    return rc;
}

Outcome CVeltraneDoc::GetClearingBanks(const QString& categoryName,
                                       std::vector<ClearingBank>& clearingBanks) {
    std::vector<QStringList> rows;
    const Outcome rc = QueryRows(
        "SELECT t.clearing_house_bank_name AS clearing_house_bank_name, "
        "t.clearing_house_name AS clearing_house_name, t.clearing_house_no AS clearing_house_no, "
        "t.clearing_house_bank_no AS clearing_house_bank_no "
        "FROM TSAME_CITY_TRANSFER t, TSAME_CITY_BANK s "
        "WHERE t.bank_no=s.bank_no AND s.bank_name=?;",
        {categoryName},
        {"clearing_house_bank_name", "clearing_house_name", "clearing_house_no",
         "clearing_house_bank_no"},
        rows);
    // Fields go in the column order given to QueryRows: name, clearing-house name, clearing-house
    // number, clearing-house bank number.
    for (const QStringList& r : rows)
        clearingBanks.push_back({r[0], r[1], r[2], r[3]});
    return rc;
}

} // namespace vlt
