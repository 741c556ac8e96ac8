// Export and import of 50,000 payroll rows through the workbook services of the pages, each beside
// its peer (openpyxl, as a whole Python process) and the import's reader process beside a bare
// unzip and SAX pass over the same parts.
//
//   build/bin/bench_WorkbookPayroll
#include "framework/DialogTemplate.h"
#include "framework/Prompter.h"
#include "framework/WorkbookReader.h"
#include "shell/BaseDialog.h"
#include "shell/SpreadsheetImport.h"

#include "BenchProcess.h"
#include "QtBenchMain.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <minizip/unzip.h>
#include <orcus/sax_parser.hpp>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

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
    void StoreRecordInRow(vlt::CListCtrl* into, int row) override {
        for (int c = 0; c < fields.size(); ++c)
            into->SetItemText(row, c + 1, fields[c]);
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

    // The peer: openpyxl's write-only mode, timed and measured inside its own process; its memory
    // as ours is measured, the peak beyond what the process held before the save began.
    const char* script = R"PY(
import sys, time, openpyxl
def status_mib(field):
    for line in open("/proc/self/status"):
        if line.startswith(field + ":"):
            return int(line.split()[1]) / 1024
    return 0
before = status_mib("VmRSS")
with open("/proc/self/clear_refs", "w") as clear:
    clear.write("5")
t = time.monotonic()
wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet("kvqb-tool")
ws.append(["序号", "合同号", "证件类型", "证件号码", "账号", "户名", "金额", "摘要", "附言"])
for i in range(50000):
    ws.append([str(i + 1), "HT%06d" % i, "01", "11010119900101%04d" % (i % 10000),
               "62220212345%08d" % i, "张三%d" % i, "%d.50" % (i % 9000 + 1), "工资", ""])
wb.save(sys.argv[1])
print((time.monotonic() - t) * 1000, status_mib("VmHWM") - before)
)PY";
    QByteArray out;
    if (vlt::bench::RunMs(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-c"), QString::fromUtf8(script),
                           answers.dir.filePath(QStringLiteral("openpyxl.xlsx"))},
                          &out) >= 0) {
        const QList<QByteArray> f = out.trimmed().split(' ');
        state.counters["openpyxl_ms"] = f.value(0).toDouble();
        state.counters["openpyxl_peak_extra_MiB"] = f.value(1).toDouble();
        state.counters["ratio_time"] = ms / f.value(0).toDouble();
        state.counters["ratio_memory"] = extraMiB / f.value(1).toDouble();
    }
}
BENCHMARK(BM_ExportPayroll50000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The least any reader of the workbook does: the sheet and its shared strings (the program's
// own workbooks write none: every text is inline) inflated, each into
// one buffer kept from part to part, and one pass of orcus's SAX parser over each that keeps
// nothing. Milliseconds, or -1.
double BareUnzipAndSaxMs(const QString& path) {
    QElapsedTimer t;
    t.start();
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return -1;
    std::vector<char> data;
    bool ok = true;
    for (const char* part : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
        if (unzLocateFile(zip, part, 0) != UNZ_OK) {
            ok = part[3] != 'w'; // the sheet is there; shared strings may not be
            continue;
        }
        if (unzOpenCurrentFile(zip) != UNZ_OK) {
            ok = false;
            break;
        }
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        data.resize(size_t(info.uncompressed_size) + 1);
        size_t size = 0;
        for (int got;
             (got = unzReadCurrentFile(zip, data.data() + size, unsigned(data.size() - size))) > 0;)
            size += size_t(got);
        unzCloseCurrentFile(zip);
        struct NoOp : orcus::sax_handler {
        } handler;
        orcus::sax_parser<NoOp> parser(data.data(), size, handler);
        parser.parse();
    }
    unzClose(zip);
    return ok ? double(t.nsecsElapsed()) / 1e6 : -1;
}

// The reader process alone on the workbook, as the import starts it (its answer to /dev/null),
// from its start to its end. Milliseconds, or -1.
double ReaderProcessMs(const QString& path) {
    const QByteArray program = QFile::encodeName(vlt::WorkbookReaderProgram());
    const vlt::WorkbookLimits limits;
    const std::vector<std::string> args = {
        program.toStdString(), std::to_string(limits.maxFileBytes),
        std::to_string(limits.maxUnpackedBytes), std::to_string(limits.maxCells),
        QFile::encodeName(path).toStdString()};
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 3, "/dev/null", O_WRONLY, 0);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// "导入Excel" of a 50,000-row payroll workbook, the reader process included (goal: at most 0.15
// of openpyxl's read-only reading of the same file, as a whole Python process), and the reader
// process alone against the bare unzip and SAX pass over the same parts (goal: at most 1.5 of
// it). Each ratio is of the means of the same run.
void BM_ImportPayroll50000(benchmark::State& state) {
    FixedAnswers answers;
    {
        PayrollPage source;
        Fill(source);
        source.ExportExcelWithTitle(source.list, QStringLiteral("批量代发"), 9, kColumns, true);
    }
    double ms = 0, readerMs = 0, floorMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PayrollPage page;
        readerMs += ReaderProcessMs(answers.path);
        floorMs += BareUnzipAndSaxMs(answers.path);
        state.ResumeTiming();
        QString count;
        QString total;
        QElapsedTimer t;
        t.start();
        if (vlt::ImportPayrollExcel(&page, page.list, 4, &count, &total) != kRows)
            state.SkipWithError("import failed");
        ms += double(t.nsecsElapsed()) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["ms"] = ms / n;
    state.counters["reader_ms"] = readerMs / n;
    state.counters["unzip_sax_ms"] = floorMs / n;
    state.counters["ratio_reader"] = readerMs / floorMs;

    // The peer: openpyxl's read-only mode, every cell's value read, timed as a whole process.
    const char* script = R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
n = 0
for row in wb.active.iter_rows(values_only=True):
    n += sum(1 for v in row if v is not None)
print(n)
)PY";
    const double peerMs =
        vlt::bench::RunMs(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-c"), QString::fromUtf8(script), answers.path});
    if (peerMs > 0) {
        state.counters["openpyxl_ms"] = peerMs;
        state.counters["ratio_openpyxl"] = ms / n / peerMs;
    }
}
BENCHMARK(BM_ImportPayroll50000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

VLT_QT_BENCHMARK_MAIN()
