// The bank files of the bank-file update, as the update imports them into the bank directory.
// The first byte chooses the table.

#include "FuzzSupport.h"
#include "bankdir/VeltraneDoc.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vlt;
    fuzz::Init();
    static CVeltraneDoc* doc = [] {
        auto* d = new CVeltraneDoc;
        if (!d->OpenBankDatabase())
            std::abort();
        return d;
    }();
    if (size == 0)
        return 0;
    const int table = data[0] % CVeltraneDoc::kBankTableCount;
    const QString path = fuzz::WriteFile(QStringLiteral("bank.txt"), data + 1, size - 1);
    doc->ImportBankFile(path, table);
    // The update's own way in: all seven tables in one transaction.
    CVeltraneDoc::BankFileSet paths;
    paths.fill(path);
    QString error;
    doc->ReplaceBankTables(paths, &error);
    return 0;
}
