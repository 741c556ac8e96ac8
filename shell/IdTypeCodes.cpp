#include "shell/IdTypeCodes.h"

namespace vlt {

namespace {
// The table's texts as QStrings, made once.
struct TableTexts {
    std::array<QString, IdTypeCodeTable.size()> names;
    std::array<QString, IdTypeCodeTable.size()> codes;
};
const TableTexts& Texts() {
    static const TableTexts texts = [] {
        TableTexts t;
        for (size_t i = 0; i < IdTypeCodeTable.size(); ++i) {
            t.names[i] = QString::fromUtf8(IdTypeCodeTable[i].typeName);
            t.codes[i] = QString::fromLatin1(IdTypeCodeTable[i].code);
        }
        return t;
    }();
    return texts;
}
const std::array<QString, IdTypeCodeTable.size()>& TypeNames() {
    return Texts().names;
}
} // namespace

const QString& IdTypeNameToCode(QStringView typeName) {
    static const QString none;
    const auto& names = TypeNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (typeName == names[i])
            return Texts().codes[i];
    }
    return none;
}

const QString& IdCodeToTypeName(const QString& code) {
    static const QString none;
    for (size_t i = 0; i < IdTypeCodeTable.size(); ++i) {
        if (code == QLatin1String(IdTypeCodeTable[i].code))
            return TypeNames()[i];
    }
    return none;
}

} // namespace vlt
