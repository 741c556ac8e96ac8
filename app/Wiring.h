#pragma once
// Joins the shell to the bank directory, the registers and the business pages.

#include "bankdir/VeltraneDoc.h"
#include "shell/MainFrame.h"

#include <thread>

namespace vlt::app {

class Program {
public:
    Program();
    ~Program();

    ShellHooks Hooks();
    std::map<int, PageFactory> PageFactories();
    // Stops and joins the workers (idempotent).
    void StopWorkers();

private:
    void StartLoader(QWidget* owner);
    CVeltraneDoc doc_;
    std::jthread loader_;
};

} // namespace vlt::app
