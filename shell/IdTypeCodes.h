#pragma once
// The identity document types of the payroll rows and their two-digit file codes.

#include <QString>
#include <array>

namespace vlt {

struct IdTypeCode {
    const char* code;     // as written in files
    const char* typeName; // as shown in the type box and the lists (UTF-8)
};

// In the order of the type box; the first entry is preselected. Type "05" has no final "证".
inline constexpr std::array<IdTypeCode, 13> IdTypeCodeTable = {{
    {"01", "身份证"},
    {"02", "户口簿"},
    {"03", "军官证"},
    {"04", "警官证"},
    {"05", "港澳居民来往内地通行"},
    {"06", "台湾居民来往内地通行证或其他有效旅行件"},
    {"07", "本国护照"},
    {"08", "外国护照"},
    {"09", "临时身份证"},
    {"10", "军人士兵证"},
    {"11", "军人文职干部证"},
    {"12", "武警士兵证"},
    {"13", "其他"},
}};

// The code of a type text, compared exactly; empty when the text is none of the table's. The
// code is the table's own: it outlives every caller.
const QString& IdTypeNameToCode(QStringView typeName);
// The type text of a code, compared exactly; empty when the code is none of the table's.
// The text is the table's own: it outlives every caller.
const QString& IdCodeToTypeName(const QString& code);

} // namespace vlt
