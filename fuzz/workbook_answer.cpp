// The answer of the reader process as the program takes it back: a reader process a hostile
// file took over could write anything.

#include "FuzzSupport.h"
#include "framework/WorkbookFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vlt;
    WorkbookReadResult result;
    if (workbook::DecodeReadResult(fuzz::Bytes(data, size), 100000, &result)) {
        // What was taken back, sent again, is taken back the same.
        const QByteArray again = workbook::EncodeReadResult(result);
        WorkbookReadResult back;
        if (!workbook::DecodeReadResult(again, 100000, &back) ||
            workbook::EncodeReadResult(back) != again)
            __builtin_trap();
    }
    return 0;
}
