// Loading routing files of 150,000 lines, and one query over the loaded tables.
#include "bankdir/RoutingTables.h"
#include "framework/Codec.h"
#include "framework/ProgramDirectory.h"

#include "BenchProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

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

// What the tables hold once loaded, beside the files' size on disk (goal: at most twice it).
// First of the benchmarks, so that the process's growth is not hidden by memory freed before.
void BM_MemoryAfterLoading(benchmark::State& state) {
    RoutingFiles files;
    const double fileMiB = double(QFileInfo(files.dir.filePath("EntBankNo3.txt")).size() +
                                  QFileInfo(files.dir.filePath("EntBankArea.txt")).size()) /
                           (1024 * 1024);
    for (auto _ : state) {
        const double before = vlt::bench::RssMiB();
        auto tables = std::make_unique<vlt::RoutingTables>();
        vlt::LoadBankNumberFile(*tables);
        vlt::LoadBankAreaFile(*tables);
        state.counters["rss_growth_MiB"] = vlt::bench::RssMiB() - before;
        state.counters["held_MiB"] = double(tables->Bytes()) / (1024 * 1024);
        state.counters["files_MiB"] = fileMiB;
        // The process's growth (measured first, before other loads have left free memory
        // behind); held_MiB is the tables' own count of the same.
        state.counters["ratio"] = (vlt::bench::RssMiB() - before) / fileMiB; // goal: 2
    }
}
BENCHMARK(BM_MemoryAfterLoading)->Unit(benchmark::kMillisecond)->Iterations(1);

// The sqlite3 shell's import of the same lines into a table of their fields: the floor of the
// load. Milliseconds, or -1 when the shell is missing or failed.
double ShellImportMs(const RoutingFiles& files, const QString& db) {
    QFile::remove(db);
    // GBK text goes in as bytes: the shell converts nothing.
    return vlt::bench::RunMs(
        QStringLiteral("sqlite3"),
        {QStringLiteral("-batch"), QStringLiteral("-separator"), QStringLiteral("|"), db,
         QStringLiteral("CREATE TABLE no3(bank_no, full_name, third, real_time_no, area_code, "
                        "category_code, rest);"),
         QStringLiteral(".import %1 no3").arg(files.dir.filePath("EntBankNo3.txt")),
         QStringLiteral("CREATE TABLE area(area_code, city, province, rest);"),
         QStringLiteral(".import %1 area").arg(files.dir.filePath("EntBankArea.txt"))});
}

void BM_LoadRoutingFiles(benchmark::State& state) {
    RoutingFiles files;
    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        vlt::RoutingTables tables;
        vlt::LoadBankNumberFile(tables);
        vlt::LoadBankAreaFile(tables);
        ms += double(t.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(tables.RoutingBankByNumber.size());
    }
    ms /= double(state.iterations());
    const double shell = ShellImportMs(files, files.dir.filePath("shell.db"));
    state.counters["ms"] = ms;
    state.counters["sqlite3_import_ms"] = shell;
    state.counters["ratio"] = shell > 0 ? ms / shell : 0; // goal: 1.5
}
BENCHMARK(BM_LoadRoutingFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QueryRoutingTables(benchmark::State& state) {
    RoutingFiles files;
    vlt::RoutingTables tables;
    vlt::LoadBankNumberFile(tables);
    vlt::LoadBankAreaFile(tables);
    const vlt::RoutingQuery query{QStringLiteral("某某 第1234"), QString(), vlt::kNoCategory,
                                  vlt::kNoCity, false};
    size_t found = 0;
    for (auto _ : state) {
        std::vector<vlt::RoutingHit> hits = vlt::FindRoutingBanks(tables, query);
        found = hits.size();
        benchmark::DoNotOptimize(hits.size());
    }
    // The same query in the sqlite3 shell over the same rows (the table made beforehand).
    const QString db = files.dir.filePath("query.db");
    ShellImportMs(files, db);
    const double shell = vlt::bench::RunMs(
        QStringLiteral("sqlite3"),
        {db, QStringLiteral(
                 "SELECT full_name, bank_no FROM no3 WHERE instr(full_name, CAST(x'C4B3C4B3' AS "
                 "TEXT)) > 0 "
                 "AND instr(full_name, CAST(x'B5DA31323334' AS TEXT)) > 0 ORDER BY bank_no;")});
    state.counters["hits"] = double(found);
    state.counters["sqlite3_query_ms"] = shell;
}
BENCHMARK(BM_QueryRoutingTables)->Unit(benchmark::kMillisecond);

// A lookup by number, as a page makes on a keystroke.
void BM_BankByNumber(benchmark::State& state) {
    RoutingFiles files;
    vlt::RoutingTables tables;
    vlt::LoadBankNumberFile(tables);
    const QString no = QStringLiteral("%1").arg(102100000000LL + 77777 * 7LL);
    for (auto _ : state)
        benchmark::DoNotOptimize(tables.Bank(no));
}
BENCHMARK(BM_BankByNumber)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
