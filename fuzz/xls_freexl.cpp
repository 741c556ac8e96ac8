// The whole .xls reader, FreeXL included, in this process. FreeXL has faults of its own on
// damaged files, which the program meets only in the reader process; this target finds them
// (a crash here is FreeXL's unless the stack shows framework/ code).

#include "FuzzSupport.h"
#include "framework/WorkbookFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vlt;
    fuzz::Init();
    WorkbookLimits limits;
    limits.maxCells = 100000;
    const QString path = fuzz::WriteFile(QStringLiteral("book.xls"), data, size);
    (void)workbook::ReadXls(path, fuzz::Bytes(data, size), limits);
    return 0;
}
