// The in-bank transfer page with a full batch: 5,000 rows imported from a text file, then a
// fuzzy search over them and the return to the whole list.
//
//   build/bin/bench_BatchPageBench

#include "QtBenchMain.h"
#include "framework/Codec.h"
#include "framework/ProgramDirectory.h"
#include "framework/Prompter.h"
#include "inbank/InsidePaymentDlg.h"
#include "res/InsidePaymentTemplate.h"

#include <QFile>
#include <QTemporaryDir>

using namespace vlt;

namespace {

constexpr int kRows = 5000;

// Opens the batch file for the import and answers every box at once.
class BenchPrompter : public Prompter {
public:
    // Every open-file dialog returns this path, so the page's text import reads the batch written
    // by the fixture.
    QString file;
    Answer Message(QWidget*, const QString&, const QString&, Buttons, Icon) override {
        return Answer::Ok;
    }
    std::optional<QString> SaveFileName(QWidget*, const FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<QString> OpenFileName(QWidget*, const FileDialogRequest&) override {
        return file;
    }
    int RunModal(QDialog&) override { return IDCANCEL; }
    bool ChoosePrinter(QWidget*, QPrinter&) override { return false; }
};

struct Fixture {
    // The batch file and the prompter are set up once per benchmark, not once per iteration.
    Fixture() {
        SetProgramDirectory(dir.path());
        QString text;
        for (int i = 0; i < kRows; ++i)
            text += QStringLiteral("62220%1||收款人%1||%2.50|货款|第%1笔|\r\n")
                        .arg(i, 6, 10, QLatin1Char('0'))
                        .arg(i % 900 + 1);
        prompter.file = dir.path() + QStringLiteral("/batch.txt");
        QFile f(prompter.file);
        f.open(QIODevice::WriteOnly);
        // The text is written through ToAnsi.
        f.write(*ToAnsi(text));
        Prompter::Install(&prompter);
    }
    ~Fixture() {
        // The prompter is uninstalled before the member is destroyed, so no installed pointer
        // outlives it.
        Prompter::Install(nullptr);
        SetProgramDirectory(QString());
    }
    QTemporaryDir dir;
    BenchPrompter prompter;
};

void Import5000(benchmark::State& state) {
    Fixture fx;
    for (auto _ : state) {
        // A fresh page each iteration makes every import start from an empty list.
        CInsidePaymentDlg page;
        page.Create(nullptr);
        page.OnBnClickedImportText();
        benchmark::DoNotOptimize(page.MainList()->GetItemCount());
    }
}
BENCHMARK(Import5000)->Unit(benchmark::kMillisecond);

void FuzzySearchAndReturn(benchmark::State& state) {
    Fixture fx;
    CInsidePaymentDlg page;
    page.Create(nullptr);
    page.OnBnClickedImportText();
    for (auto _ : state) {
        page.OnBnClickedFieldName();
        page.OnBnClickedFuzzySearch();
        // Every payee here starts with 收款人00, because the six-digit indexes all stay below 005000.
        page.SetDlgItemText(bp::IDC_SEARCH_TEXT, QStringLiteral("收款人00"));
        page.SearchRows();
        benchmark::DoNotOptimize(page.SearchList()->GetItemCount());
        // Going back to the whole list leaves the page as the next iteration expects it.
        page.ShowMainList();
    }
}
BENCHMARK(FuzzySearchAndReturn)->Unit(benchmark::kMillisecond);

} // namespace

VLT_QT_BENCHMARK_MAIN()
