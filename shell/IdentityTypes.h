#pragma once
// The identity-document types of the payroll rows with the two-digit codes that files carry for
// them. Texts and codes are compared exactly.

#include <QString>
#include <array>

namespace vlt {

struct IdTypeEntry {
    const char* code;
    const char* type; // UTF-8
};

// In the order of the identity-type box, "身份证" "01" first.
const std::array<IdTypeEntry, 13>& IdTypeCodeTable();

// The code of a type text; empty when the text is none of the table.
QString IdTypeToCode(const QString& type);
// The type text of a code; empty when the code is none of the table.
QString IdCodeToTypeName(const QString& code);

} // namespace vlt
