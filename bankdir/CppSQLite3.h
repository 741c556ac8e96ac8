#pragma once
// Small owners over the SQLite 3 C interface. Every failure of the library, and every misuse of
// these classes, is thrown as a CppSQLite3Exception that carries the result code and a message
// formatted once as "<code name>[<code>]: <text>".
//
// Ownership: the connection belongs to CppSQLite3DB; a prepared statement belongs to exactly one
// CppSQLite3Statement (move-only, finalized once); a CppSQLite3Query only borrows the statement
// of the CppSQLite3Statement that ran it. A query whose statement was finished or destroyed, or
// whose connection was closed, raises instead of touching freed handles.

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace vlt {

// The code of the wrapper's own failures (misuse, unknown column).
constexpr int CPPSQLITE_ERROR = 1000;

class CppSQLite3Exception {
public:
    // `text` is the failure's text in UTF-8 (nullptr: none).
    CppSQLite3Exception(int code, const char* text);

    int Code() const { return code_; }
    // "%s[%d]: %s" of the code's name, the code and the text.
    const char* Message() const { return message_.c_str(); }
    QString MessageText() const { return QString::fromUtf8(message_.c_str()); }

    // The name of a result code: the SQLite names for 0 to 25, 100 and 101, "CPPSQLITE_ERROR"
    // for 1000 and "UNKNOWN_ERROR" for every other code.
    static const char* CodeName(int code);

private:
    int code_;
    std::string message_;
};

namespace detail {
struct Connection {
    sqlite3* db = nullptr;
};
struct StatementSlot {
    sqlite3_stmt* stmt = nullptr;
};
} // namespace detail

class CppSQLite3Query;

class CppSQLite3Statement {
public:
    CppSQLite3Statement() = default;
    ~CppSQLite3Statement(); // finishes the statement; an error there is swallowed
    CppSQLite3Statement(CppSQLite3Statement&& other) noexcept;
    // Finishes the statement held so far, then takes over the other's; the source keeps none.
    CppSQLite3Statement& operator=(CppSQLite3Statement&& other) noexcept;
    CppSQLite3Statement(const CppSQLite3Statement&) = delete;
    CppSQLite3Statement& operator=(const CppSQLite3Statement&) = delete;

    // Binds text in the system ANSI code page (converted to UTF-8) to the 1-based parameter.
    void BindText(int index, const char* ansi);
    // Binds text as UTF-8, unchanged (no detour through the ANSI code page).
    void BindText(int index, const QString& text);
    // Binds UTF-8 bytes as they are (length -1: up to the terminating zero).
    void BindUtf8(int index, const char* utf8, int length = -1);
    // Sets every parameter back to NULL, for the next run of the same statement.
    void ClearBindings();

    // Runs a statement that gives no rows; gives the number of rows it changed.
    int Run();
    // Runs a statement that gives rows. The query borrows this statement, which must stay alive
    // (and unfinished) while the query is used: hence no query from a temporary statement.
    CppSQLite3Query RunQuery() &;
    CppSQLite3Query RunQuery() && = delete;

    void Finish();
    bool IsHeld() const { return stmt_ && stmt_->stmt; }

private:
    friend class CppSQLite3DB;
    CppSQLite3Statement(std::shared_ptr<detail::Connection> conn, sqlite3_stmt* stmt);
    sqlite3* CheckDb() const;
    sqlite3_stmt* CheckStatement() const;
    void FinishQuietly() noexcept;

    std::shared_ptr<detail::Connection> conn_;
    std::shared_ptr<detail::StatementSlot> stmt_;
};

class CppSQLite3Query {
public:
    CppSQLite3Query() = default;
    CppSQLite3Query(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query& operator=(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query(const CppSQLite3Query&) = delete;
    CppSQLite3Query& operator=(const CppSQLite3Query&) = delete;

    // True when there is no current row.
    bool AtEnd() const;
    // Steps to the next row; a failure ends the query.
    void Next();
    // The 0-based index of the first result column whose name equals `name` byte for byte.
    int ColumnByName(const char* name) const;
    // The column's value as stored (UTF-8); NULL gives an empty text.
    QByteArray TextByName(const char* name) const;
    // The same, decoded from UTF-8.
    QString StringByName(const char* name) const;
    int ColumnCount() const { return columns_; }
    // Lets go of the statement (which stays with the statement object that ran it).
    void Finish();

private:
    friend class CppSQLite3Statement;
    CppSQLite3Query(std::shared_ptr<detail::Connection> conn,
                    std::shared_ptr<detail::StatementSlot> stmt, bool atEnd, int columns);
    sqlite3_stmt* CheckStatement() const;

    std::shared_ptr<detail::Connection> conn_;
    std::shared_ptr<detail::StatementSlot> stmt_;
    bool atEnd_ = true;
    int columns_ = 0;
};

class CppSQLite3DB {
public:
    CppSQLite3DB();
    ~CppSQLite3DB();
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;

    // Opens (and creates when missing) the database file, named by its UTF-16 path, and sets the
    // busy timeout. A connection already open is closed first.
    void OpenFile(const QString& path);
    // Runs SQL without parameters; gives the number of rows changed.
    int RunSql(const char* sql);
    // Prepares one statement with "?" parameters.
    CppSQLite3Statement Prepare(const char* sql);
    void Close();
    bool IsOpen() const { return conn_ && conn_->db; }
    int BusyTimeoutMs() const { return busyTimeoutMs_; }

private:
    sqlite3* CheckDb() const;

    std::shared_ptr<detail::Connection> conn_;
    const int busyTimeoutMs_ = 60000;
};

// Text between the three forms the program meets: ANSI (the system code page, GBK), UTF-8 (the
// database) and UTF-16 (QString). Each gives nothing when the text cannot be converted without
// loss (bytes that are not valid in the source form, or a character the target cannot hold).
std::optional<QByteArray> AnsiToUtf8(const QByteArray& ansi);
std::optional<QByteArray> Utf8ToAnsi(const QByteArray& utf8);
std::optional<QString> AnsiToWide(const QByteArray& ansi);
std::optional<QByteArray> WideToAnsi(const QString& text);

} // namespace vlt
