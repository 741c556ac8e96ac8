// The same-city agency payment page over a register of 5,000 payees: the page shown (the
// register read again and the completion entries rebuilt), a register search for "62" and the
// commit of a typed account.
//
//   build/bin/bench_PayeeBlockBench

#include "QtBenchMain.h"
#include "agency/NormalProxyPageDlg.h"
#include "bankdir/VeltraneDoc.h"
#include "framework/Codec.h"
#include "framework/Controls.h"
#include "framework/ProgramDirectory.h"
#include "framework/Prompter.h"
#include "res/NormalProxyPageTemplate.h"
#include "shell/ACEdit.h"

#include <QAbstractButton>
#include <QFile>
#include <QTemporaryDir>

using namespace vlt;

namespace {

constexpr int kPayees = 5000;

// Answers every box at once.
class BenchPrompter : public Prompter {
public:
    // Every box is answered OK, whatever its buttons.
    Answer Message(QWidget*, const QString&, const QString&, Buttons, Icon) override {
        return Answer::Ok;
    }
    std::optional<QString> SaveFileName(QWidget*, const FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<QString> OpenFileName(QWidget*, const FileDialogRequest&) override {
        return std::nullopt;
    }
    // Every modal dialog is cancelled at once.
    int RunModal(QDialog&) override { return IDCANCEL; }
    bool ChoosePrinter(QWidget*, QPrinter&) override { return false; }
};

// Members are built in the order declared, so doc exists before page. The destructor body
// uninstalls the prompter before page is destroyed.
struct Fixture {
    Fixture() {
        SetProgramDirectory(dir.path());
        QString text;
        // An account starts with 9555 when i is a multiple of 3 and with 6222 otherwise, followed
        // by i padded to 8 digits. For i=2500, 2500%3 is 1 and 2500%97 is 75, giving
        // "622200002500|收款单位02500|0075|交换所75|102290002500|银行75|".
        for (int i = 0; i < kPayees; ++i)
            text += QStringLiteral("%1|收款单位%2|00%3|交换所%3|1022900%2|银行%3|\r\n")
                        .arg(i % 3 ? QStringLiteral("6222%1").arg(i, 8, 10, QLatin1Char('0'))
                                   : QStringLiteral("9555%1").arg(i, 8, 10, QLatin1Char('0')))
                        .arg(i, 5, 10, QLatin1Char('0'))
                        .arg(i % 97);
        // The register is written as ANSI bytes before the page is created and shown.
        QFile f(dir.path() + QStringLiteral("/NormalAccount.txt"));
        f.open(QIODevice::WriteOnly);
        f.write(*ToAnsi(text));
        Prompter::Install(&prompter);
        page.Create(nullptr);
        page.ShowWindow(true);
        // qobject_cast gives null when the item is not a button, and the click is then skipped.
        if (auto* add = qobject_cast<QAbstractButton*>(page.GetDlgItem(bp::IDC_ADD)))
            add->click();
    }
    ~Fixture() {
        Prompter::Install(nullptr);
        SetProgramDirectory(QString());
    }
    QTemporaryDir dir;
    BenchPrompter prompter;
    CVeltraneDoc doc;
    CNormalProxyPageDlg page{doc};
};

void ShowWithRegister(benchmark::State& state) {
    Fixture fx;
    for (auto _ : state) {
        // Hiding and showing again is what the benchmark times; the candidate count keeps the
        // completion list's result in use.
        fx.page.ShowWindow(false);
        fx.page.ShowWindow(true);
        benchmark::DoNotOptimize(fx.page.AccountCompletion()->List().CandidateCount());
    }
}
BENCHMARK(ShowWithRegister)->Unit(benchmark::kMillisecond);

void SearchFor62(benchmark::State& state) {
    Fixture fx;
    auto* box = fx.page.Item<CComboBox>(res::IDC_NX_ACCOUNT);
    auto* search = qobject_cast<QAbstractButton*>(fx.page.GetDlgItem(res::IDC_NX_SEARCH_ACCOUNT));
    for (auto _ : state) {
        box->SetWindowText(QStringLiteral("62"));
        search->click();
        benchmark::DoNotOptimize(box->GetCount());
        // Closing the popup lets each pass start with it shut.
        box->hidePopup();
    }
}
BENCHMARK(SearchFor62)->Unit(benchmark::kMillisecond);

void CommitAnAccount(benchmark::State& state) {
    Fixture fx;
    auto* box = fx.page.Item<CComboBox>(res::IDC_NX_ACCOUNT);
    for (auto _ : state) {
        // 622200002500 is payee 2500's account in the register written above; Enter commits it,
        // and the name field is read back.
        box->SetWindowText(QStringLiteral("622200002500"));
        SendMessage(&fx.page, WM_KEYDOWN, res::IDC_NX_ACCOUNT, AC_KEY_ENTER);
        benchmark::DoNotOptimize(fx.page.GetDlgItemText(res::IDC_NX_NAME));
    }
}
BENCHMARK(CommitAnAccount)->Unit(benchmark::kMillisecond);

} // namespace

VLT_QT_BENCHMARK_MAIN()
