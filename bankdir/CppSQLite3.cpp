/*
 * Wraps the SQLite C calls in three classes that share two small heap slots. CppSQLite3DB owns a
 * Connection slot, each prepared statement sits in its own StatementSlot, and a query holds shared
 * pointers to both. Closing or finishing only clears the raw pointer inside a slot, so every
 * object still sharing that slot sees null at its next check and throws CppSQLite3Exception
 * instead of touching a freed handle. The checks run before each library call, and each failure
 * becomes an exception built from the result code and a text. The text helpers at the end route
 * every conversion through UTF-16.
 */
#include "bankdir/CppSQLite3.h"

#include "framework/Codec.h"

#include <QStringDecoder>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

namespace vlt {

namespace {

// Texts for failures the wrapper finds itself; kBindFailed is also paired with SQLite's own code
// when a bind call fails.
constexpr const char* kNotOpen = "Database not open";
constexpr const char* kNullStatement = "Null Virtual Machine pointer";
constexpr const char* kBindFailed = "Error binding string param";
constexpr const char* kBadFieldName = "Invalid field name requested";
constexpr const char* kBadFieldIndex = "Invalid field index requested";

// Declared noreturn so that callers such as Run, RunQuery and ColumnByName may end on a raise
// without a return statement.
[[noreturn]] void Raise(int code, const char* text) {
    throw CppSQLite3Exception(code, text);
}

[[noreturn]] void RaiseFromDb(int code, sqlite3* db) {
    Raise(code, sqlite3_errmsg(db));
}

// Strict decoding: an invalid or incomplete byte sequence sets the decoder's error flag and yields
// nothing, rather than text with replacement characters.
std::optional<QString> DecodeUtf8(const QByteArray& utf8) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(utf8);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

// ---------------------------------------------------------------- exception

CppSQLite3Exception::CppSQLite3Exception(int code, const char* text) : code_(code) {
    const char* name = CodeName(code);
    const char* body = text ? text : "";
    // The first call has no buffer and only measures. Resizing to that length and passing size
    // plus one lets the second call write its terminating zero into the string's own terminator
    // slot. Example: code 5 with "database is locked" gives "SQLITE_BUSY[5]: database is locked";
    // a negative length leaves the message empty.
    int length = std::snprintf(nullptr, 0, "%s[%d]: %s", name, code, body);
    message_.resize(static_cast<size_t>(length > 0 ? length : 0));
    std::snprintf(message_.data(), message_.size() + 1, "%s[%d]: %s", name, code, body);
}

const char* CppSQLite3Exception::CodeName(int code) {
    static const char* const kNames[] = {
        "SQLITE_OK",       "SQLITE_ERROR",     "SQLITE_INTERNAL", "SQLITE_PERM",
        "SQLITE_ABORT",    "SQLITE_BUSY",      "SQLITE_LOCKED",   "SQLITE_NOMEM",
        "SQLITE_READONLY", "SQLITE_INTERRUPT", "SQLITE_IOERR",    "SQLITE_CORRUPT",
        "SQLITE_NOTFOUND", "SQLITE_FULL",      "SQLITE_CANTOPEN", "SQLITE_PROTOCOL",
        "SQLITE_EMPTY",    "SQLITE_SCHEMA",    "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
        "SQLITE_MISMATCH", "SQLITE_MISUSE",    "SQLITE_NOLFS",    "SQLITE_AUTH",
        "SQLITE_FORMAT",   "SQLITE_RANGE",
    };
    // Codes 0 to 25 index the table directly. Every other code goes through the switch, so 26 or a
    // negative code gives "UNKNOWN_ERROR".
    if (code >= 0 && code < static_cast<int>(std::size(kNames)))
        return kNames[code];
    switch (code) {
    case SQLITE_ROW:
        return "SQLITE_ROW";
    case SQLITE_DONE:
        return "SQLITE_DONE";
    case CPPSQLITE_ERROR:
        return "CPPSQLITE_ERROR";
    default:
        return "UNKNOWN_ERROR";
    }
}

// ---------------------------------------------------------------- connection

CppSQLite3DB::CppSQLite3DB() : conn_(std::make_shared<detail::Connection>()) {}

CppSQLite3DB::~CppSQLite3DB() {
    Close();
}

sqlite3* CppSQLite3DB::CheckDb() const {
    if (!IsOpen())
        Raise(CPPSQLITE_ERROR, kNotOpen);
    return conn_->db;
}

void CppSQLite3DB::OpenFile(const QString& path) {
    Close();
    sqlite3* db = nullptr;
    int rc = sqlite3_open16(path.utf16(), &db);
    // SQLite may hand back a handle even on failure. Its message is copied into the exception
    // before the handle is closed, and conn_ stays empty because Close ran first.
    if (rc != SQLITE_OK) {
        CppSQLite3Exception e(rc, db ? sqlite3_errmsg(db) : nullptr);
        sqlite3_close(db);
        throw e;
    }
    sqlite3_busy_timeout(db, busyTimeoutMs_);
    conn_->db = db;
}

int CppSQLite3DB::RunSql(const char* sql) {
    sqlite3* db = CheckDb();
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // The exception copies SQLite's allocated error text into its own message, so the text can
        // be freed before the throw.
        CppSQLite3Exception e(rc, error);
        sqlite3_free(error);
        throw e;
    }
    // sqlite3_changes counts only the rows of the last completed INSERT, UPDATE or DELETE, so a
    // batch reports just its final such statement.
    return sqlite3_changes(db);
}

CppSQLite3Statement CppSQLite3DB::Prepare(const char* sql) {
    sqlite3* db = CheckDb();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_finalize accepts a null handle, so this call is harmless when nothing was
        // prepared.
        sqlite3_finalize(stmt);
        Raise(rc, nullptr);
    }
    // The statement shares conn_, so a later Close of this object makes the statement raise "not
    // open".
    return CppSQLite3Statement(conn_, stmt);
}

void CppSQLite3DB::Close() {
    if (!IsOpen())
        return;
    // Statements still held elsewhere keep the connection alive until they are finalized.
    sqlite3_close_v2(conn_->db);
    conn_->db = nullptr;
    // A later open gets a fresh slot, so statements of this connection stay "not open".
    conn_ = std::make_shared<detail::Connection>();
}

// ---------------------------------------------------------------- statement

CppSQLite3Statement::CppSQLite3Statement(std::shared_ptr<detail::Connection> conn,
                                         sqlite3_stmt* stmt)
    : conn_(std::move(conn)), stmt_(std::make_shared<detail::StatementSlot>()) {
    // Each prepared statement gets a fresh slot. Queries run from it share this slot and see it
    // cleared once the statement is finished.
    stmt_->stmt = stmt;
}

CppSQLite3Statement::~CppSQLite3Statement() {
    FinishQuietly();
}

// Only the slot moves. The source keeps a null stmt_, so its destructor finalizes nothing.
CppSQLite3Statement::CppSQLite3Statement(CppSQLite3Statement&& other) noexcept
    : conn_(other.conn_), stmt_(std::move(other.stmt_)) {}

CppSQLite3Statement& CppSQLite3Statement::operator=(CppSQLite3Statement&& other) noexcept {
    if (this != &other) {
        // The old statement is finalized before the slot is replaced, so queries still borrowing
        // it raise at their next call.
        FinishQuietly();
        conn_ = other.conn_;
        stmt_ = std::move(other.stmt_);
    }
    return *this;
}

void CppSQLite3Statement::FinishQuietly() noexcept {
    if (stmt_ && stmt_->stmt) {
        // Clearing the pointer inside the slot, rather than just dropping the shared pointer, is
        // what tells borrowing queries that the handle is gone.
        sqlite3_finalize(stmt_->stmt);
        stmt_->stmt = nullptr;
    }
}

sqlite3* CppSQLite3Statement::CheckDb() const {
    if (!conn_ || !conn_->db)
        Raise(CPPSQLITE_ERROR, kNotOpen);
    return conn_->db;
}

sqlite3_stmt* CppSQLite3Statement::CheckStatement() const {
    if (!stmt_ || !stmt_->stmt)
        Raise(CPPSQLITE_ERROR, kNullStatement);
    return stmt_->stmt;
}

void CppSQLite3Statement::BindUtf8(int index, const char* utf8, int length) {
    CheckDb();
    sqlite3_stmt* stmt = CheckStatement();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer (such as the temporary
    // QByteArray in BindText) may go away after the call. A null pointer binds SQL NULL.
    int rc = utf8 ? sqlite3_bind_text(stmt, index, utf8, length, SQLITE_TRANSIENT)
                  : sqlite3_bind_null(stmt, index);
    if (rc != SQLITE_OK)
        Raise(rc, kBindFailed);
}

void CppSQLite3Statement::BindText(int index, const char* ansi) {
    // These checks run before the conversion, so a closed connection is reported as "not open"
    // rather than as a bind failure.
    CheckDb();
    CheckStatement();
    if (!ansi) {
        BindUtf8(index, nullptr);
        return;
    }
    std::optional<QByteArray> utf8 = AnsiToUtf8(QByteArray(ansi));
    // Text that cannot be converted without loss is refused with CPPSQLITE_ERROR rather than bound
    // in altered form.
    if (!utf8)
        Raise(CPPSQLITE_ERROR, kBindFailed);
    BindUtf8(index, utf8->constData(), static_cast<int>(utf8->size()));
}

void CppSQLite3Statement::BindText(int index, const QString& text) {
    QByteArray utf8 = text.toUtf8();
    BindUtf8(index, utf8.constData(), static_cast<int>(utf8.size()));
}

void CppSQLite3Statement::ClearBindings() {
    CheckDb();
    sqlite3_clear_bindings(CheckStatement());
}

int CppSQLite3Statement::Run() {
    sqlite3* db = CheckDb();
    sqlite3_stmt* stmt = CheckStatement();
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) {
        // The changed-row count is read before the reset. The reset leaves the statement ready to
        // run again with new bindings.
        int changed = sqlite3_changes(db);
        rc = sqlite3_reset(stmt);
        if (rc != SQLITE_OK)
            RaiseFromDb(rc, db);
        return changed;
    }
    // Any other step result ends in a reset and a throw carrying the reset's code and the
    // connection's current message.
    rc = sqlite3_reset(stmt);
    RaiseFromDb(rc, db);
}

CppSQLite3Query CppSQLite3Statement::RunQuery() & {
    sqlite3* db = CheckDb();
    sqlite3_stmt* stmt = CheckStatement();
    int rc = sqlite3_step(stmt);
    // A DONE on the first step means an empty result, so the query starts at its end. The query
    // receives shares of both slots, not the raw handle.
    if (rc == SQLITE_DONE)
        return CppSQLite3Query(conn_, stmt_, true, sqlite3_column_count(stmt));
    if (rc == SQLITE_ROW)
        return CppSQLite3Query(conn_, stmt_, false, sqlite3_column_count(stmt));
    rc = sqlite3_reset(stmt);
    RaiseFromDb(rc, db);
}

void CppSQLite3Statement::Finish() {
    if (!stmt_ || !stmt_->stmt)
        return;
    sqlite3_stmt* stmt = stmt_->stmt;
    // The slot is cleared before finalizing. Even when finalize reports an error, the handle is
    // never finalized twice, and queries see it as gone.
    stmt_->stmt = nullptr;
    int rc = sqlite3_finalize(stmt);
    if (rc != SQLITE_OK)
        Raise(rc, conn_ && conn_->db ? sqlite3_errmsg(conn_->db) : nullptr);
}

// ---------------------------------------------------------------- query

CppSQLite3Query::CppSQLite3Query(std::shared_ptr<detail::Connection> conn,
                                 std::shared_ptr<detail::StatementSlot> stmt, bool atEnd,
                                 int columns)
    : conn_(std::move(conn)), stmt_(std::move(stmt)), atEnd_(atEnd), columns_(columns) {}

CppSQLite3Query::CppSQLite3Query(CppSQLite3Query&& other) noexcept
    : conn_(other.conn_), stmt_(std::move(other.stmt_)), atEnd_(other.atEnd_),
      columns_(other.columns_) {
    // Leaves the source with a null slot and zero columns.
    other.atEnd_ = true;
    other.columns_ = 0;
}

CppSQLite3Query& CppSQLite3Query::operator=(CppSQLite3Query&& other) noexcept {
    if (this != &other) {
        conn_ = other.conn_;
        stmt_ = std::move(other.stmt_);
        atEnd_ = other.atEnd_;
        columns_ = other.columns_;
        other.atEnd_ = true;
        other.columns_ = 0;
    }
    return *this;
}

sqlite3_stmt* CppSQLite3Query::CheckStatement() const {
    if (!conn_ || !conn_->db)
        Raise(CPPSQLITE_ERROR, kNotOpen);
    if (!stmt_ || !stmt_->stmt)
        Raise(CPPSQLITE_ERROR, kNullStatement);
    return stmt_->stmt;
}

bool CppSQLite3Query::AtEnd() const {
    // Checks first, so a query whose statement or connection is gone raises instead of reporting a
    // stale position.
    CheckStatement();
    return atEnd_;
}

void CppSQLite3Query::Next() {
    sqlite3_stmt* stmt = CheckStatement();
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) {
        atEnd_ = true;
        return;
    }
    if (rc == SQLITE_ROW) {
        atEnd_ = false;
        return;
    }
    // The message is taken before anything changes. The query then drops its share of the slot
    // while the statement itself stays with its CppSQLite3Statement, so every later call on this
    // query raises.
    CppSQLite3Exception e(rc, sqlite3_errmsg(conn_->db));
    stmt_.reset();
    atEnd_ = true;
    throw e;
}

int CppSQLite3Query::ColumnByName(const char* name) const {
    sqlite3_stmt* stmt = CheckStatement();
    if (name) {
        // A linear scan in which the first exact match wins. A null name or no match raises; -1 is
        // never returned.
        for (int i = 0; i < columns_; ++i) {
            const char* columnName = sqlite3_column_name(stmt, i);
            if (columnName && std::strcmp(columnName, name) == 0)
                return i;
        }
    }
    Raise(CPPSQLITE_ERROR, kBadFieldName);
}

QByteArray CppSQLite3Query::TextByName(const char* name) const {
    int index = ColumnByName(name);
    if (index < 0 || index >= columns_)
        Raise(CPPSQLITE_ERROR, kBadFieldIndex);
    sqlite3_stmt* stmt = CheckStatement();
    // Past the end or on SQL NULL the value is an empty array. sqlite3_column_bytes is called
    // after sqlite3_column_text, so it gives the UTF-8 length, and passing that length keeps any
    // bytes after an embedded zero.
    if (atEnd_ || sqlite3_column_type(stmt, index) == SQLITE_NULL)
        return QByteArray();
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
    return QByteArray(text ? text : "", sqlite3_column_bytes(stmt, index));
}

QString CppSQLite3Query::StringByName(const char* name) const {
    return QString::fromUtf8(TextByName(name));
}

void CppSQLite3Query::Finish() {
    // Drops only this query's share; the statement object that ran it can still be run again.
    stmt_.reset();
    atEnd_ = true;
}

// ---------------------------------------------------------------- text forms

std::optional<QByteArray> AnsiToUtf8(const QByteArray& ansi) {
    std::optional<QString> wide = AnsiToWide(ansi);
    if (!wide)
        return std::nullopt;
    return wide->toUtf8();
}

std::optional<QByteArray> Utf8ToAnsi(const QByteArray& utf8) {
    // The input is decoded strictly first, so invalid UTF-8 gives nothing before the code-page
    // step is even tried.
    std::optional<QString> wide = DecodeUtf8(utf8);
    if (!wide)
        return std::nullopt;
    return WideToAnsi(*wide);
}

std::optional<QString> AnsiToWide(const QByteArray& ansi) {
    return FromAnsi(ansi);
}

std::optional<QByteArray> WideToAnsi(const QString& text) {
    return ToAnsi(text);
}

} // namespace vlt
