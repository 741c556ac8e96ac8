// veltrane-workbook-reader: reads the active sheet of one workbook and writes the answer to the
// pipe its parent gave it (descriptor 3), the cells as they are read, a few thousand at a time.
// It limits its own memory and time before it opens the workbook; whatever the file does to the
// libraries here ends this process only.
//
//   veltrane-workbook-reader <max file bytes> <max unpacked bytes> <max cells> <memory bytes>
//                            <cpu seconds> <path>

#include "framework/WorkbookFormats.h"

#include <QFile>
#include <cstring>
#include <new>
#include <unistd.h>
#if VLT_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Under AddressSanitizer a failed `new` does not throw: the sanitizer reports it and ends the
// process as it would for a fault. That one report ends it as an out-of-memory here, so that the
// caller tells the clerk the workbook is too large; every other report stays a crash.
[[maybe_unused]] void EndOutOfMemoryReports(const char* report) {
    if (report && std::strstr(report, "AddressSanitizer: out of memory"))
        _exit(vlt::workbook::kReaderExitOutOfMemory);
}

} // namespace

int main(int argc, char** argv) {
    using namespace vlt;
    WorkbookLimits limits;
    const char* path = nullptr;
    if (!workbook::BeginReader(argc, argv, &limits, &path))
        return workbook::kReaderExitUsage;
#if VLT_ADDRESS_SANITIZER
    __asan_set_error_report_callback(EndOutOfMemoryReports);
#endif
    try {
        workbook::AnswerWriter answer(workbook::kReaderAnswerFd);
        const WorkbookReadResult result =
            ReadActiveSheetInProcess(QFile::decodeName(path), limits, &answer);
        return answer.End(result) ? 0 : 1;
    } catch (const std::bad_alloc&) {
        return workbook::kReaderExitOutOfMemory;
    }
}
