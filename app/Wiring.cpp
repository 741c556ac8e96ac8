/*
 * Wires the program together. Program owns the bank document and the routing loader thread, and
 * hands the shell its hooks and one factory per page code. Every factory is wrapped by
 * CheckedPageFactory, which checks the static descriptions of the page's batch pages each time the
 * page is built and shows a placeholder page when any of them has faults. The startup hook starts
 * the loader; StopWorkers stops it and is called from the hook, from main and from the destructor.
 */
#include "app/Wiring.h"

#include "agency/NormalProxyPageDlg.h"
#include "agency/OutsideCollectionDlg.h"
#include "agency/OutsideProxyPaymentDlg.h"
#include "agency/QuickProxyPageDlg.h"
#include "agency/UrgentProxyPageDlg.h"
#include "bankdir/RoutingTables.h"
#include "bankdir/UpdateInfoDlg.h"
#include "batchpage/DescriptionCheck.h"
#include "crossbank/NormalPageDlg.h"
#include "crossbank/OutAndInPaymentDlg.h"
#include "crossbank/OutsidePaymentDlg.h"
#include "crossbank/QuickPageDlg.h"
#include "crossbank/UnionpayPageDlg.h"
#include "crossbank/UrgentPageDlg.h"
#include "framework/Prompter.h"
#include "inbank/InsideCollectionDlg.h"
#include "inbank/InsidePaymentDlg.h"
#include "inbank/InsideProxyPaymentDlg.h"
#include "inbank/PayrollCreditDlg.h"
#include "registers/AccountListDlg.h"
#include "shell/BusinessView.h"
#include "shell/PageCodes.h"
#include "shell/VerifyInforDlg.h"
#include "shell/WelcomeDlg.h"

namespace vlt::app {

PageFactory CheckedPageFactory(int code, std::vector<const BatchPageSpec*> descriptions,
                               PageFactory make) {
    // The descriptions and the maker are moved into the closure, so the check runs on every build,
    // not once.
    return [code, descriptions = std::move(descriptions),
            make = std::move(make)](QWidget* parent) -> CBaseDialog* {
        QStringList faults;
        // Faults are collected from all descriptions so the box lists every fault, one per line. A
        // code with no descriptions has no faults and is built directly.
        for (const BatchPageSpec* spec : descriptions)
            faults << DescriptionFaults(*spec);
        if (faults.isEmpty())
            return make(parent);
        MessageBox(parent,
                   QStringLiteral("“%1”页面的描述有误，此页面不可用：\n%2")
                       .arg(CBusinessView::CaptionOf(code), faults.join(QLatin1Char('\n'))),
                   QString(), Buttons::Ok, Icon::Error);
        // The placeholder keeps the code and caption, so the navigation button still has a page to
        // show.
        return new CPlaceholderPage(code, CBusinessView::CaptionOf(code), parent);
    };
}

Program::Program() = default;

Program::~Program() {
    // Stops and joins the loader in the body, before any member is destroyed.
    StopWorkers();
}

ShellHooks Program::Hooks() {
    ShellHooks hooks;
    // A database that fails to open is said once; the run goes on, and each lookup then says
    // its own failure.
    hooks.startup.openBankDatabase = [this](QWidget* owner) {
        ReportFailure(owner, doc_.OpenBankDatabase());
    };
    hooks.startup.startLoader = [this](QWidget* owner) { StartLoader(owner); };
    // Bank file updates run against the same document the pages look their banks up in.
    hooks.updateBankFiles = [this](QWidget* owner) { RunBankFileUpdate(owner, doc_); };
    hooks.addVerifyInfo = [](QWidget* owner) {
        CVerifyInforDlg dlg(owner);
        dlg.DoModal();
    };
    hooks.stopWorkers = [this] { StopWorkers(); };
    return hooks;
}

// For a container, this must list the spec of every tab it builds, or the check misses those tabs.
// Codes without batch pages, such as the account list, fall to the default and get none.
std::vector<const BatchPageSpec*> Program::PageDescriptions(int code) {
    switch (code) {
    case PAGE_INSIDE_PAYMENT:
        return {&CInsidePaymentDlg::PageSpec()};
    case PAGE_INSIDE_COLLECTION:
        return {&CInsideCollectionDlg::PageSpec()};
    case PAGE_OUTSIDE_PAYMENT:
        return {&CQuickPageDlg::PageSpec(), &CUrgentPageDlg::PageSpec(),
                &CNormalPageDlg::PageSpec(), &CUnionpayPageDlg::PageSpec()};
    case PAGE_OUTSIDE_COLLECTION:
        return {&COutsideCollectionDlg::PageSpec()};
    case PAGE_OUTSIDE_PROXY_PAYMENT:
        return {&CQuickProxyPageDlg::PageSpec(), &CUrgentProxyPageDlg::PageSpec(),
                &CNormalProxyPageDlg::PageSpec()};
    case PAGE_OUT_AND_IN_PAYMENT:
        return {&COutAndInPaymentDlg::PageSpec()};
    case PAGE_PAYROLL_CREDIT:
        return {&CPayrollCreditDlg::PageSpec()};
    case PAGE_INSIDE_PROXY_PAYMENT:
        return {&CInsideProxyPaymentDlg::PageSpec()};
    default:
        return {};
    }
}

std::map<int, PageFactory> Program::PageFactories() {
    std::map<int, PageFactory> pages;
    pages[PAGE_INSIDE_PAYMENT] = [](QWidget* parent) { return new CInsidePaymentDlg(parent); };
    pages[PAGE_INSIDE_COLLECTION] = [](QWidget* parent) {
        return new CInsideCollectionDlg(parent);
    };
    // Pages that look up banks capture this to reach doc_. In main, program is declared before
    // frame, so it outlives the factories.
    pages[PAGE_OUTSIDE_PAYMENT] = [this](QWidget* parent) {
        return new COutsidePaymentDlg(doc_, parent);
    };
    pages[PAGE_OUTSIDE_COLLECTION] = [this](QWidget* parent) {
        return new COutsideCollectionDlg(doc_, parent);
    };
    pages[PAGE_OUTSIDE_PROXY_PAYMENT] = [this](QWidget* parent) {
        return new COutsideProxyPaymentDlg(doc_, parent);
    };
    pages[PAGE_OUT_AND_IN_PAYMENT] = [](QWidget* parent) {
        return new COutAndInPaymentDlg(parent);
    };
    pages[PAGE_PAYROLL_CREDIT] = [](QWidget* parent) { return new CPayrollCreditDlg(parent); };
    pages[PAGE_INSIDE_PROXY_PAYMENT] = [](QWidget* parent) {
        return new CInsideProxyPaymentDlg(parent);
    };
    pages[PAGE_ACCOUNT_LIST] = [this](QWidget* parent) {
        return new CAccountListDlg(doc_, parent);
    };
    // Each factory is wrapped in place: its map key supplies the code, and the old factory is
    // moved into the wrapper.
    for (auto& [code, make] : pages)
        make = CheckedPageFactory(code, PageDescriptions(code), std::move(make));
    return pages;
}

void Program::StartLoader(QWidget* owner) {
    // A call while a loader thread is still joinable does nothing; after StopWorkers has joined
    // it, a later call starts a new one.
    if (loader_.joinable())
        return;
    // The worker tells the clerk of a routing file it cannot read without waiting for the box.
    const QPointer<QWidget> boxOwner(owner);
    loader_ = std::jthread([boxOwner](std::stop_token stop) {
        // The callback captures the thread lambda's own copy of boxOwner by reference; that copy
        // lives as long as the thread does.
        LoadRoutingTablesAtStartup(stop, [&boxOwner](const Outcome& failure) {
            PostMessageBox(boxOwner, failure.message, failure.caption);
        });
    });
}

void Program::StopWorkers() {
    if (loader_.joinable()) {
        // request_stop signals the stop_token the loader was given, and join waits for it to
        // finish. A second call then finds the thread not joinable and returns.
        loader_.request_stop();
        loader_.join();
    }
}

} // namespace vlt::app
