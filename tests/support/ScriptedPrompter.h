#pragma once
// A prompter for tests: answers every box from a queue of expectations, records each box, and
// fails the test on a box nobody expected.

#include "framework/Prompter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace vlt::test {

struct ShownBox {
    enum Kind { Message, SaveFile, OpenFile, Modal, Print } kind;
    QString text;    // the message, the file dialog's caption, or the modal dialog's title
    QString caption; // the message box caption as shown (ShownCaption)
    Buttons buttons = Buttons::Ok;
    FileDialogRequest file;   // for file dialogs
    QWidget* owner = nullptr; // the window that owns a message box
    // The cursor the program had put over itself when the message box was asked for (-1 for
    // none): a box asked for during long work shows Qt::WaitCursor.
    int cursor = -1;
};

// The prompter beneath every test's own (TestMain installs it): a box that no test scripted
// fails the test at once, naming what it shows, and is answered as a clerk who cancels it. A
// real window would wait for a click nobody gives until ctest ends the program.
class UnscriptedPrompter : public Prompter {
public:
    Answer Message(QWidget* owner, const QString& text, const QString& caption, Buttons buttons,
                   Icon icon) override;
    std::optional<QString> SaveFileName(QWidget* owner, const FileDialogRequest& req) override;
    std::optional<QString> OpenFileName(QWidget* owner, const FileDialogRequest& req) override;
    int RunModal(QDialog& dialog) override;
    bool ChoosePrinter(QWidget* owner, QPrinter& printer) override;
};

class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter();           // installs itself
    ~ScriptedPrompter() override; // puts the prompter before it back and fails on unanswered
                                  // expectations

    // A message box whose text equals `text` (or contains it, with contains) is answered.
    ScriptedPrompter& ExpectMessage(const QString& text, Answer answer = Answer::Ok,
                                    bool contains = false);
    // The next save dialog gets `path` (nothing: the user cancels).
    ScriptedPrompter& ExpectSaveFile(std::optional<QString> path);
    ScriptedPrompter& ExpectOpenFile(std::optional<QString> path);
    // The next modal dialog is handed to `script`, which works its controls and gives the result
    // code the dialog ends with.
    ScriptedPrompter& ExpectModal(std::function<int(QDialog&)> script);
    ScriptedPrompter& ExpectPrint(bool print);
    // The next print dialog is accepted with the printer writing a PDF file at `path` on paper
    // of this size and orientation, as the clerk would choose them.
    ScriptedPrompter& ExpectPrintToPdf(const QString& path, QPageSize::PageSizeId paper,
                                       QPageLayout::Orientation orientation);

    const std::vector<ShownBox>& Shown() const { return shown_; }
    std::vector<QString> MessagesShown() const;
    bool AllAnswered() const { return queue_.empty(); }
    void Clear() { shown_.clear(); }

    Answer Message(QWidget* owner, const QString& text, const QString& caption, Buttons buttons,
                   Icon icon) override;
    std::optional<QString> SaveFileName(QWidget* owner, const FileDialogRequest& req) override;
    std::optional<QString> OpenFileName(QWidget* owner, const FileDialogRequest& req) override;
    int RunModal(QDialog& dialog) override;
    bool ChoosePrinter(QWidget* owner, QPrinter& printer) override;

private:
    struct Expectation {
        ShownBox::Kind kind;
        QString text;
        bool contains = false;
        Answer answer = Answer::Ok;
        std::optional<QString> path;
        std::function<int(QDialog&)> script;
        bool print = false;
        std::function<void(QPrinter&)> setUpPrinter;
    };
    Expectation Take(ShownBox::Kind kind, const QString& what);

    Prompter* previous_;
    std::deque<Expectation> queue_;
    std::vector<ShownBox> shown_;
};

} // namespace vlt::test
