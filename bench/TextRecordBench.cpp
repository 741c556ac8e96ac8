// Import and export of a 50,000-line payroll text file, against a bare GBK decode and "|" split
// of the same file.
//
//   build/bin/bench_TextRecordBench

#include "PayrollBatchText.h"
#include "framework/Codec.h"
#include "framework/Prompter.h"
#include "shell/BaseDialog.h"
#include "shell/TextHelpers.h"
#include "shell/TextRecords.h"
#include "support/QuietPrompter.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vlt;

namespace {

// Number of records in the generated file; BM_ImportPayrollText reports an error unless the import
// stores exactly this many rows.
constexpr int kRows = 50000;

// The template is a function-local static, built on the first call, so every PayrollPage is
// constructed from the same object.
const DialogTemplate& PageTemplate() {
    static const DialogTemplate tmpl{9001, 200, 100, "代发工资", 9, {}};
    return tmpl;
}

// A payroll-like page: seven fields per record after the row number.
class PayrollPage : public CBaseDialog {
public:
    PayrollPage() : CBaseDialog(PageTemplate()) {
        // Nine headings: column 0 is the row number and columns 1 to 8 take the eight input fields
        // in order.
        const char* headings[] = {"序号", "签约专号", "证件类型", "证件号码", "账号",
                                  "户名", "金额",     "摘要",     "备注"};
        for (int c = 0; c < 9; ++c)
            list.InsertColumn(c, QString::fromUtf8(headings[c]), 80);
    }
    int CanLeavePage() override { return 0; }
    // Only indices 0 to 7 are kept; any other index is dropped without effect.
    void SetField(int index, const QString& value) override {
        if (index >= 0 && index < 8)
            input[index] = value;
    }
    // Only input[5] is checked, and it lands in column 6, the "金额" heading.
    bool ValidateRecord(int, bool) override { return IsPositiveAmount(input[5]); }
    // Field i goes to column i+1, so column 0 is left for the caller to fill.
    void StoreRecordInRow(CListCtrl* into, int row) override {
        for (int c = 1; c < 9; ++c)
            into->SetItemText(row, c, input[c - 1]);
        MarkRowsUnsaved();
    }
    CListCtrl list;
    QString input[8];
};

// The file is written on the first call only, and the same path is returned after that. Because
// the temporary directory is static, it lasts until the process exits.
const QString& FilePath() {
    static QTemporaryDir dir;
    static const QString path = dir.path() + QStringLiteral("/payroll.txt");
    static bool written = false;
    if (!written) {
        const QString text = PayrollBatchText(kRows);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(*ToAnsi(text));
        written = true;
    }
    return path;
}

void BM_BareDecodeAndSplit(benchmark::State& state) {
    const QString& path = FilePath();
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QString text = *FromAnsi(f.readAll());
        qsizetype fields = 0;
        // SkipEmptyParts drops the empty piece after the final "\r\n", so only record lines are
        // counted.
        for (QStringView line : QStringView(text).split(u"\r\n", Qt::SkipEmptyParts))
            fields += line.split(u'|').size();
        // Keeping the count observable stops the compiler from removing the decode and split as
        // dead work.
        benchmark::DoNotOptimize(fields);
    }
}
BENCHMARK(BM_BareDecodeAndSplit)->Unit(benchmark::kMillisecond);

// The record lines of the file read and decoded, as an import reads them.
void BM_ReadRecordLines(benchmark::State& state) {
    const QString& path = FilePath();
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        // The loop ends at the first result other than Ok.
        RecordLineReader reader(&f);
        qsizetype chars = 0;
        QString line;
        while (reader.Next(&line) == RecordLine::Ok)
            chars += line.size();
        benchmark::DoNotOptimize(chars);
    }
}
BENCHMARK(BM_ReadRecordLines)->Unit(benchmark::kMillisecond);

void BM_ImportPayrollText(benchmark::State& state) {
    const QString& path = FilePath();
    for (auto _ : state) {
        // Building and destroying the page are paused, so only the import is timed. A fresh page
        // each iteration keeps rows from piling up across runs.
        state.PauseTiming();
        auto page = std::make_unique<PayrollPage>();
        state.ResumeTiming();
        QString count, total;
        // The return value is the number of rows stored, which is checked against kRows.
        const int stored = page->ImportPayrollText(&page->list, path, 6, &count, &total, true);
        if (stored != kRows)
            state.SkipWithError("not every row was imported");
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportPayrollText)->Unit(benchmark::kMillisecond);

void BM_ExportText(benchmark::State& state) {
    PayrollPage page;
    QString count, total;
    // The list is filled once before timing starts; each iteration then writes the same rows over
    // the same output file.
    page.ImportPayrollText(&page.list, FilePath(), 6, &count, &total, true);
    // The output sits beside the input in the temporary directory and is removed with it.
    const QString out = FilePath() + QStringLiteral(".out");
    for (auto _ : state) {
        if (!page.ExportText(&page.list, out, false))
            state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond);

// What any export must do: join the list's texts, encode them and write the file.
void BM_BareJoinAndWrite(benchmark::State& state) {
    PayrollPage page;
    QString count, total;
    page.ImportPayrollText(&page.list, FilePath(), 6, &count, &total, true);
    const QString out = FilePath() + QStringLiteral(".bare");
    for (auto _ : state) {
        QString text;
        // Columns 1 to 8 of each row are joined, each followed by "|", with "\r\n" after each row.
        // The row-number column 0 is left out.
        for (int r = 0; r < page.list.GetItemCount(); ++r) {
            for (int c = 1; c < 9; ++c) {
                text += page.list.GetItemText(r, c);
                text += QLatin1Char('|');
            }
            text += QLatin1String("\r\n");
        }
        QFile f(out);
        f.open(QIODevice::WriteOnly);
        f.write(*ToAnsi(text));
    }
}
BENCHMARK(BM_BareJoinAndWrite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Without a platform set, the offscreen one is used so the pages can be built with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Prompts raised by the pages go to this quiet prompter during the runs. It is uninstalled
    // before it goes out of scope.
    test::QuietPrompter prompter;
    Prompter::Install(&prompter);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Prompter::Install(nullptr);
    return 0;
}
