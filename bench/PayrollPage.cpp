// The payroll credit page with a batch of 50,000 rows, through its buttons: the text import (every
// line checked and stored, every new payee appended to the register), the text export and the
// encrypted export through the real module.
//
//   build/bin/bench_PayrollPage

#include "BenchProcess.h"
#include "FilePrompter.h"
#include "FirstImport.h"
#include "PayrollBatchText.h"
#include "QtBenchMain.h"
#include "framework/Codec.h"
#include "framework/EncryptionModule.h"
#include "framework/ProgramDirectory.h"
#include "framework/Prompter.h"
#include "inbank/PayrollCreditDlg.h"
#include "res/PayrollCreditTemplate.h"
#include "shell/Settings.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vlt;

namespace {

constexpr int kRows = 50000;

using bench::FilePrompter;

// A program directory with the module and a code, a batch file of 50,000 payees, and the page.
class Setup {
public:
    Setup() {
        SetProgramDirectory(dir_.path());
        const QString module = QString::fromLatin1(kEncryptionModuleFile);
        // The tests' key stands for the bank's.
        const QString key = QString::fromLatin1(settings::kEnvelopeKeyFile);
        moduleReady =
            QFile::copy(QCoreApplication::applicationDirPath() + "/" + module,
                        ProgramFile(module)) &&
            QFile::copy(QStringLiteral(VLT_TEST_DATA_DIR "/smenvelope/") + key, ProgramFile(key));
        QFile code(ProgramFile("standard.ini"));
        code.open(QIODevice::WriteOnly);
        code.write(QByteArray("ab12CD\0", 7));
        code.close();

        const QString text = PayrollBatchText(kRows);
        QFile batch(ProgramFile("batch.txt"));
        batch.open(QIODevice::WriteOnly);
        batch.write(*ToAnsi(text));
        batch.close();

        prompter.open = ProgramFile("batch.txt");
        Prompter::Install(&prompter);
        page = std::make_unique<CPayrollCreditDlg>();
        page->Create(nullptr);
        page->ShowWindow(true);
    }
    ~Setup() {
        page.reset();
        Prompter::Install(nullptr);
        SetProgramDirectory(QString());
    }
    void Click(int id) { page->Item<QAbstractButton>(id)->click(); }
    // A fresh page and register, as after leaving the page.
    void Clear() {
        page->ClearPage();
        page->ResetPage(true);
        QFile::remove(ProgramFile("PayrollCreditAccount.txt"));
        page->ShowWindow(false);
        page->ShowWindow(true);
    }

    QString Dir() const { return dir_.path(); }

    bool moduleReady = false;
    FilePrompter prompter;
    std::unique_ptr<CPayrollCreditDlg> page;

private:
    QTemporaryDir dir_;
};

// The least an import of the file does, as tight as it goes: the file read in 64 KiB blocks, the
// whole lines of each block decoded from GBK by iconv into one buffer kept from block to block,
// every CR LF line split at "|" and kept as one string per row in the shape the list keeps a row
// in (where each cell ends, then the cells end to end), up to the first empty line. No checks,
// no widgets. Milliseconds, or -1.
double TightFloorMs(const QString& path, size_t* keptRows = nullptr) {
    QElapsedTimer t;
    t.start();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return -1;
    iconv_t cd = iconv_open("UTF-16LE", "CP936");
    std::vector<char> bytes;
    bytes.reserve(1 << 17);
    std::vector<char16_t> wide((1 << 17) + 16);
    std::vector<std::u16string> rows;
    std::vector<size_t> ends;
    std::vector<char> block(1 << 16);
    for (bool eof = false; !eof;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n <= 0)
            eof = true;
        else
            bytes.insert(bytes.end(), block.data(), block.data() + n);
        size_t cut = 0; // whole lines only: no GBK trail byte is CR or LF
        for (size_t i = bytes.size(); i >= 2; --i)
            if (bytes[i - 2] == '\r' && bytes[i - 1] == '\n') {
                cut = i;
                break;
            }
        if (eof)
            cut = bytes.size();
        if (cut == 0)
            continue;
        if (wide.size() < cut + 16)
            wide.resize(cut + 16);
        char* in = bytes.data();
        size_t inLeft = cut;
        char* out = reinterpret_cast<char*>(wide.data());
        size_t outLeft = wide.size() * 2;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        iconv(cd, &in, &inLeft, &out, &outLeft);
        const size_t units = (wide.size() * 2 - outLeft) / 2;
        const char16_t* w = wide.data();
        for (size_t pos = 0; pos < units;) {
            size_t end = pos;
            while (end + 1 < units && !(w[end] == u'\r' && w[end + 1] == u'\n'))
                ++end;
            if (end + 1 >= units)
                end = units;
            if (end == pos)
                break; // an empty line ends the records
            ends.clear();
            size_t text = 0, q = pos;
            for (size_t i = pos; i < end; ++i)
                if (w[i] == u'|') {
                    text += i - q;
                    ends.push_back(text);
                    q = i + 1;
                }
            std::u16string row(ends.size() * 2 + text, u'\0');
            char16_t* d = row.data();
            for (size_t k = 0; k < ends.size(); ++k) {
                d[2 * k] = char16_t(ends[k]);
                d[2 * k + 1] = char16_t(ends[k] >> 16);
            }
            char16_t* o = d + 2 * ends.size();
            q = pos;
            for (size_t i = pos; i < end; ++i)
                if (w[i] == u'|') {
                    std::memcpy(o, w + q, (i - q) * 2);
                    o += i - q;
                    q = i + 1;
                }
            rows.push_back(std::move(row));
            pos = end + 2;
        }
        bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
    }
    iconv_close(cd);
    ::close(fd);
    if (keptRows)
        *keptRows = rows.size();
    return double(t.nsecsElapsed()) / 1e6;
}

// A reference floor program given by VLT_REFERENCE_FLOOR, run on the file: it prints the rows it
// kept and its best time in milliseconds. -1 without one.
double ReferenceFloorMs(const QString& path) {
    const QString program = qEnvironmentVariable("VLT_REFERENCE_FLOOR");
    QByteArray out;
    if (program.isEmpty() || vlt::bench::RunMs(program, {path}, &out) < 0)
        return -1;
    const QList<QByteArray> f = out.trimmed().split(' ');
    return f.value(0).toInt() == kRows ? f.value(1).toDouble() : -1;
}

// "导入文本" of 50,000 new payees, every line checked, stored and its payee put into the
// register, beside the tight floor on the same file (goal: at most 2.5 times it); with
// VLT_REFERENCE_FLOOR the reference floor program too, which the floor here must not be slower
// than (floor_vs_reference at most 1, best against best), and the import beside it
// (ratio_reference, goal at most 2.5).
void BM_PageImportText(benchmark::State& state) {
    Setup s;
    double ms = 0;
    double floor = 0;
    double floorBest = 1e300;
    // The first import, into a process that has not yet grown: its time, the peak memory it
    // took and what stays once it is done.
    double firstMs = -1, firstFloor = 0, peakMiB = 0, keptMiB = 0;
    // Each import over the floor taken just before it: the machine's slower and faster spells
    // disturb a pair next to each other in time least.
    std::vector<double> pairRatios;
    for (auto _ : state) {
        state.PauseTiming();
        s.Clear();
        size_t floorRows = 0;
        const double f = TightFloorMs(s.prompter.open, &floorRows);
        if (floorRows != kRows)
            state.SkipWithError("the floor did not keep every row");
        floor += f;
        floorBest = std::min(floorBest, f);
        const double before = vlt::bench::RssMiB();
        vlt::bench::ResetPeakRss();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        s.Click(bp::IDC_IMPORT_TEXT);
        const double took = double(t.nsecsElapsed()) / 1e6;
        ms += took;
        pairRatios.push_back(took / f);
        if (firstMs < 0) {
            firstMs = took;
            firstFloor = f;
            peakMiB = vlt::bench::PeakRssMiB() - before;
            keptMiB = vlt::bench::RssMiB() - before;
        }
        if (s.page->MainList()->GetItemCount() != kRows)
            state.SkipWithError("not every row was imported");
    }
    const double n = double(state.iterations());
    state.counters["ms"] = ms / n;
    state.counters["floor_ms"] = floor / n;
    state.counters["ratio"] = ms / floor;
    std::sort(pairRatios.begin(), pairRatios.end());
    if (!pairRatios.empty())
        state.counters["ratio_median"] = pairRatios[pairRatios.size() / 2];
    state.counters["first_ms"] = firstMs;
    state.counters["first_ratio"] = firstMs / firstFloor;
    state.counters["first_peak_MiB"] = peakMiB;
    state.counters["first_kept_MiB"] = keptMiB;
    if (const double reference = ReferenceFloorMs(s.prompter.open); reference > 0) {
        state.counters["reference_floor_ms"] = reference;
        state.counters["floor_vs_reference"] = floorBest / reference;
        // The goal held against the reference floor: at most 2.5 times it.
        state.counters["ratio_reference"] = ms / n / reference;
    }
}
BENCHMARK(BM_PageImportText)->Unit(benchmark::kMillisecond)->Iterations(9);

// "导入文本" of the same 50,000 new payees as a clerk meets it: the first import into a page just
// shown, in a program just started, with a register of its own (a fresh process each round).
// Beside it the tight floor's one pass over the file, also in a fresh process, and with
// VLT_REFERENCE_FLOOR the reference floor program; the rounds take the three in turn.
//   first_ms, first_floor_ms: the medians of the import and of the floor;
//   first_ratio: the median of each import over the floor taken just before it (goal: at most
//     2.5);
//   first_vs_reference: the import's median over the reference floor's (goal: at most 2.5).
void BM_PageImportTextFirst(benchmark::State& state) {
    Setup s;
    const QString file = s.prompter.open;
    std::vector<double> imports, floors, references, ratios;
    bool whole = true;
    for (auto _ : state) {
        for (int round = 0; round < 11; ++round) {
            const bench::FirstImport floor =
                bench::FirstImportInProcess({QStringLiteral("floor"), file});
            const bench::FirstImport import =
                bench::FirstImportInProcess({QStringLiteral("text"), s.Dir()});
            whole = whole && floor.rows == kRows && import.rows == kRows;
            floors.push_back(floor.ms);
            imports.push_back(import.ms);
            ratios.push_back(import.ms / floor.ms);
            if (const double reference = ReferenceFloorMs(file); reference > 0)
                references.push_back(reference);
        }
    }
    if (!whole)
        state.SkipWithError("not every row was imported, or the floor did not keep every row");
    state.counters["first_ms"] = bench::Median(imports);
    state.counters["first_floor_ms"] = bench::Median(floors);
    state.counters["first_ratio"] = bench::Median(ratios);
    if (!references.empty()) {
        state.counters["reference_floor_ms"] = bench::Median(references);
        state.counters["first_vs_reference"] = bench::Median(imports) / bench::Median(references);
    }
}
BENCHMARK(BM_PageImportTextFirst)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PageExportText(benchmark::State& state) {
    Setup s;
    s.Click(bp::IDC_IMPORT_TEXT);
    s.prompter.saveAs = ProgramFile("out.txt");
    for (auto _ : state)
        s.Click(bp::IDC_EXPORT_TEXT);
    state.counters["bytes"] = double(QFile(s.prompter.saveAs).size());
}
BENCHMARK(BM_PageExportText)->Unit(benchmark::kMillisecond);

void BM_PageEncryptedExport(benchmark::State& state) {
    Setup s;
    if (!s.moduleReady) {
        state.SkipWithError("the encryption module or the tests' envelope key is missing");
        return;
    }
    s.Click(bp::IDC_IMPORT_TEXT);
    s.prompter.saveAs = ProgramFile("sealed.txt");
    for (auto _ : state) {
        QFile::remove(s.prompter.saveAs);
        s.Click(res::IDC_PR_ENCRYPTED_EXPORT);
        if (!QFile::exists(s.prompter.saveAs))
            state.SkipWithError("export failed");
    }
    state.counters["bytes"] = double(QFile(s.prompter.saveAs).size());
}
BENCHMARK(BM_PageEncryptedExport)->Unit(benchmark::kMillisecond);

// The benchmark run as a process of its own: "text DIR", the first import of DIR/batch.txt into
// a page just shown; "floor FILE", the tight floor's one pass over the file.
int Child(const QStringList& args) {
    if (args.value(0) == QLatin1String("floor")) {
        size_t rows = 0;
        const double ms = TightFloorMs(args.value(1), &rows);
        std::printf("%.3f 0 0 %zu\n", ms, rows);
        return ms < 0 ? 1 : 0;
    }
    if (args.value(0) == QLatin1String("text")) {
        const QString dir = args.value(1);
        return bench::RunFirstImport<CPayrollCreditDlg>(
            dir, QStringLiteral("PayrollCreditAccount.txt"), bp::IDC_IMPORT_TEXT,
            dir + QStringLiteral("/batch.txt"));
    }
    return 2;
}

} // namespace

VLT_QT_BENCHMARK_MAIN_WITH_CHILD(Child)
