#include "shell/IdTypeCodes.h"

namespace vlt {

namespace {
// The table's texts as QStrings, made once.
const std::array<QString, IdTypeCodeTable.size()>& TypeNames() {
    static const std::array<QString, IdTypeCodeTable.size()> names = [] {
        std::array<QString, IdTypeCodeTable.size()> n;
        for (size_t i = 0; i < IdTypeCodeTable.size(); ++i)
            n[i] = QString::fromUtf8(IdTypeCodeTable[i].typeName);
        return n;
    }();
    return names;
}
} // namespace

QString IdTypeNameToCode(const QString& typeName) {
    const auto& names = TypeNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (typeName == names[i])
            return QString::fromLatin1(IdTypeCodeTable[i].code);
    }
    return QString();
}

QString IdCodeToTypeName(const QString& code) {
    for (size_t i = 0; i < IdTypeCodeTable.size(); ++i) {
        if (code == QLatin1String(IdTypeCodeTable[i].code))
            return TypeNames()[i];
    }
    return QString();
}

} // namespace vlt
