/*
 * Holds two prompters for tests. UnscriptedPrompter fails the test on any box it is asked to show.
 * ScriptedPrompter installs itself as the Prompter instance while it lives, records every box
 * shown, and answers each one from a queue of expectations that the Expect calls fill in order.
 * Each box shown takes the front expectation; an empty queue or a box of another kind fails the
 * test and answers Cancel, no path, kCancelled or no printer. The destructor restores the previous
 * prompter and fails for every expectation still queued, so prompters nest in the reverse order of
 * their construction.
 */
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QPrinter>
#include <gtest/gtest.h>

namespace vlt::test {

namespace {
const char* KindName(ShownBox::Kind kind) {
    switch (kind) {
    case ShownBox::Message:
        return "message box";
    case ShownBox::SaveFile:
        return "save dialog";
    case ShownBox::OpenFile:
        return "open dialog";
    case ShownBox::Modal:
        return "modal dialog";
    case ShownBox::Print:
        return "print dialog";
    }
    return "?";
}
// Returned from RunModal wherever no script decides the result.
constexpr int kCancelled = 2;
} // namespace

// Each box here is a test failure naming what was shown; the returns let the code under test go
// on: Cancel, no path, kCancelled, or no printer.
Answer UnscriptedPrompter::Message(QWidget*, const QString& text, const QString&, Buttons, Icon) {
    ADD_FAILURE() << "unscripted message box: " << text.toStdString();
    return Answer::Cancel;
}

std::optional<QString> UnscriptedPrompter::SaveFileName(QWidget*, const FileDialogRequest& req) {
    ADD_FAILURE() << "unscripted save dialog: " << req.caption.toStdString() << " "
                  << req.proposedName.toStdString();
    return std::nullopt;
}

std::optional<QString> UnscriptedPrompter::OpenFileName(QWidget*, const FileDialogRequest& req) {
    ADD_FAILURE() << "unscripted open dialog: " << req.caption.toStdString();
    return std::nullopt;
}

int UnscriptedPrompter::RunModal(QDialog& dialog) {
    ADD_FAILURE() << "unscripted modal dialog: " << dialog.windowTitle().toStdString();
    return kCancelled;
}

bool UnscriptedPrompter::ChoosePrinter(QWidget*, QPrinter&) {
    ADD_FAILURE() << "unscripted print dialog";
    return false;
}

// The current instance is taken before Install replaces it, so the destructor can put it back.
ScriptedPrompter::ScriptedPrompter() : previous_(&Prompter::Instance()) {
    Prompter::Install(this);
}

ScriptedPrompter::~ScriptedPrompter() {
    Prompter::Install(previous_);
    // Runs after the previous prompter is back; each expectation still queued was never met and is
    // reported.
    for (const Expectation& e : queue_) {
        ADD_FAILURE() << "expected " << KindName(e.kind)
                      << " never shown: " << e.text.toStdString();
    }
}

ScriptedPrompter& ScriptedPrompter::ExpectMessage(const QString& text, Answer answer,
                                                  bool contains) {
    // Field order, as every Expect call uses it: kind, text, contains, answer, path, script,
    // print, printer setup.
    Expectation e{ShownBox::Message, text, contains, answer, std::nullopt, nullptr, false, {}};
    queue_.push_back(std::move(e));
    return *this;
}

// An empty path makes SaveFileName return none for this dialog.
ScriptedPrompter& ScriptedPrompter::ExpectSaveFile(std::optional<QString> path) {
    Expectation e{ShownBox::SaveFile, QString(), false, Answer::Ok,
                  std::move(path),    nullptr,   false, {}};
    queue_.push_back(std::move(e));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ExpectOpenFile(std::optional<QString> path) {
    Expectation e{ShownBox::OpenFile, QString(), false, Answer::Ok,
                  std::move(path),    nullptr,   false, {}};
    queue_.push_back(std::move(e));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ExpectModal(std::function<int(QDialog&)> script) {
    Expectation e{ShownBox::Modal, QString(),         false, Answer::Ok,
                  std::nullopt,    std::move(script), false, {}};
    queue_.push_back(std::move(e));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ExpectPrint(bool print) {
    Expectation e{ShownBox::Print, QString(), false, Answer::Ok, std::nullopt, nullptr, print, {}};
    queue_.push_back(std::move(e));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ExpectPrintToPdf(const QString& path,
                                                     QPageSize::PageSizeId paper,
                                                     QPageLayout::Orientation orientation) {
    // print is true so ChoosePrinter reports a printer chosen; the setup then points that printer
    // at a PDF file with the given paper and orientation before the caller prints.
    Expectation e{ShownBox::Print, QString(), false, Answer::Ok, std::nullopt, nullptr, true, {}};
    e.setUpPrinter = [path, paper, orientation](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(paper));
        printer.setPageOrientation(orientation);
    };
    queue_.push_back(std::move(e));
    return *this;
}

std::vector<QString> ScriptedPrompter::MessagesShown() const {
    std::vector<QString> texts;
    for (const ShownBox& b : shown_) {
        if (b.kind == ShownBox::Message)
            texts.push_back(b.text);
    }
    return texts;
}

ScriptedPrompter::Expectation ScriptedPrompter::Take(ShownBox::Kind kind, const QString& what) {
    if (queue_.empty()) {
        ADD_FAILURE() << "unexpected " << KindName(kind) << ": " << what.toStdString();
        Expectation none{kind, QString(), false, Answer::Cancel, std::nullopt, nullptr, false, {}};
        return none;
    }
    Expectation e = queue_.front();
    if (e.kind != kind) {
        ADD_FAILURE() << "expected " << KindName(e.kind) << " (" << e.text.toStdString()
                      << ") but a " << KindName(kind) << " was shown: " << what.toStdString();
        // The wrong expectation is dropped, so the boxes after this one meet the expectations
        // scripted after it.
        queue_.pop_front();
        Expectation none{kind, QString(), false, Answer::Cancel, std::nullopt, nullptr, false, {}};
        return none;
    }
    queue_.pop_front();
    return e;
}

Answer ScriptedPrompter::Message(QWidget* owner, const QString& text, const QString& caption,
                                 Buttons buttons, Icon) {
    ShownBox box;
    box.kind = ShownBox::Message;
    box.text = text;
    box.caption = ShownCaption(caption);
    box.buttons = buttons;
    box.owner = owner;
    // Records the override cursor's shape, if any, so a test can check which cursor was set while
    // the box was up.
    if (const QCursor* c = QApplication::overrideCursor())
        box.cursor = int(c->shape());
    shown_.push_back(box);
    Expectation e = Take(ShownBox::Message, text);
    // A null text, as in Take's fallbacks, skips the comparison.
    if (e.kind == ShownBox::Message && !e.text.isNull()) {
        bool match = e.contains ? text.contains(e.text) : text == e.text;
        // A scripted Cancel with empty text accepts any message: ExpectMessage("", Answer::Cancel)
        // answers whatever box comes with Cancel and reports no mismatch.
        if (!match && !(e.answer == Answer::Cancel && e.text.isEmpty())) {
            ADD_FAILURE() << "message box shows \"" << text.toStdString() << "\", expected \""
                          << e.text.toStdString() << "\"";
        }
    }
    return e.answer;
}

std::optional<QString> ScriptedPrompter::SaveFileName(QWidget*, const FileDialogRequest& req) {
    // The dialog's caption is recorded as the box's text, with the whole request kept; the text
    // given to Take only appears in failure messages.
    shown_.push_back(ShownBox{ShownBox::SaveFile, req.caption, QString(), Buttons::Ok, req});
    return Take(ShownBox::SaveFile, req.proposedName).path;
}

std::optional<QString> ScriptedPrompter::OpenFileName(QWidget*, const FileDialogRequest& req) {
    shown_.push_back(ShownBox{ShownBox::OpenFile, req.caption, QString(), Buttons::Ok, req});
    return Take(ShownBox::OpenFile, req.caption).path;
}

int ScriptedPrompter::RunModal(QDialog& dialog) {
    shown_.push_back(ShownBox{ShownBox::Modal, dialog.windowTitle(), QString(), Buttons::Ok, {}});
    Expectation e = Take(ShownBox::Modal, dialog.windowTitle());
    // An ExpectModal without a script, or a fallback expectation, returns kCancelled without
    // touching the dialog.
    if (!e.script)
        return kCancelled;
    return e.script(dialog);
}

bool ScriptedPrompter::ChoosePrinter(QWidget*, QPrinter& printer) {
    shown_.push_back(ShownBox{ShownBox::Print, QString(), QString(), Buttons::Ok, {}});
    const Expectation e = Take(ShownBox::Print, QStringLiteral("print"));
    // A fallback expectation has no setup and print false, so an unexpected print dialog leaves
    // the printer as it was and reports no printer chosen.
    if (e.setUpPrinter)
        e.setUpPrinter(printer);
    return e.print;
}

} // namespace vlt::test
