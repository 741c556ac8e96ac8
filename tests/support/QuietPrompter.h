#pragma once
// A prompter that shows nothing and answers every box at once (OK, or No to a question), for
// the benchmarks and the fuzz targets, where no clerk is there to answer. Header only: it needs
// nothing of the test support's libraries.

#include "framework/Prompter.h"

namespace vlt::test {

class QuietPrompter : public Prompter {
public:
    Answer Message(QWidget*, const QString&, const QString&, Buttons buttons, Icon) override {
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::No
                                                                            : Answer::Ok;
    }
    std::optional<QString> SaveFileName(QWidget*, const FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<QString> OpenFileName(QWidget*, const FileDialogRequest&) override {
        return std::nullopt;
    }
    int RunModal(QDialog&) override { return 2; }
    bool ChoosePrinter(QWidget*, QPrinter&) override { return false; }
};

} // namespace vlt::test
