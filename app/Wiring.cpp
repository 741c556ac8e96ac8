#include "app/Wiring.h"

#include "inbank/InsidePaymentDlg.h"
#include "shell/PageCodes.h"
#include "shell/VerifyInforDlg.h"

namespace vlt::app {

Program::Program() = default;

Program::~Program() { StopWorkers(); }

ShellHooks Program::Hooks() {
    ShellHooks hooks;
    hooks.startup.openBankDatabase = [] {};
    hooks.startup.startLoader = [this] { StartLoader(); };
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
    return pages;
}

void Program::StartLoader() {
    if (loader_.joinable())
        return;
    loader_ = std::thread([] {});
}

void Program::StopWorkers() {
    if (loader_.joinable())
        loader_.join();
}

} // namespace vlt::app
