// The .xlsx reader, in this process (the program runs it in the reader process). The first byte
// chooses what the rest is: the archive itself, or the sheet's cells and the shared strings
// (split at the first zero byte) put into a well-formed archive, so that the XML is what varies.

#include "FuzzSupport.h"
#include "framework/WorkbookFormats.h"
#include "support/XlsxBuilder.h"

#include <cctype>

namespace {

// Whether the text holds a character reference beyond U+10FFFF ("&#x110000;") or below zero
// ("&#-41;", as std::stoi reads it: after blanks, with a sign): orcus ends the process on one
// with an assertion. The program meets that in the reader process, which it
// contains (see framework/WorkbookReader.h); here such inputs are passed over, so that the
// fuzzer looks further than that one known fault.
bool HasReferenceBeyondUnicode(const QByteArray& text) {
    for (qsizetype at = text.indexOf("&#"); at >= 0; at = text.indexOf("&#", at + 2)) {
        qsizetype i = at + 2;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex)
            ++i;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i < text.size() && text[i] == '-')
            return true;
        if (i < text.size() && text[i] == '+')
            ++i;
        if (hex && i + 1 < text.size() && text[i] == '0' && (text[i + 1] | 0x20) == 'x')
            i += 2;
        quint64 value = 0;
        for (; i < text.size() && value <= 0x10FFFF; ++i) {
            const char c = text[i];
            const int digit = c >= '0' && c <= '9'          ? c - '0'
                              : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                            : -1;
            if (digit < 0)
                break;
            value = value * (hex ? 16 : 10) + quint64(digit);
        }
        if (value > 0x10FFFF)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vlt;
    fuzz::Init();
    if (size == 0)
        return 0;
    QString path;
    if (data[0] & 1) {
        path = fuzz::WriteFile(QStringLiteral("book.xlsx"), data + 1, size - 1);
    } else {
        const QByteArray rest = fuzz::Bytes(data + 1, size - 1);
        if (HasReferenceBeyondUnicode(rest))
            return 0;
        const qsizetype zero = rest.indexOf('\0');
        const test::XlsxParts parts(zero < 0 ? rest : rest.left(zero),
                                    zero < 0 ? QByteArray() : rest.mid(zero + 1));
        path = fuzz::Dir() + QStringLiteral("book.xlsx");
        if (!test::WriteXlsx(path, parts))
            return 0;
    }
    WorkbookLimits limits;
    limits.maxUnpackedBytes = qint64(8) << 20;
    limits.maxCells = 100000;
    const WorkbookReadResult read = workbook::ReadXlsx(path, limits);
    if (read.Ok() && read.sheet.CellCount() > limits.maxCells)
        __builtin_trap();
    // What the reader process sends back, the cells handed on as they are read, reads back as
    // the sheet read here.
    workbook::AnswerWriter answer(-1);
    answer.End(workbook::ReadXlsx(path, limits, &answer));
    WorkbookReadResult back;
    if (!workbook::DecodeReadResult(answer.Bytes(), limits.maxCells, &back) ||
        back.error != read.error || back.detail != read.detail ||
        workbook::EncodeReadResult(back) != workbook::EncodeReadResult(read))
        __builtin_trap();
    return 0;
}
