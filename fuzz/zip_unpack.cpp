// The unpacking of the downloaded bank-file archive.

#include "FuzzSupport.h"
#include "bankdir/BankUpdate.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vlt;
    fuzz::Init();
    const QString archive = fuzz::WriteFile(QStringLiteral("etransfer.zip"), data, size);
    const QString target = fuzz::Dir() + QStringLiteral("unpacked");
    QString message;
    ExtractZip(archive, target, &message, qint64(4) << 20);
    QDir(target).removeRecursively();
    // Nothing may have been written outside the target folder.
    const QStringList left = QDir(fuzz::Dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    if (left != QStringList{QStringLiteral("etransfer.zip")})
        __builtin_trap();
    return 0;
}
