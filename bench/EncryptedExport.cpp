// The encrypted payroll export of 50,000 rows through the real module: building the plain
// text, converting it, sealing it and writing the file.

#include "QtBenchMain.h"
#include "framework/EncryptionModule.h"
#include "framework/ProgramDirectory.h"
#include "framework/Prompter.h"
#include "shell/BaseDialog.h"
#include "shell/Settings.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Answers every box at once: Yes to questions, OK to the rest.
class SilentPrompter : public vlt::Prompter {
public:
    // Every box gets Yes when it asks a Yes/No question and OK otherwise, without being shown.
    vlt::Answer Message(QWidget*, const QString&, const QString&, vlt::Buttons buttons,
                        vlt::Icon) override {
        return buttons == vlt::Buttons::YesNo ? vlt::Answer::Yes : vlt::Answer::Ok;
    }
    // Both file dialogs come back with no file.
    std::optional<QString> SaveFileName(QWidget*, const vlt::FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<QString> OpenFileName(QWidget*, const vlt::FileDialogRequest&) override {
        return std::nullopt;
    }
    // Every modal dialog returns 2 at once, without being shown.
    int RunModal(QDialog&) override { return 2; }
    bool ChoosePrinter(QWidget*, QPrinter&) override { return false; }
};

// The template is built once on the first call and then reused, so the reference handed to
// CBaseDialog stays valid for as long as the page lives.
const vlt::DialogTemplate& PageTemplate() {
    static const vlt::DialogTemplate tmpl{9001, 200, 100, "page", 9, {}};
    return tmpl;
}

// A bare concrete page, used only to reach ExportEncryptedText; CanLeavePage answers 0 on every
// call.
class Page : public vlt::CBaseDialog {
public:
    Page() : vlt::CBaseDialog(PageTemplate()) {}
    int CanLeavePage() override { return 0; }
};

void BM_EncryptedExport50000Rows(benchmark::State& state) {
    QTemporaryDir dir;
    // ProgramFile paths now resolve inside the temporary directory until the reset at the end.
    vlt::SetProgramDirectory(dir.path());
    const QString module = QString::fromLatin1(vlt::kEncryptionModuleFile);
    // The module is taken from beside the benchmark's executable; without it the run stops before
    // any timing.
    if (!QFile::copy(QCoreApplication::applicationDirPath() + "/" + module,
                     vlt::ProgramFile(module))) {
        state.SkipWithError("the encryption module is not beside the benchmark");
        return;
    }
    // The tests' key stands for the bank's.
    const QString key = QString::fromLatin1(vlt::settings::kEnvelopeKeyFile);
    if (!QFile::copy(QStringLiteral(VLT_TEST_DATA_DIR "/smenvelope/") + key,
                     vlt::ProgramFile(key))) {
        state.SkipWithError("the tests' envelope key is missing");
        return;
    }
    // The seven bytes written here include the trailing NUL.
    QFile code(vlt::ProgramFile("standard.ini"));
    code.open(QIODevice::WriteOnly);
    code.write(QByteArray("ab12CD\0", 7));
    code.close();

    vlt::CListCtrl list;
    const char* headings[] = {"序号",       "签约专号", "证件类型", "证件号码", "收款方账号",
                              "收款方户名", "金额",     "摘要",     "附言"};
    for (int c = 0; c < 9; ++c)
        list.InsertColumn(c, QString::fromUtf8(headings[c]), 100);
    std::vector<QStringList> rows;
    // The identity suffix repeats every 10,000 rows, so row r=12345 ends in 2345; the account is
    // 6210 followed by r padded to 12 digits.
    for (int r = 0; r < 50000; ++r) {
        rows.push_back({QString::number(r + 1), QStringLiteral("HT%1").arg(r, 8, 10, QChar('0')),
                        QStringLiteral("身份证"),
                        QStringLiteral("11010519491231%1").arg(r % 10000, 4, 10, QChar('0')),
                        QStringLiteral("6210%1").arg(r, 12, 10, QChar('0')),
                        QStringLiteral("测试户名%1").arg(r), QStringLiteral("1234.56"),
                        QStringLiteral("工资"), QStringLiteral("十二月份工资及奖金")});
    }
    list.AppendRows(std::move(rows));

    SilentPrompter prompter;
    // The prompter is a local, so it is uninstalled before returning; the early returns above come
    // before it is installed.
    vlt::Prompter::Install(&prompter);
    Page page;
    const QString out = vlt::ProgramFile("payroll.txt");
    for (auto _ : state) {
        // Each pass overwrites the same file; a failure marks the run but the loop goes on.
        if (!page.ExportEncryptedText(&list, out, false))
            state.SkipWithError("export failed");
    }
    // This counts the size of the file left by the last pass.
    state.counters["bytes"] = double(QFile(out).size());
    vlt::Prompter::Install(nullptr);
    vlt::SetProgramDirectory(QString());
}
BENCHMARK(BM_EncryptedExport50000Rows)->Unit(benchmark::kMillisecond);

} // namespace

VLT_QT_BENCHMARK_MAIN()
