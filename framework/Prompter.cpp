#include "framework/Prompter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QThread>
#include <QTranslator>
#include <QTreeView>
#include <algorithm>
#include <deque>
#include <utility>

namespace vlt {

namespace {
Prompter* g_installed = nullptr;

// A box or dialog opened while long work shows the wait cursor gets the normal cursor for as
// long as it is open: the clerk is asked something and may answer.
class PromptCursor {
public:
    PromptCursor() : pushed_(QApplication::overrideCursor() != nullptr) {
        if (pushed_)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~PromptCursor() {
        if (pushed_)
            QApplication::restoreOverrideCursor();
    }
    PromptCursor(const PromptCursor&) = delete;
    PromptCursor& operator=(const PromptCursor&) = delete;

private:
    bool pushed_;
};
} // namespace

QString ApplicationTitle() {
    return QStringLiteral("Veltrane");
}

QString EmptyCaption() {
    return QStringLiteral("");
}

QString ShownCaption(const QString& caption) {
    return caption.isNull() ? ApplicationTitle() : caption;
}

Prompter& Prompter::Instance() {
    static QtPrompter real;
    return g_installed ? *g_installed : real;
}

void Prompter::Install(Prompter* prompter) {
    g_installed = prompter;
}

namespace {
int g_quietBoxes = 0; // the QuietBoxes that are on, on the user-interface thread
} // namespace

QuietBoxes::QuietBoxes(bool on) : on_(on) {
    if (on_)
        ++g_quietBoxes;
}

QuietBoxes::~QuietBoxes() {
    if (on_)
        --g_quietBoxes;
}

Answer MessageBox(QWidget* owner, const QString& text, const QString& caption, Buttons buttons,
                  Icon icon) {
    if (g_quietBoxes > 0 && buttons == Buttons::Ok)
        return Answer::Ok;
    return Prompter::Instance().Message(owner, text, caption, buttons, icon);
}

QTranslator* InstallQtTranslations() {
    auto* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto* translator = new QTranslator(app);
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

bool InstallProgramFont() {
    const QStringList families = QFontDatabase::families();
    for (const QString& name :
         {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("WenQuanYi Zen Hei Sharp")}) {
        if (families.contains(name)) {
            QFont f(name);
            f.setPixelSize(12);
            QApplication::setFont(f);
            return true;
        }
    }
    return false;
}

bool ReportFailure(QWidget* owner, const Outcome& outcome) {
    if (!outcome.Ok() && !outcome.message.isEmpty())
        MessageBox(owner, outcome.message, outcome.caption);
    return outcome.Ok();
}

namespace {

// Shows the boxes posted from other threads, one after the other: a box posted while another
// is open waits until that one is closed (the open box runs its own event loop, in which the
// next posting arrives).
void ShowPostedBox(QPointer<QWidget> owner, const QString& text, const QString& caption) {
    struct Box {
        QPointer<QWidget> owner;
        QString text, caption;
    };
    static std::deque<Box> waiting;
    static bool showing = false;
    waiting.push_back({std::move(owner), text, caption});
    if (showing)
        return;
    showing = true;
    while (!waiting.empty()) {
        Box next = std::move(waiting.front());
        waiting.pop_front();
        MessageBox(next.owner.data(), next.text, next.caption);
    }
    showing = false;
}

} // namespace

void PostMessageBox(const QPointer<QWidget>& owner, const QString& text, const QString& caption) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        MessageBox(owner.data(), text, caption);
        return;
    }
    QMetaObject::invokeMethod(
        app, [owner, text, caption] { ShowPostedBox(owner, text, caption); }, Qt::QueuedConnection);
}

Answer QtPrompter::Message(QWidget* owner, const QString& text, const QString& caption,
                           Buttons buttons, Icon icon) {
    PromptCursor cursor;
    QMessageBox box(owner);
    // A title left empty would show the program's name in its place: a blank shows nothing.
    const QString title = ShownCaption(caption);
    box.setWindowTitle(title.isEmpty() ? QStringLiteral(" ") : title);
    box.setText(text);
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    QMessageBox::StandardButtons set;
    switch (buttons) {
    case Buttons::Ok:
        set = QMessageBox::Ok;
        break;
    case Buttons::OkCancel:
        set = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case Buttons::YesNo:
        set = QMessageBox::Yes | QMessageBox::No;
        break;
    case Buttons::YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case Buttons::RetryCancel:
        set = QMessageBox::Retry | QMessageBox::Cancel;
        break;
    }
    box.setStandardButtons(set);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Retry:
        return Answer::Retry;
    default:
        return Answer::Cancel;
    }
}

namespace {

// Qt sizes the detail columns of its own file dialog for Latin sample texts and then restores the
// widths the dialog last had, so a Chinese file type ("纯文本文档") or a date in the system's
// format can come out cut. Whenever a folder has been read, each column after the name is widened
// to what it shows; a column the clerk made wider stays so. The dialog opens wide enough for the
// name beside those columns.
void FitDetailColumns(QFileDialog& dlg) {
    auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dlg.findChild<QFileSystemModel*>();
    if (!view || !model)
        return;
    dlg.resize(std::max(dlg.width(), 780), std::max(dlg.height(), 480));
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view] {
        for (int col = 1; col < view->header()->count(); ++col) {
            const int width = view->columnWidth(col);
            view->resizeColumnToContents(col);
            if (view->columnWidth(col) < width)
                view->setColumnWidth(col, width);
        }
    });
}

} // namespace

std::optional<QString> QtPrompter::SaveFileName(QWidget* owner, const FileDialogRequest& req) {
    PromptCursor cursor;
    QFileDialog dlg(owner, req.caption, QString(), req.filter);
    FitDetailColumns(dlg);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    if (!req.defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(req.defaultSuffix);
    if (!req.proposedName.isEmpty())
        dlg.selectFile(req.proposedName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().first();
}

std::optional<QString> QtPrompter::OpenFileName(QWidget* owner, const FileDialogRequest& req) {
    PromptCursor cursor;
    QFileDialog dlg(owner, req.caption, QString(), req.filter);
    FitDetailColumns(dlg);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (!req.proposedName.isEmpty())
        dlg.selectFile(req.proposedName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().first();
}

int QtPrompter::RunModal(QDialog& dialog) {
    PromptCursor cursor;
    return dialog.exec();
}

namespace {

// The print dialog of a program that prints whole documents, once: it offers neither a page
// range nor copies. The dialog shows its range group again as it opens, so the groups are
// hidden once it is shown.
class WholeDocumentPrintDialog : public QPrintDialog {
public:
    using QPrintDialog::QPrintDialog;

    void setVisible(bool visible) override {
        QPrintDialog::setVisible(visible);
        if (!visible)
            return;
        if (auto* range = findChild<QWidget*>(QStringLiteral("gbPrintRange")))
            range->hide();
        if (auto* copies = findChild<QSpinBox*>(QStringLiteral("copies")))
            copies->parentWidget()->hide();
    }
};

} // namespace

bool QtPrompter::ChoosePrinter(QWidget* owner, QPrinter& printer) {
    PromptCursor cursor;
    WholeDocumentPrintDialog dlg(&printer, owner);
    dlg.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dlg.exec() == QDialog::Accepted;
}

} // namespace vlt
