#pragma once
// The prompter of the benchmarks that drive a real page: every box is answered at once.

#include "framework/Prompter.h"

#include <QString>
#include <optional>

namespace vlt::bench {

// Answers every box at once: the chosen files, Yes to questions, OK to the rest.
class FilePrompter : public Prompter {
public:
    Answer Message(QWidget*, const QString&, const QString&, Buttons buttons, Icon) override {
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    std::optional<QString> SaveFileName(QWidget*, const FileDialogRequest&) override {
        return saveAs;
    }
    std::optional<QString> OpenFileName(QWidget*, const FileDialogRequest&) override {
        return open;
    }
    int RunModal(QDialog&) override { return 2; }
    bool ChoosePrinter(QWidget*, QPrinter&) override { return false; }
    QString saveAs, open;
};

} // namespace vlt::bench
