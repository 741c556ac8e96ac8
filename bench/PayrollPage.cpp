// The payroll credit page with a batch of 50,000 rows, through its buttons: the text import (every
// line checked and stored, every new payee appended to the register), the text export and the
// encrypted export through the real module.
//
//   build/bin/bench_PayrollPage

#include "BenchProcess.h"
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
#include <benchmark/benchmark.h>
#include <memory>

using namespace vlt;

namespace {

constexpr int kRows = 50000;

// Answers every box at once: the chosen files, Yes to questions, OK to the rest.
class FilePrompter : public Prompter {
public:
    Answer Message(QWidget*, const QString&, const QString&, Buttons buttons, Icon) override {
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    std::optional<QString> SaveFileName(QWidget*, const FileDialogRequest&) override {
        return saveAs;
    }
    std::optional<QString> OpenFileName(QWidget*, const FileDialogRequest&) override {
        return open;
    }
    int RunModal(QDialog&) override { return 2; }
    bool ChoosePrinter(QWidget*, QPrinter&) override { return false; }
    QString saveAs, open;
};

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

    bool moduleReady = false;
    FilePrompter prompter;
    std::unique_ptr<CPayrollCreditDlg> page;

private:
    QTemporaryDir dir_;
};

// What any import of the file must do: read it, decode it from GBK and split it at "|".
double BareDecodeAndSplitMs(const QString& path) {
    QElapsedTimer t;
    t.start();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = FromAnsi(f.readAll()).value_or(QString());
    qsizetype fields = 0;
    for (QStringView line : QStringView(text).split(u"\r\n", Qt::SkipEmptyParts))
        fields += line.split(u'|').size();
    benchmark::DoNotOptimize(fields);
    return double(t.nsecsElapsed()) / 1e6;
}

// "导入文本" of 50,000 new payees, every line checked, stored and its payee put into the
// register, beside the bare decode and split of the same file (goal: at most twice it).
void BM_PageImportText(benchmark::State& state) {
    Setup s;
    double ms = 0;
    double floor = 0;
    // The first import, into a process that has not yet grown: its time, the peak memory it
    // took and what stays once it is done.
    double firstMs = -1, firstFloor = 0, peakMiB = 0, keptMiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.Clear();
        const double f = BareDecodeAndSplitMs(s.prompter.open);
        floor += f;
        const double before = vlt::bench::RssMiB();
        vlt::bench::ResetPeakRss();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        s.Click(bp::IDC_IMPORT_TEXT);
        const double took = double(t.nsecsElapsed()) / 1e6;
        ms += took;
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
    state.counters["first_ms"] = firstMs;
    state.counters["first_ratio"] = firstMs / firstFloor;
    state.counters["first_peak_MiB"] = peakMiB;
    state.counters["first_kept_MiB"] = keptMiB;
}
BENCHMARK(BM_PageImportText)->Unit(benchmark::kMillisecond)->Iterations(3);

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

} // namespace

VLT_QT_BENCHMARK_MAIN()
