#pragma once
// Reading a bank-directory database behind the document's back, with the plain SQLite interface.

#include <QString>
#include <QStringList>
#include <sqlite3.h>
#include <vector>

namespace vlt::test {

// How a NULL value shows in the rows read.
inline const QString kNull = QStringLiteral("∅");

// The rows of a query, each value as text (NULL as kNull); nothing when the query fails.
inline std::vector<QStringList> ReadRows(const QString& dbPath, const QString& sql) {
    std::vector<QStringList> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                if (sqlite3_column_type(stmt, i) == SQLITE_NULL)
                    row << kNull;
                else
                    row << QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                        sqlite3_column_bytes(stmt, i));
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

inline std::vector<QStringList> TableRows(const QString& dbPath, const char* table) {
    return ReadRows(dbPath, QStringLiteral("SELECT * FROM %1 ORDER BY rowid;").arg(table));
}

// Runs SQL on the file through a connection of its own.
inline bool ExecSql(const QString& dbPath, const char* sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(dbPath.toUtf8().constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace vlt::test
