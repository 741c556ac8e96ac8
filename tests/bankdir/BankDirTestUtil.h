#pragma once
// Reading a bank-directory database behind the document's back, with the plain SQLite interface.

#include "bankdir/BankUpdate.h"
#include "bankdir/VeltraneDoc.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <csignal>
#include <list>
#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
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

// Writes the seven bank files into `folder`, one line each, tagged so that old and new contents
// can be told apart.
inline void WriteTaggedBankFiles(const QString& folder, const QString& tag) {
    for (int i = 0; i < CVeltraneDoc::kBankTableCount; ++i) {
        QFile f(folder + QLatin1String(CVeltraneDoc::BankFileName(i)));
        if (f.open(QIODevice::WriteOnly))
            f.write((tag + QStringLiteral("|%1\n").arg(i)).toUtf8());
    }
}

inline CVeltraneDoc::BankFileSet BankFilesIn(const QString& folder) {
    CVeltraneDoc::BankFileSet paths;
    for (int i = 0; i < CVeltraneDoc::kBankTableCount; ++i)
        paths[i] = folder + QLatin1String(CVeltraneDoc::BankFileName(i));
    return paths;
}

// Empty when each of the seven tables holds just the tagged row; else what differs.
inline QString TaggedTablesDiffer(const QString& dbPath, const QString& tag) {
    QString diff;
    for (int i = 0; i < CVeltraneDoc::kBankTableCount; ++i) {
        std::vector<QStringList> rows = TableRows(dbPath, CVeltraneDoc::BankTableName(i));
        const QStringList want{tag, QString::number(i)};
        if (rows.size() != 1 || rows[0].mid(0, 2) != want)
            diff += QStringLiteral("%1 does not hold %2 only; ")
                        .arg(CVeltraneDoc::BankTableName(i), want.join('|'));
    }
    return diff;
}

// The staging folders in the program directory of an update that was killed: `count` of them
// are made in a child process, which is then killed with SIGKILL. Their names; fewer when the
// child did not make them within a minute.
inline QStringList StagingFoldersOfAKilledUpdate(int count) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::list<UpdateStagingFolder> folders;
        QByteArray names;
        for (int i = 0; i < count; ++i)
            names += QFileInfo(folders.emplace_back().Path()).fileName().toUtf8() + '\n';
        (void)!::write(pipeFds[1], names.constData(), size_t(names.size()));
        ::close(pipeFds[1]);
        for (;;)
            ::pause();
    }
    ::close(pipeFds[1]);
    QByteArray names;
    pollfd said{pipeFds[0], POLLIN, 0};
    char buffer[512];
    for (ssize_t n;
         ::poll(&said, 1, 60000) == 1 && (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        names.append(buffer, n);
    ::close(pipeFds[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return QString::fromUtf8(names).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace vlt::test
