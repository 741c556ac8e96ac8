#include "shell/IdTypeCodes.h"

namespace vlt {

namespace {
// The table's texts as QStrings, made once.
using Column = std::array<QString, IdTypeCodeTable.size()>;
struct TableTexts {
    Column names;
    Column codes;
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

// The text of `to` at the place of `key` in `from`; empty when `from` does not hold it.
const QString& Across(const Column& from, const Column& to, QStringView key) {
    static const QString none;
    for (size_t i = 0; i < from.size(); ++i) {
        if (key == from[i])
            return to[i];
    }
    return none;
}
} // namespace

const QString& IdTypeNameToCode(QStringView typeName) {
    const TableTexts& texts = Texts();
    return Across(texts.names, texts.codes, typeName);
}

const QString& IdCodeToTypeName(const QString& code) {
    const TableTexts& texts = Texts();
    return Across(texts.codes, texts.names, code);
}

} // namespace vlt
