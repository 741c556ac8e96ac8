// The bank directory: importing a large branch file, against the sqlite3 command line's .import
// of the same rows into the same table, and the lookups on a filled directory.

#include "bankdir/VeltraneDoc.h"
#include "framework/ProgramDirectory.h"

#include "BenchProcess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace {

constexpr int kBranchLines = 200000;
constexpr int kProvinces = 34;
constexpr int kCities = 3000;
constexpr int kBanks = 300;
constexpr int kCategories = 20;
constexpr int kClearingBanks = 5000;

// Both are made in main before any benchmark runs and released after the last; every helper below
// dereferences them without checking.
std::unique_ptr<QTemporaryDir> g_dir;
std::unique_ptr<vlt::CVeltraneDoc> g_doc;

QString Path(const QString& name) {
    return g_dir->path() + QLatin1Char('/') + name;
}

void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile f(Path(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Joins the fields with '|' and ends the line with '\n', so {"0", "省0"} becomes the UTF-8 bytes of
// "0|省0\n"; CliImportMs hands sqlite3 the same separator.
QByteArray Line(std::initializer_list<QString> fields) {
    QStringList list(fields);
    return list.join(QLatin1Char('|')).toUtf8() + '\n';
}

// The seven bank files; the branch file has four fields a line, as the bank's has.
void WriteBankFiles() {
    QByteArray names, provinces, cities, banks, branches, categories, clearing;
    for (int i = 0; i < kBanks; ++i) {
        names += Line({QString::number(313000000000LL + i), QStringLiteral("银行%1").arg(i)});
        banks += Line({QString::number(i), QStringLiteral("银行%1").arg(i)});
    }
    for (int i = 0; i < kProvinces; ++i)
        provinces += Line({QString::number(i), QStringLiteral("省%1").arg(i)});
    for (int i = 0; i < kCities; ++i)
        cities += Line(
            {QString::number(i), QStringLiteral("市%1").arg(i), QString::number(i % kProvinces)});
    // Reserves 48 bytes a line up front so that most of the 200,000 appends grow into space
    // already there.
    branches.reserve(kBranchLines * 48);
    // Branch i carries bank i % 300 and city i % 3000; since 300 divides 3000, the lines with bank
    // 7 and city 7 are i = 7, 3007, …, 198007, which is 67 lines.
    for (int i = 0; i < kBranchLines; ++i)
        branches +=
            Line({QString::number(100000000000LL + i), QStringLiteral("澄湾银行第%1支行").arg(i),
                  QString::number(i % kBanks), QString::number(i % kCities)});
    for (int i = 0; i < kCategories; ++i)
        categories += Line({QString::number(i), QStringLiteral("行别%1").arg(i)});
    for (int i = 0; i < kClearingBanks; ++i)
        clearing += Line({QString::number(i), QStringLiteral("交换所%1").arg(i % 50),
                          QString::number(900000 + i), QStringLiteral("清算行%1").arg(i),
                          QString::number(i % kCategories)});
    // Buffer i is written under BankFileName(i), so the order of this array decides which file
    // each table is filled from.
    const QByteArray* contents[] = {&names,    &provinces,  &cities,  &banks,
                                    &branches, &categories, &clearing};
    for (int i = 0; i < vlt::CVeltraneDoc::kBankTableCount; ++i)
        WriteFile(QString::fromLatin1(vlt::CVeltraneDoc::BankFileName(i)), *contents[i]);
}

// The paths come in the same index order WriteBankFiles used.
vlt::CVeltraneDoc::BankFileSet BankFiles() {
    vlt::CVeltraneDoc::BankFileSet paths;
    for (int i = 0; i < vlt::CVeltraneDoc::kBankTableCount; ++i)
        paths[i] = Path(QString::fromLatin1(vlt::CVeltraneDoc::BankFileName(i)));
    return paths;
}

// The command line's import of the branch file into an empty TAPS_BRANCH of a database of the
// same tables. Gives the milliseconds it took, or -1 when it failed.
double CliImportMs() {
    // Each call starts from a fresh copy of the program's database, and the DELETE empties
    // TAPS_BRANCH, so every import goes into the same empty table.
    const QString cliDb = Path(QStringLiteral("cli.db"));
    QFile::remove(cliDb);
    QFile::copy(vlt::CVeltraneDoc::DatabasePath(), cliDb);
    QProcess p;
    QElapsedTimer t;
    // The clock covers starting the shell, the DELETE and the .import, so cli_ms includes the
    // process start-up.
    t.start();
    p.start(
        QStringLiteral("sqlite3"),
        {QStringLiteral("-batch"), QStringLiteral("-separator"), QStringLiteral("|"), cliDb,
         QStringLiteral("DELETE FROM TAPS_BRANCH;"),
         QStringLiteral(".import %1 TAPS_BRANCH").arg(Path(QStringLiteral("apsrtgsnode.txt")))});
    // A shell still running after 120 seconds counts as a failure, and so does one that exits
    // non-zero.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return -1;
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

void BM_ImportBranchFile(benchmark::State& state) {
    const QString branchFile = Path(QStringLiteral("apsrtgsnode.txt"));
    double oursMs = 0;
    double cliMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!g_doc->ImportBankFile(branchFile, 4)) {
            state.SkipWithError("import failed");
            return;
        }
        const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        // With manual time, only the program's own import counts as the iteration's time; the
        // shell's run afterwards is left out of it and appears only in the counters.
        state.SetIterationTime(ms / 1000);
        oursMs += ms;
        const double cli = CliImportMs();
        if (cli < 0) {
            state.SkipWithError("sqlite3 .import failed");
            return;
        }
        cliMs += cli;
    }
    // Averages over the five iterations; a ratio above 1 means the program's import took longer
    // than the shell's.
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursMs / n;
    state.counters["cli_ms"] = cliMs / n;
    state.counters["ratio"] = oursMs / cliMs;
    state.counters["rows"] = kBranchLines;
}
BENCHMARK(BM_ImportBranchFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReplaceAllSevenTables(benchmark::State& state) {
    QString error;
    for (auto _ : state) {
        // Every iteration replaces all the tables from the same files, so each pass does the same
        // work.
        if (!g_doc->ReplaceBankTables(BankFiles(), &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
}
BENCHMARK(BM_ReplaceAllSevenTables)->Unit(benchmark::kMillisecond)->Iterations(3);

// A lookup that fails stops its benchmark with an error, so failed calls are never timed as if
// they had succeeded.
void RunLookup(benchmark::State& state,
               const std::function<vlt::Outcome(vlt::CVeltraneDoc&)>& lookup) {
    for (auto _ : state) {
        if (!lookup(*g_doc)) {
            state.SkipWithError("lookup failed");
            return;
        }
    }
}

// The branch list of one city and bank in the sqlite3 shell: the program's query with the same
// values, on a copy of the directory with the same indexes. The shell runs it once, and then
// kRuns + 1 times; the difference over kRuns is one run, without the shell's start and the
// opening of the file. The milliseconds of one run, or -1 when the shell failed or gave other rows
// than `rows` a run.
double ShellBranchLookupMs(qsizetype rows) {
    const QString db = Path(QStringLiteral("shell.db"));
    QFile::remove(db);
    if (!QFile::copy(vlt::CVeltraneDoc::DatabasePath(), db))
        return -1;
    const QByteArray query =
        QStringLiteral("SELECT b.branch_name AS branch_name FROM TAPS_BRANCH b, TAPS_CITY c, "
                       "TAPS_BANK a WHERE b.city_no=c.city_no AND b.bank_no=a.bank_no "
                       "AND c.city_name='市7' AND a.bank_name='银行7';\n")
            .toUtf8();
    auto run = [&](int times) {
        QByteArray out;
        const double ms = vlt::bench::RunMs(
            QStringLiteral("sqlite3"), {QStringLiteral("-bail"), db}, &out, query.repeated(times));
        // A run prints one line per branch name, so out must hold rows × times newlines; with 67
        // rows and 501 runs that is 33,567.
        return ms >= 0 && out.count('\n') == rows * times ? ms : -1;
    };
    constexpr int kRuns = 500;
    const double once = run(1);
    const double many = run(kRuns + 1);
    if (once < 0 || many < 0)
        return -1;
    // For example, 12 ms once and 62 ms for 501 runs gives (62 − 12) / 500 = 0.1 ms a run; max
    // keeps timing noise from giving a negative result.
    return std::max(0.0, many - once) / kRuns;
}

// The lookup of a branch list (large/small-value lookup) beside the shell's floor.
void BM_BranchListAgainstShell(benchmark::State& state) {
    double ms = 0;
    QStringList names;
    for (auto _ : state) {
        // The names are kept after the loop ends, so the last lookup's row count can be passed on
        // to the shell's check.
        names.clear();
        QElapsedTimer t;
        t.start();
        if (!g_doc->GetApsBranchNames(QStringLiteral("市7"), QStringLiteral("银行7"), names).Ok()) {
            state.SkipWithError("lookup failed");
            return;
        }
        ms += double(t.nsecsElapsed()) / 1e6;
    }
    ms /= double(state.iterations());
    const double shell = ShellBranchLookupMs(names.size());
    if (shell < 0)
        state.SkipWithError("the sqlite3 shell failed or gave other rows");
    state.counters["ms"] = ms; // goal: 20
    state.counters["rows"] = double(names.size());
    state.counters["sqlite3_ms"] = shell;
    // The ratio is reported as 0 when the shell failed (-1) or measured no time.
    state.counters["ratio"] = shell > 0 ? ms / shell : 0;
}
BENCHMARK(BM_BranchListAgainstShell)->Unit(benchmark::kMillisecond)->Iterations(20);

void RegisterLookups() {
    using Doc = vlt::CVeltraneDoc;
    // Each value asked for here occurs in the generated files; branch 123456's name, for example,
    // is among the 200,000 written.
    const std::pair<const char*, std::function<vlt::Outcome(Doc&)>> lookups[] = {
        {"Lookup/GetBankNames",
         [](Doc& d) {
             QStringList l;
             return d.GetBankNames(l);
         }},
        {"Lookup/GetBankNoByName",
         [](Doc& d) {
             QString v;
             return d.GetBankNoByName(QStringLiteral("银行150"), v);
         }},
        {"Lookup/GetBankNameByNo",
         [](Doc& d) {
             QString v;
             return d.GetBankNameByNo(QStringLiteral("313000000150"), v);
         }},
        {"Lookup/GetApsProvinceNames",
         [](Doc& d) {
             QStringList l;
             return d.GetApsProvinceNames(l);
         }},
        {"Lookup/GetApsCityNames",
         [](Doc& d) {
             QStringList l;
             return d.GetApsCityNames(QStringLiteral("省7"), l);
         }},
        {"Lookup/GetApsBankNames",
         [](Doc& d) {
             QStringList l;
             return d.GetApsBankNames(l);
         }},
        {"Lookup/GetApsBranchNames",
         [](Doc& d) {
             QStringList l;
             return d.GetApsBranchNames(QStringLiteral("市7"), QStringLiteral("银行7"), l);
         }},
        {"Lookup/GetApsBranchNo",
         [](Doc& d) {
             QString v;
             return d.GetApsBranchNo(QStringLiteral("澄湾银行第123456支行"), v);
         }},
        {"Lookup/GetSameCityBankNames",
         [](Doc& d) {
             QStringList l;
             return d.GetSameCityBankNames(l);
         }},
        {"Lookup/GetClearingBankNames",
         [](Doc& d) {
             QStringList l;
             return d.GetClearingBankNames(QStringLiteral("行别3"), l);
         }},
        {"Lookup/GetClearingHouseInfo",
         [](Doc& d) {
             QString a, b, c;
             return d.GetClearingHouseInfo(QStringLiteral("清算行2500"), a, b, c);
         }},
    };
    for (const auto& [name, lookup] : lookups) {
        // The lookup is captured by copy, so the registered benchmark still holds it after this
        // array goes out of scope.
        benchmark::RegisterBenchmark(name, [lookup = lookup](benchmark::State& s) {
            RunLookup(s, lookup);
        })->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the QApplication start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_dir = std::make_unique<QTemporaryDir>();
    // Set before the document is made and cleared again before the temporary directory is removed.
    vlt::SetProgramDirectory(g_dir->path());
    WriteBankFiles();
    g_doc = std::make_unique<vlt::CVeltraneDoc>();
    QString error;
    // The directory is filled once, before any benchmark runs; if opening or filling fails, the
    // program exits with 1.
    if (!g_doc->OpenBankDatabase() || !g_doc->ReplaceBankTables(BankFiles(), &error))
        return 1;
    // Registered before Initialize, so the command line's benchmark filter applies to these
    // benchmarks as well.
    RegisterLookups();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The document is released before the program directory is cleared and the temporary directory
    // deleted.
    g_doc.reset();
    vlt::SetProgramDirectory(QString());
    g_dir.reset();
    return 0;
}
