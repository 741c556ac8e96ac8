#include "app/Wiring.h"

namespace vlt::app {

Program::Program() = default;

Program::~Program() {
    StopWorkers();
}

ShellHooks Program::Hooks() {
    ShellHooks hooks;
    hooks.startup.openBankDatabase = [] {};
    hooks.startup.startLoader = [this] { StartLoader(); };
    hooks.stopWorkers = [this] { StopWorkers(); };
    return hooks;
}

std::map<int, PageFactory> Program::PageFactories() {
    return {};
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
