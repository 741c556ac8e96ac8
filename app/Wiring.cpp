#include "app/Wiring.h"

#include "agency/OutsideCollectionDlg.h"
#include "agency/OutsideProxyPaymentDlg.h"
#include "bankdir/RoutingTables.h"
#include "bankdir/UpdateInfoDlg.h"
#include "crossbank/OutAndInPaymentDlg.h"
#include "crossbank/OutsidePaymentDlg.h"
#include "framework/Prompter.h"
#include "inbank/InsideCollectionDlg.h"
#include "inbank/InsidePaymentDlg.h"
#include "inbank/InsideProxyPaymentDlg.h"
#include "inbank/PayrollCreditDlg.h"
#include "registers/AccountListDlg.h"
#include "shell/PageCodes.h"
#include "shell/VerifyInforDlg.h"

namespace vlt::app {

Program::Program() = default;

Program::~Program() {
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
    hooks.updateBankFiles = [this](QWidget* owner) { RunBankFileUpdate(owner, doc_); };
    hooks.addVerifyInfo = [](QWidget* owner) {
        CVerifyInforDlg dlg(owner);
        dlg.DoModal();
    };
    hooks.stopWorkers = [this] { StopWorkers(); };
    return hooks;
}

std::map<int, PageFactory> Program::PageFactories() {
    std::map<int, PageFactory> pages;
    pages[PAGE_INSIDE_PAYMENT] = [](QWidget* parent) { return new CInsidePaymentDlg(parent); };
    pages[PAGE_INSIDE_COLLECTION] = [](QWidget* parent) {
        return new CInsideCollectionDlg(parent);
    };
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
    return pages;
}

void Program::StartLoader(QWidget* owner) {
    if (loader_.joinable())
        return;
    // The worker tells the clerk of a routing file it cannot read without waiting for the box.
    const QPointer<QWidget> boxOwner(owner);
    loader_ = std::jthread([boxOwner](std::stop_token stop) {
        LoadRoutingTablesAtStartup(stop, [&boxOwner](const Outcome& failure) {
            PostMessageBox(boxOwner, failure.message);
        });
    });
}

void Program::StopWorkers() {
    if (loader_.joinable()) {
        loader_.request_stop();
        loader_.join();
    }
}

} // namespace vlt::app
