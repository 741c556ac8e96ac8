// The text record reader and the imports' line split: a batch text file or a register file as
// it comes from outside.

#include "FuzzSupport.h"
#include "shell/TextHelpers.h"
#include "shell/TextRecords.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vlt::fuzz::Init();
    QByteArray bytes = vlt::fuzz::Bytes(data, size);
    {
        QBuffer file(&bytes);
        file.open(QIODevice::ReadOnly);
        // The imports stop at a malformed line; reading on checks the lines after it too.
        for (;;) {
            QString line;
            const vlt::RecordLine got = vlt::ReadRecordLine(&file, &line);
            if (got == vlt::RecordLine::End || got == vlt::RecordLine::ReadError)
                break;
            if (got != vlt::RecordLine::Ok)
                continue;
            const QStringList fields = vlt::SplitRecordFields(line);
            if (fields.size() != line.count(QLatin1Char('|')) ||
                line.size() > vlt::kRecordLineMaxChars)
                __builtin_trap();
            (void)vlt::CountBarFields(line);
        }
    }
    {
        QBuffer file(&bytes);
        file.open(QIODevice::ReadOnly);
        QByteArray line;
        for (int i = 0; i < 10000 && !file.atEnd(); ++i) {
            if (vlt::ReadCrLfLine(&file, &line, vlt::kRecordLineMaxBytes) < 0)
                break;
            if (line.size() > vlt::kRecordLineMaxBytes)
                __builtin_trap();
        }
    }
    return 0;
}
