// The workbook export and import of the real pages through their buttons, each beside its peer:
// the payroll page's 50,000 rows through "导出Excel" and "导入Excel" beside openpyxl (as a whole
// Python process) and beside the page's own "导入文本" of the same rows; the import's reader
// process beside a bare unzip and SAX pass over the same parts; and the in-bank transfer page's
// 5,000 rows through "导入Excel" beside its "导入文本".
//
//   build/bin/bench_WorkbookPayroll
#include "BenchProcess.h"
#include "FilePrompter.h"
#include "FirstImport.h"
#include "PayrollBatchText.h"
#include "QtBenchMain.h"
#include "framework/Codec.h"
#include "framework/ProgramDirectory.h"
#include "framework/Prompter.h"
#include "framework/WorkbookFormats.h"
#include "framework/WorkbookReader.h"
#include "inbank/InsidePaymentDlg.h"
#include "inbank/PayrollCreditDlg.h"
#include "res/BatchPageControls.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <minizip/unzip.h>
#include <orcus/sax_parser.hpp>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using namespace vlt;

namespace {

constexpr int kPayrollRows = 50000;
constexpr int kTransferRows = 5000;

using bench::FilePrompter;

// An in-bank transfer batch file: every payee a new account.
QString TransferBatchText(int rows) {
    QString text;
    for (int i = 1; i <= rows; ++i)
        text += QStringLiteral("62220202%1||李敏%2||%3.%4|货款|三月货款|\r\n")
                    .arg(i, 8, 10, QLatin1Char('0'))
                    .arg(i % 100)
                    .arg(100 + i % 9000)
                    .arg(i % 100, 2, 10, QLatin1Char('0'));
    return text;
}

using bench::CpuMs;

// One import through a button: its time as the clerk waits, the processor time of the page's
// own process (the parent) and of the reader process it waited for.
struct ImportTimes {
    double ms = 0, pageCpuMs = 0, readerCpuMs = 0;
    void Add(const ImportTimes& t) {
        ms += t.ms;
        pageCpuMs += t.pageCpuMs;
        readerCpuMs += t.readerCpuMs;
    }
    ImportTimes Mean(double n) const { return {ms / n, pageCpuMs / n, readerCpuMs / n}; }
    void KeepLeast(const ImportTimes& t) {
        ms = std::min(ms, t.ms);
        pageCpuMs = std::min(pageCpuMs, t.pageCpuMs);
        readerCpuMs = std::min(readerCpuMs, t.readerCpuMs);
    }
};

// A program directory with a page of the given kind, its batch as a text file and, written by
// the page's own "导出Excel" from those rows, as a workbook.
template <class Page> class Setup {
public:
    Setup(const QString& batchText, const QString& registerFile) : registerFile_(registerFile) {
        SetProgramDirectory(dir_.path());
        textPath = ProgramFile("batch.txt");
        workbookPath = ProgramFile("batch.xlsx");
        QFile batch(textPath);
        batch.open(QIODevice::WriteOnly);
        batch.write(*ToAnsi(batchText));
        batch.close();
        Prompter::Install(&prompter);
        page = std::make_unique<Page>();
        page->Create(nullptr);
        page->ShowWindow(true);
        prompter.open = textPath;
        firstText = TimeClick(bp::IDC_IMPORT_TEXT);
        rows = page->MainList()->GetItemCount();
        prompter.saveAs = workbookPath;
        Click(bp::IDC_EXPORT_EXCEL);
        Clear();
    }
    ~Setup() {
        page.reset();
        Prompter::Install(nullptr);
        SetProgramDirectory(QString());
    }
    void Click(int id) { page->template Item<QAbstractButton>(id)->click(); }
    // A click, timed.
    ImportTimes TimeClick(int id) {
        const double self = CpuMs(RUSAGE_SELF);
        const double children = CpuMs(RUSAGE_CHILDREN);
        QElapsedTimer t;
        t.start();
        Click(id);
        ImportTimes times;
        times.ms = double(t.nsecsElapsed()) / 1e6;
        times.pageCpuMs = CpuMs(RUSAGE_SELF) - self;
        times.readerCpuMs = CpuMs(RUSAGE_CHILDREN) - children;
        return times;
    }
    // A fresh page and register, as after leaving the page.
    void Clear() {
        page->ClearPage();
        page->ResetPage(true);
        QFile::remove(ProgramFile(registerFile_));
        page->ShowWindow(false);
        page->ShowWindow(true);
    }

    QString Dir() const { return dir_.path(); }

    FilePrompter prompter;
    std::unique_ptr<Page> page;
    QString textPath, workbookPath;
    int rows = 0;          // of the batch, as the text import stored them
    ImportTimes firstText; // that import, the first of the process

private:
    QTemporaryDir dir_;
    QString registerFile_;
};

template <class Page> ImportTimes TimeImport(Setup<Page>& s, int button, const QString& file) {
    s.Clear();
    s.prompter.open = file;
    return s.TimeClick(button);
}

// openpyxl's read-only mode, every cell's value read, timed as a whole Python process.
double OpenpyxlReadMs(const QString& path) {
    const char* script = R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
n = 0
for row in wb.active.iter_rows(values_only=True):
    n += sum(1 for v in row if v is not None)
print(n)
)PY";
    return vlt::bench::RunMs(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral("-c"), QString::fromUtf8(script), path});
}

// openpyxl's read-only reading of the workbook beside the import's `ms`: openpyxl_ms and
// ratio_openpyxl (goal: at most 0.15).
void CompareWithOpenpyxl(benchmark::State& state, const QString& workbookPath, double ms) {
    if (const double peerMs = OpenpyxlReadMs(workbookPath); peerMs > 0) {
        state.counters["openpyxl_ms"] = peerMs;
        state.counters["ratio_openpyxl"] = ms / peerMs;
    }
}

// "导入Excel" of a batch's workbook beside "导入文本" of the same rows on the same page, each
// `rounds` times in turn; the workbook's times, the text's, and the counters of both:
//   ms, page_ms, reader_cpu_ms: the workbook import as the clerk waits, the page's own processor
//     time (the reader process excluded), the reader process's;
//   text_ms, text_cpu_ms: the text import of the same rows;
//   page_vs_text: the workbook import's page share over the text import's (goal: at most 1);
//   page_vs_text_best: the same of the least of each, which a busy machine disturbs less;
//   page_vs_text_median: the median of the rounds' own ratios, each of two imports next to
//     each other in time, which the machine's slower and faster spells disturb least;
//   first_page_ms, first_text_cpu_ms, first_page_vs_text: the first of each import in the
//     process (the text import's ran as the batch was set up), apart from the rounds: both
//     imports are timed in rounds once each has run once, as a clerk's second import runs.
template <class Page>
void CompareImports(benchmark::State& state, Setup<Page>& s, int rounds, ImportTimes* workbook) {
    const ImportTimes first = TimeImport(s, bp::IDC_IMPORT_EXCEL, s.workbookPath);
    state.counters["first_page_ms"] = first.pageCpuMs;
    state.counters["first_text_cpu_ms"] = s.firstText.pageCpuMs;
    state.counters["first_page_vs_text"] = first.pageCpuMs / s.firstText.pageCpuMs;
    ImportTimes excel, text;
    const double none = 1e300;
    ImportTimes excelBest{none, none, none}, textBest{none, none, none};
    bool whole = true;
    std::vector<double> ratios;
    auto timeImport = [&](int button, const QString& file) {
        const ImportTimes times = TimeImport(s, button, file);
        whole = whole && s.page->MainList()->GetItemCount() == s.rows;
        return times;
    };
    for (int i = 0; i < rounds; ++i) {
        // Every other round the text import goes first, so that neither import always has the
        // machine as the other left it.
        ImportTimes e, t;
        if (i % 2 == 0) {
            e = timeImport(bp::IDC_IMPORT_EXCEL, s.workbookPath);
            t = timeImport(bp::IDC_IMPORT_TEXT, s.textPath);
        } else {
            t = timeImport(bp::IDC_IMPORT_TEXT, s.textPath);
            e = timeImport(bp::IDC_IMPORT_EXCEL, s.workbookPath);
        }
        excel.Add(e);
        text.Add(t);
        excelBest.KeepLeast(e);
        textBest.KeepLeast(t);
        ratios.push_back(e.pageCpuMs / t.pageCpuMs);
    }
    std::sort(ratios.begin(), ratios.end());
    if (!whole || s.rows == 0)
        state.SkipWithError("not every row was imported");
    excel = excel.Mean(rounds);
    text = text.Mean(rounds);
    state.counters["rows"] = s.rows;
    state.counters["ms"] = excel.ms;
    state.counters["page_ms"] = excel.pageCpuMs;
    state.counters["reader_cpu_ms"] = excel.readerCpuMs;
    state.counters["text_ms"] = text.ms;
    state.counters["text_cpu_ms"] = text.pageCpuMs;
    state.counters["page_vs_text"] = excel.pageCpuMs / text.pageCpuMs;
    state.counters["whole_vs_text"] = excel.ms / text.ms;
    state.counters["page_vs_text_best"] = excelBest.pageCpuMs / textBest.pageCpuMs;
    state.counters["page_vs_text_median"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    *workbook = excel;
}

// "导出Excel" of the payroll page's 50,000 rows: its time and the memory it takes beyond the page
// and its rows (goals: 0.4 s and 60 MiB), beside a write-only openpyxl save of the same cells in a
// Python process of its own.
void BM_ExportPayroll50000(benchmark::State& state) {
    Setup<CPayrollCreditDlg> s(PayrollBatchText(kPayrollRows),
                               QStringLiteral("PayrollCreditAccount.txt"));
    s.prompter.open = s.textPath;
    s.Click(bp::IDC_IMPORT_TEXT);
    s.prompter.saveAs = ProgramFile("export.xlsx");
    double extraMiB = 0;
    double ms = 0;
    for (auto _ : state) {
        QFile::remove(s.prompter.saveAs);
        const double before = vlt::bench::RssMiB();
        vlt::bench::ResetPeakRss();
        QElapsedTimer t;
        t.start();
        s.Click(bp::IDC_EXPORT_EXCEL);
        ms += double(t.nsecsElapsed()) / 1e6;
        extraMiB = std::max(extraMiB, vlt::bench::PeakRssMiB() - before);
        if (!QFile::exists(s.prompter.saveAs))
            state.SkipWithError("export failed");
    }
    ms /= double(state.iterations());
    state.counters["ms"] = ms;
    state.counters["peak_extra_MiB"] = extraMiB;
    state.counters["time_vs_goal"] = ms / 400;
    state.counters["memory_vs_goal"] = extraMiB / 60;
    state.counters["bytes"] = double(QFileInfo(s.prompter.saveAs).size());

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
    if (vlt::bench::RunMs(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromUtf8(script), ProgramFile("openpyxl.xlsx")},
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
    const std::vector<std::string> args = vlt::workbook::ReaderArguments(
        QFile::encodeName(vlt::WorkbookReaderProgram()), vlt::WorkbookLimits(), path);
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

// "导入Excel" of a 50,000-row payroll workbook on the payroll page, the reader process included
// (goal: at most 0.15 of openpyxl's read-only reading of the same file, as a whole Python
// process), its page share beside the page's "导入文本" of the same rows (goal: at most 1), and
// the reader process alone against the bare unzip and SAX pass over the same parts (goal: at
// most 1.5 of it). Each ratio is of the means of the same run.
void BM_PayrollPageImportExcel50000(benchmark::State& state) {
    Setup<CPayrollCreditDlg> s(PayrollBatchText(kPayrollRows),
                               QStringLiteral("PayrollCreditAccount.txt"));
    // One import's processor time here swings by up to twice from one round to the next, with
    // the machine's other work: from run to run the median of 11 rounds' ratios moved up to
    // 0.08 either way, that of 31 about half as far.
    ImportTimes workbook;
    for (auto _ : state)
        CompareImports(state, s, 31, &workbook);
    double readerMs = 0, floorMs = 0;
    for (int i = 0; i < 3; ++i) {
        readerMs += ReaderProcessMs(s.workbookPath) / 3;
        floorMs += BareUnzipAndSaxMs(s.workbookPath) / 3;
    }
    state.counters["reader_ms"] = readerMs;
    state.counters["unzip_sax_ms"] = floorMs;
    state.counters["ratio_reader"] = readerMs / floorMs;
    CompareWithOpenpyxl(state, s.workbookPath, workbook.ms);
}
BENCHMARK(BM_PayrollPageImportExcel50000)->Unit(benchmark::kMillisecond)->Iterations(1);

// "导入Excel" of the same 50,000-row workbook as a clerk meets it: the first import into a payroll
// page just shown, in a program just started, with a register of its own (a fresh process each
// round), the reader process included; beside openpyxl's read-only reading of the same file as
// a whole Python process, the two in turn.
//   first_ms, openpyxl_ms: the medians of each;
//   first_ratio_openpyxl: the first's median over openpyxl's (goal: at most 0.15);
//   first_page_cpu_ms, first_reader_cpu_ms: the medians of the page's own processor time and the
//     reader process's in those imports.
void BM_PayrollPageImportExcelFirst(benchmark::State& state) {
    Setup<CPayrollCreditDlg> s(PayrollBatchText(kPayrollRows),
                               QStringLiteral("PayrollCreditAccount.txt"));
    std::vector<double> imports, pageCpu, readerCpu, peers;
    bool whole = s.rows == kPayrollRows;
    for (auto _ : state) {
        for (int round = 0; round < 11; ++round) {
            if (const double peer = OpenpyxlReadMs(s.workbookPath); peer > 0)
                peers.push_back(peer);
            const bench::FirstImport import =
                bench::FirstImportInProcess({QStringLiteral("excel"), s.Dir()});
            whole = whole && import.rows == s.rows;
            imports.push_back(import.ms);
            pageCpu.push_back(import.pageCpuMs);
            readerCpu.push_back(import.readerCpuMs);
        }
    }
    if (!whole)
        state.SkipWithError("not every row was imported");
    state.counters["first_ms"] = bench::Median(imports);
    state.counters["first_page_cpu_ms"] = bench::Median(pageCpu);
    state.counters["first_reader_cpu_ms"] = bench::Median(readerCpu);
    if (!peers.empty()) {
        state.counters["openpyxl_ms"] = bench::Median(peers);
        state.counters["first_ratio_openpyxl"] = bench::Median(imports) / bench::Median(peers);
    }
}
BENCHMARK(BM_PayrollPageImportExcelFirst)->Unit(benchmark::kMillisecond)->Iterations(1);

// "导入Excel" of a 5,000-row in-bank transfer workbook on the in-bank transfer page beside its
// "导入文本" of the same rows.
void BM_TransferPageImportExcel5000(benchmark::State& state) {
    Setup<CInsidePaymentDlg> s(TransferBatchText(kTransferRows),
                               QStringLiteral("InsideAccount.txt"));
    ImportTimes workbook;
    for (auto _ : state)
        CompareImports(state, s, 21, &workbook);
    CompareWithOpenpyxl(state, s.workbookPath, workbook.ms);
}
BENCHMARK(BM_TransferPageImportExcel5000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The benchmark run as a process of its own: "excel DIR", the first import of DIR/batch.xlsx into
// a payroll page just shown.
int Child(const QStringList& args) {
    if (args.value(0) != QLatin1String("excel"))
        return 2;
    const QString dir = args.value(1);
    return bench::RunFirstImport<CPayrollCreditDlg>(dir, QStringLiteral("PayrollCreditAccount.txt"),
                                                    bp::IDC_IMPORT_EXCEL,
                                                    dir + QStringLiteral("/batch.xlsx"));
}

} // namespace

VLT_QT_BENCHMARK_MAIN_WITH_CHILD(Child)
