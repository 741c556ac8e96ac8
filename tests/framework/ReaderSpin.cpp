// veltrane-reader-spin: a workbook reader for the tests that never ends. It takes the reader's
// command line and limits itself as the reader does, then spends processor time until a limit
// ends it.

#include "framework/WorkbookFormats.h"

int main(int argc, char** argv) {
    vlt::WorkbookLimits limits;
    const char* path = nullptr;
    if (vlt::workbook::BeginReader(argc, argv, &limits, &path))
        for (volatile unsigned long turns = 0;;)
            turns = turns + 1;
    return vlt::workbook::kReaderExitUsage;
}
