// Export and import of 50,000 payroll rows through the workbook services of the pages.
#include "framework/DialogTemplate.h"
#include "framework/Prompter.h"
#include "shell/BaseDialog.h"
#include "shell/SpreadsheetImport.h"

#include "BenchProcess.h"
#include "QtBenchMain.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

namespace {

const QStringList kColumns = {"序号", "合同号", "证件类型", "证件号码", "账号",
                              "户名", "金额",   "摘要",     "附言"};
constexpr int kRows = 50000;

// Answers every dialog at once, for as long as it lives: the file dialogs with one workbook in a
// temporary folder, every box with OK.
class FixedAnswers : public vlt::Prompter {
public:
    FixedAnswers() : path(dir.filePath(QStringLiteral("payroll.xlsx"))) { Install(this); }
    ~FixedAnswers() override { Install(nullptr); }
    QTemporaryDir dir;
    QString path;
    vlt::Answer Message(QWidget*, const QString&, const QString&, vlt::Buttons,
                        vlt::Icon) override {
        return vlt::Answer::Ok;
    }
    std::optional<QString> SaveFileName(QWidget*, const vlt::FileDialogRequest&) override {
        return path;
    }
    std::optional<QString> OpenFileName(QWidget*, const vlt::FileDialogRequest&) override {
        return path;
    }
    int RunModal(QDialog&) override { return 1; }
    bool ChoosePrinter(QWidget*, QPrinter&) override { return false; }
};

const vlt::DialogTemplate& PageTemplate() {
    static const vlt::DialogTemplate tmpl{
        9002, 400, 240, "payroll", 9, {{100, vlt::Ctl::List, 0, 0, 400, 240, ""}}};
    return tmpl;
}

// A payroll page in small: fields kept as texts, every row accepted.
class PayrollPage : public vlt::CBaseDialog {
public:
    PayrollPage() : CBaseDialog(PageTemplate()) {
        Create(nullptr);
        list = Item<vlt::CListCtrl>(100);
        for (int c = 0; c < kColumns.size(); ++c)
            list->InsertColumn(c, kColumns[c], 60);
        fields = QStringList(kColumns.size() - 1, QString());
    }
    int CanLeavePage() override { return 0; }
    void SetField(int index, const QString& value) override {
        if (index >= 0 && index < fields.size())
            fields[index] = value;
    }
    void StoreRecordInRow(int row) override {
        for (int c = 0; c < fields.size(); ++c)
            list->SetItemText(row, c + 1, fields[c]);
    }
    vlt::CListCtrl* list;
    QStringList fields;
};

void Fill(PayrollPage& page) {
    std::vector<QStringList> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        rows.push_back({QString::number(i + 1),
                        QStringLiteral("HT%1").arg(i, 6, 10, QLatin1Char('0')),
                        QStringLiteral("身份证"),
                        QStringLiteral("11010119900101%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                        QStringLiteral("62220212345%1").arg(i, 8, 10, QLatin1Char('0')),
                        QStringLiteral("张三%1").arg(i), QStringLiteral("%1.50").arg(i % 9000 + 1),
                        QStringLiteral("工资"), QString()});
    page.list->AppendRows(std::move(rows));
}

// The export's time and the memory it takes beyond the page and its rows (goals: 0.4 s and
// 60 MiB), beside a write-only openpyxl save of the same cells in a Python process of its own.
void BM_ExportPayroll50000(benchmark::State& state) {
    FixedAnswers answers;
    PayrollPage page;
    Fill(page);
    double extraMiB = 0;
    double ms = 0;
    for (auto _ : state) {
        const double before = vlt::bench::RssMiB();
        vlt::bench::ResetPeakRss();
        QElapsedTimer t;
        t.start();
        if (!page.ExportExcelWithTitle(page.list, QStringLiteral("批量代发"), 9, kColumns, true))
            state.SkipWithError("export failed");
        ms += double(t.nsecsElapsed()) / 1e6;
        extraMiB = std::max(extraMiB, vlt::bench::PeakRssMiB() - before);
    }
    ms /= double(state.iterations());
    state.counters["ms"] = ms;
    state.counters["peak_extra_MiB"] = extraMiB;
    state.counters["time_vs_goal"] = ms / 400;
    state.counters["memory_vs_goal"] = extraMiB / 60;
    state.counters["bytes"] = double(QFileInfo(answers.path).size());

    // The peer: openpyxl's write-only mode, timed and measured inside its own process.
    const char* script = R"PY(
import resource, sys, time, openpyxl
t = time.monotonic()
wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet("kvqb-tool")
ws.append(["序号", "合同号", "证件类型", "证件号码", "账号", "户名", "金额", "摘要", "附言"])
for i in range(50000):
    ws.append([str(i + 1), "HT%06d" % i, "01", "11010119900101%04d" % (i % 10000),
               "62220212345%08d" % i, "张三%d" % i, "%d.50" % (i % 9000 + 1), "工资", ""])
wb.save(sys.argv[1])
print((time.monotonic() - t) * 1000, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024)
)PY";
    QByteArray out;
    if (vlt::bench::RunMs(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-c"), QString::fromUtf8(script),
                           answers.dir.filePath(QStringLiteral("openpyxl.xlsx"))},
                          &out) >= 0) {
        const QList<QByteArray> f = out.trimmed().split(' ');
        state.counters["openpyxl_ms"] = f.value(0).toDouble();
        state.counters["openpyxl_MiB"] = f.value(1).toDouble();
        state.counters["ratio_time"] = ms / f.value(0).toDouble();
    }
}
BENCHMARK(BM_ExportPayroll50000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportPayroll50000(benchmark::State& state) {
    FixedAnswers answers;
    {
        PayrollPage source;
        Fill(source);
        source.ExportExcelWithTitle(source.list, QStringLiteral("批量代发"), 9, kColumns, true);
    }
    for (auto _ : state) {
        state.PauseTiming();
        PayrollPage page;
        state.ResumeTiming();
        QString count;
        QString total;
        if (vlt::ImportPayrollExcel(&page, page.list, 4, &count, &total) != kRows)
            state.SkipWithError("import failed");
    }
}
BENCHMARK(BM_ImportPayroll50000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

VLT_QT_BENCHMARK_MAIN()
