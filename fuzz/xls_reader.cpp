// The .xls reader's own part: the compound file, the workbook stream and its records, as they
// are checked before FreeXL reads the file. (FreeXL itself runs only in the reader process; its
// faults end there.)

#include "FuzzSupport.h"
#include "framework/WorkbookFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vlt;
    fuzz::Init();
    WorkbookLimits limits;
    limits.maxCells = 100000;
    (void)workbook::CheckXls(fuzz::Bytes(data, size), limits);
    return 0;
}
