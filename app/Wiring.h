#pragma once
// Joins the shell to the bank directory, the registers and the business pages.

#include "bankdir/VeltraneDoc.h"
#include "batchpage/PageSpec.h"
#include "shell/MainFrame.h"

#include <thread>
#include <vector>

namespace vlt::app {

// The factory of the page of `code`, which builds it with `make` only when the descriptions of
// its batch pages (the page itself, or a container's tab pages) hold no fault. A page with a
// wrong description is not built: the clerk is told, and its navigation button shows an empty
// page.
PageFactory CheckedPageFactory(int code, std::vector<const BatchPageSpec*> descriptions,
                               PageFactory make);

class Program {
public:
    Program();
    ~Program();

    ShellHooks Hooks();
    std::map<int, PageFactory> PageFactories();
    // The descriptions the factory of a page code checks before it builds the page (none for a
    // page that is no batch page and has none).
    static std::vector<const BatchPageSpec*> PageDescriptions(int code);
    // Stops and joins the workers (idempotent).
    void StopWorkers();

private:
    void StartLoader(QWidget* owner);
    CVeltraneDoc doc_;
    std::jthread loader_;
};

} // namespace vlt::app
