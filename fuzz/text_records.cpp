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
        // Read in small blocks, the lines come out as read one by one, the lines after an empty
        // one counted alike.
        QBuffer byLine(&bytes);
        byLine.open(QIODevice::ReadOnly);
        QByteArray copy = bytes;
        QBuffer inBlocks(&copy);
        inBlocks.open(QIODevice::ReadOnly);
        vlt::RecordLineReader reader(&inBlocks, 16 + static_cast<qsizetype>(size % 97));
        for (;;) {
            QString expected;
            QString line;
            const vlt::RecordLine want = vlt::ReadRecordLine(&byLine, &expected);
            const vlt::RecordLine got = reader.Next(&line);
            if (got != want || (got == vlt::RecordLine::Ok && line != expected))
                __builtin_trap();
            if (got == vlt::RecordLine::End || got == vlt::RecordLine::ReadError)
                break;
        }
        if (reader.AtEnd() != byLine.atEnd())
            __builtin_trap();
        int rest = 0;
        while (!byLine.atEnd()) {
            QByteArray line;
            if (vlt::ReadCrLfLine(&byLine, &line, vlt::kRecordLineMaxBytes) < 0)
                break;
            rest += line.isEmpty() ? 0 : 1;
        }
        if (!reader.AtEnd() && reader.CountNonEmptyLines() != rest)
            __builtin_trap();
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
