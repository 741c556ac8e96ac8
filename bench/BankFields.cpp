// Entering the bank fields of a page (the bank-name box, the bank-number field) over a bank
// directory of 20,000 and of 150,000 banks: the first time, which reads the directory and fills
// the list and the completion, and every later time, which finds them up to date. Beside them
// the directory read once per name, as a number field filled one lookup per bank name would.
// Each entry's first time is put beside the one query that reads the banks, in the same run
// (ratio; the goal for the name box at 150,000 banks: at most 2). A sorted box keeps the order of
// the last long list it sorted, so the first page of a size sorts the names and the pages after it
// do not: cold_ms and cold_ratio are that first page's.

#include "batchpage/BankFields.h"
#include "bankdir/VeltraneDoc.h"
#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/DialogTemplate.h"
#include "framework/ProgramDirectory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

enum : int { kNameBox = 3002, kNumber = 3003, kAmount = 3004 };

const vlt::DialogTemplate& HostTemplate() {
    static const vlt::DialogTemplate t{
        9001,
        300,
        120,
        "",
        9,
        {{kNameBox, vlt::Ctl::ComboDrop, 10, 30, 150, 100, "", vlt::Sort},
         {kNumber, vlt::Ctl::Edit, 10, 50, 150, 14},
         {kAmount, vlt::Ctl::Edit, 10, 70, 150, 14}}};
    return t;
}

class Host : public vlt::CDialog {
public:
    Host(vlt::BankDirectory* directory, const vlt::CBankFields::Layout& layout)
        : CDialog(HostTemplate()), fields(this, directory, layout) {}
    vlt::CBankFields fields;

protected:
    bool OnInitDialog() override {
        fields.Attach();
        return true;
    }
};

// One directory of `banks` banks per size, made once.
struct Directory {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<vlt::CVeltraneDoc> doc;
};

vlt::CVeltraneDoc& DirectoryOf(int banks) {
    static std::map<int, Directory> made;
    Directory& d = made[banks];
    if (!d.doc) {
        d.dir = std::make_unique<QTemporaryDir>();
        vlt::SetProgramDirectory(d.dir->path());
        vlt::CVeltraneDoc::BankFileSet files;
        for (int i = 0; i < vlt::CVeltraneDoc::kBankTableCount; ++i) {
            files[size_t(i)] =
                d.dir->filePath(QString::fromLatin1(vlt::CVeltraneDoc::BankFileName(i)));
            QFile f(files[size_t(i)]);
            if (!f.open(QIODevice::WriteOnly))
                std::abort();
            if (i == 0) {
                QByteArray lines;
                for (int b = 0; b < banks; ++b)
                    lines += QStringLiteral("%1|%2银行%3分行\n")
                                 .arg(102100000000LL + b)
                                 .arg(QStringLiteral("甲乙丙丁戊己庚辛壬癸").at(b % 10))
                                 .arg(b)
                                 .toUtf8();
                f.write(lines);
            }
        }
        d.doc = std::make_unique<vlt::CVeltraneDoc>();
        QString error;
        if (!d.doc->OpenBankDatabase() || !d.doc->ReplaceBankTables(files, &error))
            std::abort();
    }
    return *d.doc;
}

const vlt::CBankFields::Layout kRealTimeFields{kNameBox, kNumber, true, true};
const vlt::CBankFields::Layout kCollectionFields{kNameBox, kNumber, false, false};

// Entering one field of a new page: the first entry reads the directory and fills the field's
// list and completion (the work its focus notice does, timed by itself), then `kLater` more
// entries find them up to date.
void Enter(benchmark::State& state, const vlt::CBankFields::Layout& layout, int field) {
    vlt::CVeltraneDoc& doc = DirectoryOf(static_cast<int>(state.range(0)));
    double firstMs = 0, laterMs = 0, queryMs = 0, coldMs = -1, coldQueryMs = 0;
    constexpr int kLater = 20;
    for (auto _ : state) {
        // The one query that reads the banks, as the first entry makes it.
        QElapsedTimer q;
        q.start();
        std::vector<vlt::Bank> banks;
        doc.GetBanks(banks);
        queryMs += double(q.nsecsElapsed()) / 1e6;
        Host host(&doc, layout);
        host.Create(nullptr);
        host.ShowWindow(true);
        host.show();
        auto enter = [&] {
            if (field == kNameBox)
                host.fields.LoadNames();
            else
                host.fields.LoadNumbers();
        };
        QElapsedTimer t;
        t.start();
        enter();
        const double first = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        for (int i = 0; i < kLater; ++i)
            enter();
        const double later = double(t.nsecsElapsed()) / 1e6 / kLater;
        state.SetIterationTime(first / 1000);
        if (coldMs < 0) {
            coldMs = first;
            coldQueryMs = queryMs;
        }
        firstMs += first;
        laterMs += later;
    }
    const double n = double(state.iterations());
    state.counters["first_ms"] = firstMs / n;
    state.counters["later_ms"] = laterMs / n;
    state.counters["query_ms"] = queryMs / n;
    state.counters["ratio"] = firstMs / queryMs;
    state.counters["cold_ms"] = coldMs;
    state.counters["cold_ratio"] = coldMs / coldQueryMs;
    state.counters["banks"] = double(state.range(0));
}

void BM_RealTimeBankNameBox(benchmark::State& s) {
    Enter(s, kRealTimeFields, kNameBox);
}
void BM_RealTimeBankNumberField(benchmark::State& s) {
    Enter(s, kRealTimeFields, kNumber);
}
void BM_CollectionBankNameBox(benchmark::State& s) {
    Enter(s, kCollectionFields, kNameBox);
}

// Opening the name box's own list once it is filled.
void BM_OpenBankNameList(benchmark::State& state) {
    vlt::CVeltraneDoc& doc = DirectoryOf(static_cast<int>(state.range(0)));
    Host host(&doc, kCollectionFields);
    host.Create(nullptr);
    host.ShowWindow(true);
    host.show();
    auto* box = host.Item<vlt::CComboBox>(kNameBox);
    host.fields.LoadNames();
    for (auto _ : state) {
        box->showPopup();
        QApplication::processEvents();
        box->hidePopup();
        QApplication::processEvents();
    }
    state.counters["entries"] = box->GetCount();
}

// Every bank's number asked for by its name, one lookup per name (through the indexes).
void BM_NumbersOneLookupPerName(benchmark::State& state) {
    vlt::CVeltraneDoc& doc = DirectoryOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QStringList names;
        doc.GetBankNames(names);
        for (const QString& name : names) {
            QString no;
            doc.GetBankNoByName(name, no);
        }
    }
}

void BM_BanksInOneQuery(benchmark::State& state) {
    vlt::CVeltraneDoc& doc = DirectoryOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<vlt::Bank> banks;
        doc.GetBanks(banks);
        benchmark::DoNotOptimize(banks.data());
    }
}

} // namespace

BENCHMARK(BM_RealTimeBankNameBox)
    ->Arg(20000)
    ->Arg(150000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealTimeBankNumberField)
    ->Arg(20000)
    ->Arg(150000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectionBankNameBox)
    ->Arg(20000)
    ->Arg(150000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBankNameList)
    ->Arg(20000)
    ->Arg(150000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BanksInOneQuery)
    ->Arg(20000)
    ->Arg(150000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumbersOneLookupPerName)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vlt::SetProgramDirectory(QString());
    return 0;
}
