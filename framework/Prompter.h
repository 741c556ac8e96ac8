#pragma once
// Every message box, file dialog, print dialog and modal lookup of the program goes through one
// Prompter. The real one shows Qt dialogs; tests install a scripted one.

#include "framework/Outcome.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class QWidget;
class QDialog;
class QPrinter;
class QTranslator;

namespace vlt {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Information, Warning, Error, Question };
// Answers, numbered as the framework's IDOK, IDCANCEL, ..., so callers may compare either way.
enum class Answer { Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

// The caption a message box shows when the caller gives none: the application's title.
QString ApplicationTitle();
// The caption to give a box that is to show no caption at all: an empty caption that is not
// null, which no default replaces.
QString EmptyCaption();
// The caption a box shows for the caption its caller gave: the application's title for none (a
// null caption), else the caption itself, empty for EmptyCaption().
QString ShownCaption(const QString& caption);

struct FileDialogRequest {
    QString caption;
    QString proposedName;  // file name (or path) offered to the user
    QString filter;        // Qt filter text, e.g. "文本文件 (*.txt)"
    QString defaultSuffix; // added by the dialog when the user types none, without a dot
};

class Prompter {
public:
    virtual ~Prompter() = default;

    // A modal message box with the caption ShownCaption gives.
    virtual Answer Message(QWidget* owner, const QString& text, const QString& caption,
                           Buttons buttons, Icon icon) = 0;
    // The save dialog: the chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> SaveFileName(QWidget* owner, const FileDialogRequest& req) = 0;
    // The open dialog: the chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> OpenFileName(QWidget* owner, const FileDialogRequest& req) = 0;
    // Runs a modal dialog (a lookup or settings dialog) and gives its result code.
    virtual int RunModal(QDialog& dialog) = 0;
    // The print dialog: true when the user chose to print with the printer as set up.
    virtual bool ChoosePrinter(QWidget* owner, QPrinter& printer) = 0;

    static Prompter& Instance();
    // Installs a prompter (tests); nullptr puts the real one back. The caller keeps ownership.
    static void Install(Prompter* prompter);
};

// Shorthands for the common boxes.
Answer MessageBox(QWidget* owner, const QString& text, const QString& caption = QString(),
                  Buttons buttons = Buttons::Ok, Icon icon = Icon::None);

// While one that is on lives, a box that only tells something (OK alone) is not shown and
// answers OK. An import's checks run under one once the clerk chose not to be told of every
// refused line.
class QuietBoxes {
public:
    explicit QuietBoxes(bool on);
    ~QuietBoxes();
    QuietBoxes(const QuietBoxes&) = delete;
    QuietBoxes& operator=(const QuietBoxes&) = delete;

private:
    bool on_;
};

// Loads Qt's own Chinese translations (Debian's qt6-translations-l10n), so that the standard
// buttons ("确定", "取消", "是", "否") and Qt's file and print dialogs speak Chinese. Gives the
// translator installed in the application (which owns it), or nullptr when none was found.
QTranslator* InstallQtTranslations();
// Makes WenQuanYi Zen Hei (or its sharp cut), at 12 pixels, the application's font when it is
// installed. False when neither is.
bool InstallProgramFont();
// Shows the outcome's message in a box owned by `owner` with the outcome's caption, when it
// failed with one. True when the outcome went well.
bool ReportFailure(QWidget* owner, const Outcome& outcome);

// A box asked for from any thread. On the user-interface thread it is shown at once; from
// another thread it is shown on the user-interface thread later, and the caller does not wait
// for it. Boxes asked for while one is open follow it, one after the other. A box whose owner
// is gone by then has no owner; a box still waiting when the program ends is not shown. The
// guard on the owner is to be made on the user-interface thread, where the owner lives.
void PostMessageBox(const QPointer<QWidget>& owner, const QString& text,
                    const QString& caption = QString());

// The Qt dialogs.
class QtPrompter : public Prompter {
public:
    Answer Message(QWidget* owner, const QString& text, const QString& caption, Buttons buttons,
                   Icon icon) override;
    std::optional<QString> SaveFileName(QWidget* owner, const FileDialogRequest& req) override;
    std::optional<QString> OpenFileName(QWidget* owner, const FileDialogRequest& req) override;
    int RunModal(QDialog& dialog) override;
    bool ChoosePrinter(QWidget* owner, QPrinter& printer) override;
};

} // namespace vlt
