#pragma once
// Builds small .xlsx archives part by part, for workbooks that no writer at hand makes: inline
// strings, stored formula texts, oversized or broken parts.

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>

namespace vlt::test {

struct XlsxParts {
    // Part name -> content. Filled with a minimal workbook of one sheet ("Sheet1") whose cells
    // are `sheetData` (the XML inside <sheetData>).
    std::map<QString, QByteArray> parts;
    explicit XlsxParts(const QByteArray& sheetData = QByteArray(),
                       const QByteArray& sharedStrings = QByteArray());
};

// Writes the archive; a part given as a generator is streamed in chunks (for very large parts).
bool WriteXlsx(const QString& path, const XlsxParts& parts);
bool WriteXlsx(const QString& path, const XlsxParts& parts, const QString& streamedPart,
               const std::function<QByteArray(int chunk)>& generator);

} // namespace vlt::test
