#pragma once
// The lookups of the bank directory, as pages, registers and lookup dialogs see them. They are
// handed one (the document) when they are made, instead of searching the main window for it.
//
// Every lookup shows nothing: it goes well, or gives a failed outcome with the database's error
// text, which the caller says with its own window as the box's owner. A list is appended to the
// caller's list (which is not emptied first), in the order the database gives the rows. A single
// value is taken from the last row found; when there is none (or the lookup fails) the caller's
// text keeps its old value. A NULL value reads as an empty text.

#include "framework/Outcome.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace vlt {

// One branch of a city and bank, one clearing bank of a category: the rows behind the name
// lists, with the values a lookup hands back for each name.
struct ApsBranch {
    QString branchName;
    QString branchNo;
    bool operator==(const ApsBranch&) const = default;
};
struct ClearingBank {
    QString clearingBankName;
    QString clearingHouseName;
    QString clearingHouseNo;
    QString clearingBankNo;
    bool operator==(const ClearingBank&) const = default;
};

// One bank of the directory: the name and the number of one row.
struct Bank {
    QString bankName;
    QString bankNo;
    bool operator==(const Bank&) const = default;
};

class BankDirectory {
public:
    virtual ~BankDirectory() = default;

    // Banks by name and number.
    virtual Outcome GetBankNames(QStringList& bankNames) = 0;
    virtual Outcome GetBankNoByName(const QString& bankName, QString& bankNo) = 0;
    virtual Outcome GetBankNameByNo(const QString& bankNo, QString& bankName) = 0;
    // Every bank, each row's name with its own number, in the order of the rows. The document
    // answers it in one query; this default asks for each name's number, the last row's.
    virtual Outcome GetBanks(std::vector<Bank>& banks) {
        QStringList names;
        if (Outcome rc = GetBankNames(names); !rc.Ok())
            return rc;
        std::vector<Bank> found;
        found.reserve(static_cast<size_t>(names.size()));
        for (const QString& name : names) {
            QString no;
            if (Outcome rc = GetBankNoByName(name, no); !rc.Ok())
                return rc;
            found.push_back({name, no});
        }
        banks.insert(banks.end(), found.begin(), found.end());
        return {};
    }
    // A number that changes whenever the rows of the directory may have changed (an import, a
    // replacement, the database opened), so that what was read from it can be kept until then.
    virtual std::uint64_t ContentsVersion() const { return 0; }

    // Large/small-value directory: provinces, their cities, banks and branches.
    virtual Outcome GetApsProvinceNames(QStringList& provinceNames) = 0;
    virtual Outcome GetApsCityNames(const QString& provinceName, QStringList& cityNames) = 0;
    virtual Outcome GetApsBankNames(QStringList& bankNames) = 0;
    virtual Outcome GetApsBranchNames(const QString& cityName, const QString& bankName,
                                      QStringList& branchNames) = 0;
    virtual Outcome GetApsBranchNo(const QString& branchName, QString& branchNo) = 0;
    // The branches of GetApsBranchNames, each with its own number, so that a branch chosen from
    // the list is answered from its own row even where two branches share a name.
    virtual Outcome GetApsBranches(const QString& cityName, const QString& bankName,
                                   std::vector<ApsBranch>& branches) = 0;

    // Same-city clearing: bank categories, their clearing banks and the clearing house of one.
    virtual Outcome GetSameCityBankNames(QStringList& categoryNames) = 0;
    virtual Outcome GetClearingBankNames(const QString& categoryName,
                                         QStringList& clearingBankNames) = 0;
    virtual Outcome GetClearingHouseInfo(const QString& clearingBankName,
                                         QString& clearingHouseName, QString& clearingHouseNo,
                                         QString& clearingHouseBankNo) = 0;
    // The clearing banks of GetClearingBankNames, each with its clearing house and number.
    virtual Outcome GetClearingBanks(const QString& categoryName,
                                     std::vector<ClearingBank>& clearingBanks) = 0;
};

} // namespace vlt
