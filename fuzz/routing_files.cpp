// The three routing files, loaded into tables of their own and searched.

#include "FuzzSupport.h"
#include "bankdir/RoutingTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vlt;
    fuzz::Init();
    for (const char* name : {"EntBankNo3.txt", "EntBankArea.txt", "EntBankCode.txt"})
        fuzz::WriteFile(QString::fromLatin1(name), data, size);
    RoutingTables tables;
    LoadBankNumberFile(tables);
    LoadBankAreaFile(tables);
    const CategoryFileResult categories = LoadBankCodeFile(tables);
    if (!categories.opened)
        __builtin_trap();
    // A search over what was loaded, by the first city and category found.
    RoutingQuery query;
    query.keywords = QStringLiteral("银行 支行");
    if (!tables.CityByAreaCode.empty())
        query.city = tables.CityByAreaCode.Value(tables.CityByAreaCode.Lines().front()).toString();
    if (!categories.names.empty())
        query.category = categories.names.front().second;
    (void)FindRoutingBanks(tables, query);
    query.realTime = true;
    (void)FindRoutingBanks(tables, query);
    if (!tables.ProvinceByCity.empty())
        (void)CitiesOfProvince(
            tables, tables.ProvinceByCity.Value(tables.ProvinceByCity.Lines().front()).toString());
    return 0;
}
