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
} // namespace

const QString& IdTypeNameToCode(QStringView typeName) {
    static const QString none;
    const TableTexts& texts = Texts();
    for (size_t i = 0; i < texts.names.size(); ++i) {
        if (typeName == texts.names[i])
            return texts.codes[i];
    }
    return none;
}

const QString& IdCodeToTypeName(const QString& code) {
    static const QString none;
    const TableTexts& texts = Texts();
    for (size_t i = 0; i < texts.codes.size(); ++i) {
        if (code == texts.codes[i])
            return texts.names[i];
    }
    return none;
}

} // namespace vlt
