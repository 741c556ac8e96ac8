#pragma once
// The document: owns the bank-directory database "VLT.WDB" in the program directory, fills its
// seven tables from the downloaded bank files and answers the lookups in it.

#include "bankdir/BankDirectory.h"
#include "bankdir/CppSQLite3.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <atomic>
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

    // The document shows no box: every operation gives an outcome whose failure carries the
    // message for the clerk (the database's error text, or what could not be imported), and its
    // caller says it.

    // Opens the database, creating the file and any missing table or lookup index.
    Outcome OpenBankDatabase();

    // Replaces the rows of one table by the lines of a bank file, all or nothing: any line that
    // cannot be inserted leaves the table as it was. Failure codes: kNoBankFile (an empty path
    // or a bad index, with no message), kBankFileUnreadable, kBankTableNotCleared, kBadBankLine,
    // kBankTransactionFailed.
    enum : int {
        kNoBankFile = -1,
        kBankFileUnreadable = -2,
        kBankTableNotCleared = -3,
        kBadBankLine = -4,
        kBankTransactionFailed = -5,
    };
    Outcome ImportBankFile(const QString& path, int tableIndex);
    // Deletes every row of a table.
    Outcome ClearBankTable(int tableIndex);
    // Inserts one row (fields in UTF-8, in column order; missing ones stay NULL).
    Outcome InsertBankRow(const QList<QByteArray>& fields, int tableIndex);

    // Replaces all seven tables, each from the bank file at the same index, in one transaction:
    // all or none. Shows nothing (it runs on the update worker); on failure *error says why.
    using BankFileSet = std::array<QString, kBankTableCount>;
    bool ReplaceBankTables(const BankFileSet& paths, QString* error);

    Outcome GetBankNames(QStringList& bankNames) override;
    Outcome GetBankNoByName(const QString& bankName, QString& bankNo) override;
    Outcome GetBankNameByNo(const QString& bankNo, QString& bankName) override;
    Outcome GetBanks(std::vector<Bank>& banks) override;
    std::uint64_t ContentsVersion() const override { return contentsVersion_.load(); }
    Outcome GetApsProvinceNames(QStringList& provinceNames) override;
    Outcome GetApsCityNames(const QString& provinceName, QStringList& cityNames) override;
    Outcome GetApsBankNames(QStringList& bankNames) override;
    Outcome GetApsBranchNames(const QString& cityName, const QString& bankName,
                              QStringList& branchNames) override;
    Outcome GetApsBranchNo(const QString& branchName, QString& branchNo) override;
    Outcome GetApsBranches(const QString& cityName, const QString& bankName,
                           std::vector<ApsBranch>& branches) override;
    Outcome GetSameCityBankNames(QStringList& categoryNames) override;
    Outcome GetClearingBankNames(const QString& categoryName,
                                 QStringList& clearingBankNames) override;
    Outcome GetClearingHouseInfo(const QString& clearingBankName, QString& clearingHouseName,
                                 QString& clearingHouseNo, QString& clearingHouseBankNo) override;
    Outcome GetClearingBanks(const QString& categoryName,
                             std::vector<ClearingBank>& clearingBanks) override;

private:
    struct Column {
        const char* name;
        QString* value;
    };
    enum class LoadResult { Done, CannotClear, BadLine, Failed };

    void RollbackQuietly();
    // The indexes the lookups search by, made where they are missing.
    void CreateLookupIndexes();
    LoadResult LoadTable(int tableIndex, BankFileReader& reader, const QString& path,
                         QString* error);
    Outcome QueryList(const char* sql, const QStringList& args, const char* column,
                      QStringList& out);
    Outcome QueryValues(const char* sql, const QStringList& args,
                        std::initializer_list<Column> cols);
    // Every result row, the named columns in order.
    Outcome QueryRows(const char* sql, const QStringList& args,
                      std::initializer_list<const char*> cols, std::vector<QStringList>& rows);

    // Bumps the contents version when it goes, whatever the change came to: set up at the
    // start of every operation that may change the rows.
    struct ContentsChange {
        CVeltraneDoc* doc;
        ~ContentsChange() { ++doc->contentsVersion_; }
    };

    CppSQLite3DB db_;
    std::atomic<std::uint64_t> contentsVersion_{0};
};

} // namespace vlt
