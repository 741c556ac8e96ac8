// Refiltering an auto-complete box of 150,000 candidates on one keystroke.
#include "QtBenchMain.h"
#include "framework/Controls.h"
#include "shell/ACEdit.h"
#include "shell/AutoCompleteIndex.h"

#include <QApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCandidates = 150000;

QStringList Accounts() {
    QStringList list;
    QRandomGenerator rng(7);
    for (int i = 0; i < kCandidates; ++i) {
        list.append(QStringLiteral("6222%1%2")
                        .arg(rng.bounded(100000, 999999))
                        .arg(rng.bounded(100000, 999999)));
    }
    return list;
}

const QStringList& Candidates() {
    static const QStringList list = Accounts();
    return list;
}

// The lookup alone, for a prefix all candidates share and for one that narrows them down.
void BM_IndexMatch(benchmark::State& state, const char* typed) {
    vlt::AutoCompleteIndex index;
    for (const QString& c : Candidates())
        index.Add(c);
    index.Match(QString()); // sorts the candidates once
    const QString prefix = QString::fromLatin1(typed);
    for (auto _ : state)
        benchmark::DoNotOptimize(index.Match(prefix));
}
BENCHMARK_CAPTURE(BM_IndexMatch, all_match, "6")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IndexMatch, narrowed, "62225")->Unit(benchmark::kMicrosecond);

// The first lookup after the candidates were added: they are sorted then.
void BM_FirstMatchAfterAdding(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        vlt::AutoCompleteIndex index;
        for (const QString& c : Candidates())
            index.Add(c);
        state.ResumeTiming();
        benchmark::DoNotOptimize(index.Match(QStringLiteral("6")));
    }
}
BENCHMARK(BM_FirstMatchAfterAdding)->Unit(benchmark::kMillisecond);

// A page stores a row and adds its account: the next lookup takes it in among the others.
void BM_MatchAfterAddingOne(benchmark::State& state) {
    vlt::AutoCompleteIndex index;
    for (const QString& c : Candidates())
        index.Add(c);
    index.Match(QString());
    int n = 0;
    for (auto _ : state) {
        index.Add(QStringLiteral("62225%1").arg(n++));
        benchmark::DoNotOptimize(index.Match(QStringLiteral("62225")));
    }
}
BENCHMARK(BM_MatchAfterAddingOne)->Unit(benchmark::kMicrosecond);

// One keystroke in a real box: the refiltering, the list's placing and its showing.
void BM_Keystroke(benchmark::State& state) {
    vlt::CEdit edit;
    edit.resize(200, 24);
    edit.show();
    vlt::CACEdit ac;
    ac.Bind(&edit, 1001);
    ac.InitAutoComplete();
    ac.SetModeFlags(1);
    for (const QString& c : Candidates())
        ac.AddEntry(c);
    edit.TypeText(QStringLiteral("6")); // the first lookup sorts the candidates
    bool longer = true;
    for (auto _ : state) {
        if (longer)
            edit.TypeText(QStringLiteral("2"));
        else
            edit.backspace(); // emits the clerk's change as well
        longer = !longer;
        QCoreApplication::processEvents(); // the list's repaint
    }
    edit.hide();
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMicrosecond);

} // namespace

VLT_QT_BENCHMARK_MAIN()
