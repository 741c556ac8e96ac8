// Loading routing files of 150,000 lines, and one query over the loaded tables.
#include "bankdir/RoutingTables.h"
#include "framework/Codec.h"
#include "framework/ProgramDirectory.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 150000;

struct RoutingFiles {
    QTemporaryDir dir;
    RoutingFiles() {
        vlt::SetProgramDirectory(dir.path());
        QByteArray no3;
        QByteArray area;
        for (int i = 0; i < kLines; ++i) {
            const QString no = QStringLiteral("%1").arg(102100000000LL + i * 7LL);
            const QString city = QStringLiteral("%1").arg(1000 + i % 3000);
            const QString line =
                QStringLiteral("%1|中国某某银行股份有限公司第%2号营业网点支行|1|%3|%4|%5|\n")
                    .arg(no)
                    .arg(i)
                    .arg(i % 5 ? no : QStringLiteral("0"))
                    .arg(city)
                    .arg(100 + i % 90);
            no3 += *vlt::ToAnsi(line);
            area += *vlt::ToAnsi(
                QStringLiteral("%1|第%2号城市|第%3号省份|\n").arg(1000 + i).arg(i).arg(i % 34));
        }
        QFile f(dir.filePath("EntBankNo3.txt"));
        f.open(QIODevice::WriteOnly);
        f.write(no3);
        QFile a(dir.filePath("EntBankArea.txt"));
        a.open(QIODevice::WriteOnly);
        a.write(area);
    }
    ~RoutingFiles() { vlt::SetProgramDirectory(QString()); }
};

void BM_LoadRoutingFiles(benchmark::State& state) {
    RoutingFiles files;
    for (auto _ : state) {
        vlt::RoutingTables tables;
        vlt::LoadBankNumberFile(tables);
        vlt::LoadBankAreaFile(tables);
        benchmark::DoNotOptimize(tables.RoutingBankByNumber.size());
    }
}
BENCHMARK(BM_LoadRoutingFiles)->Unit(benchmark::kMillisecond);

void BM_QueryRoutingTables(benchmark::State& state) {
    RoutingFiles files;
    vlt::RoutingTables tables;
    vlt::LoadBankNumberFile(tables);
    vlt::LoadBankAreaFile(tables);
    const vlt::RoutingQuery query{QStringLiteral("某某 第1234"), QString(), vlt::kNoCategory,
                                  vlt::kNoCity, false};
    for (auto _ : state) {
        std::vector<vlt::RoutingHit> hits = vlt::FindRoutingBanks(tables, query);
        benchmark::DoNotOptimize(hits.size());
    }
}
BENCHMARK(BM_QueryRoutingTables)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
