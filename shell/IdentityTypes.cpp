/*
 * Maps identity-document type texts to their two-digit file codes and back through one static
 * table of thirteen entries. Each lookup searches the table in order with exact comparison.
 */
#include "shell/IdentityTypes.h"

namespace vlt {

const std::array<IdTypeEntry, 13>& IdTypeCodeTable() {
    static const std::array<IdTypeEntry, 13> table = {{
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
    return table;
}

// Each entry's text is decoded from UTF-8 for the comparison. "身份证" gives "01"; any text not in
// the table gives an empty string.
QString IdTypeToCode(const QString& type) {
    for (const IdTypeEntry& entry : IdTypeCodeTable())
        if (type == QString::fromUtf8(entry.type))
            return QString::fromLatin1(entry.code);
    return QString();
}

// Compared against the Latin-1 code, so "13" gives "其他" and "14" gives an empty string.
QString IdCodeToTypeName(const QString& code) {
    for (const IdTypeEntry& entry : IdTypeCodeTable())
        if (code == QLatin1String(entry.code))
            return QString::fromUtf8(entry.type);
    return QString();
}

} // namespace vlt
