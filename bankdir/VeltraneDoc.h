#pragma once
// The document: owns the bank-directory database "VLT.WDB" in the program directory, fills its
// seven tables from the downloaded bank files and answers the lookups in it.

#include "bankdir/BankDirectory.h"
#include "bankdir/CppSQLite3.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdio>

namespace vlt {

// A bank file: UTF-8 lines ended by LF, a CR and what follows it on its line ignored, fields
// separated by "|", the data ended by the first empty line or the end of the file. A UTF-8
// byte-order mark at the start is skipped.
class BankFileReader {
public:
    // The longest line taken, in bytes of UTF-8 (well above any line of the format).
    static constexpr size_t kMaxLineBytes = 4096;

    explicit BankFileReader(const QString& path);
    ~BankFileReader();
    BankFileReader(const BankFileReader&) = delete;
    BankFileReader& operator=(const BankFileReader&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // Reads the next line into `line` (without its line end). 0, or -1 when the file is not open.
    // An empty line means the data has ended.
    int ReadUtf8Line(QByteArray& line);
    // The 1-based number of the line read last.
    int LineNumber() const { return lineNumber_; }

private:
    std::FILE* file_ = nullptr;
    char* buffer_ = nullptr;
    size_t capacity_ = 0;
    int lineNumber_ = 0;
};

// Opens a file for binary reading; nullptr when it cannot be opened.
std::FILE* OpenFileForReading(const QString& path);

class CVeltraneDoc : public BankDirectory {
public:
    static constexpr int kBankTableCount = 7;
    // The table of an index 0 to 6, and the bank file that fills it (nullptr outside the range).
    static const char* BankTableName(int tableIndex);
    static const char* BankFileName(int tableIndex);
    static QString DatabasePath(); // "VLT.WDB" in the program directory

    CVeltraneDoc() = default;
    ~CVeltraneDoc() override = default;
    CVeltraneDoc(const CVeltraneDoc&) = delete;
    CVeltraneDoc& operator=(const CVeltraneDoc&) = delete;

    // The window that owns the document's message boxes.
    void SetOwnerWindow(QWidget* owner) { owner_ = owner; }

    // Opens the database, creating the file and any missing table or lookup index. 1 when it is
    // open; 0 after the error was shown.
    int OpenBankDatabase();
    bool IsDatabaseOpen() const { return db_.IsOpen(); }

    // Replaces the rows of one table by the lines of a bank file, all or nothing: any line that
    // cannot be inserted leaves the table as it was. 0 done; -1 empty path or bad index; -2 the
    // file cannot be opened; -3 the table could not be cleared; -4 a line could not be inserted;
    // -5 the transaction failed. Every failure is shown.
    int ImportBankFile(const QString& path, int tableIndex);
    // Deletes every row of a table. 0, or -1 after the error was shown.
    int ClearBankTable(int tableIndex);
    // Inserts one row (fields in UTF-8, in column order; missing ones stay NULL). 0, or -1 after
    // the error was shown.
    int InsertBankRow(const QList<QByteArray>& fields, int tableIndex);

    // Replaces all seven tables, each from the bank file at the same index, in one transaction:
    // all or none. Shows nothing (it runs on the update worker); on failure *error says why.
    using BankFileSet = std::array<QString, kBankTableCount>;
    bool ReplaceBankTables(const BankFileSet& paths, QString* error);

    int GetBankNames(QStringList& bankNames) override;
    int GetBankNoByName(const QString& bankName, QString& bankNo) override;
    int GetBankNameByNo(const QString& bankNo, QString& bankName) override;
    int GetApsProvinceNames(QStringList& provinceNames) override;
    int GetApsCityNames(const QString& provinceName, QStringList& cityNames) override;
    int GetApsBankNames(QStringList& bankNames) override;
    int GetApsBranchNames(const QString& cityName, const QString& bankName,
                          QStringList& branchNames) override;
    int GetApsBranchNo(const QString& branchName, QString& branchNo) override;
    int GetApsBranches(const QString& cityName, const QString& bankName,
                       std::vector<ApsBranch>& branches) override;
    int GetSameCityBankNames(QStringList& categoryNames) override;
    int GetClearingBankNames(const QString& categoryName, QStringList& clearingBankNames) override;
    int GetClearingHouseInfo(const QString& clearingBankName, QString& clearingHouseName,
                             QString& clearingHouseNo, QString& clearingHouseBankNo) override;
    int GetClearingBanks(const QString& categoryName,
                         std::vector<ClearingBank>& clearingBanks) override;

private:
    struct Column {
        const char* name;
        QString* value;
    };
    enum class LoadResult { Done, CannotClear, BadLine, Failed };

    void ShowError(const QString& text);
    void RollbackQuietly();
    // The indexes the lookups search by, made where they are missing.
    void CreateLookupIndexes();
    LoadResult LoadTable(int tableIndex, BankFileReader& reader, const QString& path,
                         QString* error);
    int QueryList(const char* sql, const QStringList& args, const char* column, QStringList& out);
    int QueryValues(const char* sql, const QStringList& args, std::initializer_list<Column> cols);
    // Every result row, the named columns in order.
    int QueryRows(const char* sql, const QStringList& args, std::initializer_list<const char*> cols,
                  std::vector<QStringList>& rows);

    CppSQLite3DB db_;
    QPointer<QWidget> owner_;
};

} // namespace vlt
