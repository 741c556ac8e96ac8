#pragma once
// Dialogs built from templates: modeless child pages and modal dialogs alike.

#include "framework/DialogTemplate.h"
#include "framework/Messages.h"

#include <QDialog>
#include <QPointer>
#include <map>

class QKeyEvent;

namespace vlt {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class CDialog;

// Sees key presses before the control they are meant for, innermost window first, as the
// framework's PreTranslateMessage does. True: the key was handled and goes no further.
class KeyPreTranslator {
public:
    virtual ~KeyPreTranslator() = default;
    virtual bool PreTranslateKey(QKeyEvent* event, QWidget* target) = 0;
};

// The data exchange between a dialog's controls and its members.
class CDataExchange {
public:
    CDataExchange(CDialog* dialog, bool saveAndValidate)
        : dialog_(dialog), save_(saveAndValidate) {}
    bool Saving() const { return save_; }
    CDialog* Dialog() const { return dialog_; }

private:
    CDialog* dialog_;
    bool save_;
};

// Text of an edit, combo box (its edit or its selected entry), label or button.
void DDX_Text(CDataExchange& dx, int id, QString& value);
void DDX_Text(CDataExchange& dx, QWidget* control, QString& value);
// Check state of a check box or radio button: 0 or 1.
void DDX_Check(CDataExchange& dx, int id, int& value);
// Selected index of a combo box (-1 for none).
void DDX_CBIndex(CDataExchange& dx, int id, int& value);

class CDialog : public QDialog, public MessageTarget, public KeyPreTranslator {
    Q_OBJECT
public:
    CDialog(const DialogTemplate& tmpl, QWidget* parent = nullptr);
    ~CDialog() override;

    const DialogTemplate& Template() const { return *template_; }

    // Creates the dialog as a modeless child of `parent` (hidden), builds its controls and runs
    // OnInitDialog. False when the dialog cannot be created.
    bool Create(QWidget* parent);
    // Runs the dialog modally through the prompter; gives IDOK, IDCANCEL or EndDialog's code.
    int DoModal();
    void EndDialog(int result);

    // Reads the controls into the members (true) or writes the members into the controls
    // (false, with the controls' notifications blocked).
    bool UpdateData(bool saveAndValidate = true);

    QWidget* GetDlgItem(int id) const;
    template <class T> T* Item(int id) const { return qobject_cast<T*>(GetDlgItem(id)); }
    QString GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const QString& text);
    void EnableItem(int id, bool enable);
    void ShowItem(int id, bool show);

    // Shows or hides the dialog; OnShowWindow runs when its own visibility flag changes.
    void ShowWindow(bool show);
    bool IsWindowVisible() const { return shown_; }

    // Moves the keyboard focus to the next (or previous) control of this dialog, as Tab does.
    void NextDlgCtrl(bool forward = true);

    bool PreTranslateKey(QKeyEvent* event, QWidget* target) override;
    // Makes the dialog see the key presses of a control it created itself.
    void WatchControl(QWidget* control);

protected:
    virtual bool OnInitDialog() { return true; }
    virtual void DoDataExchange(CDataExchange& dx) { (void)dx; }
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnShowWindow(bool show) { (void)show; }
    // Creates a control of the dialog's own class for a template entry (Ctl::Custom, or any
    // entry the dialog wants of its own class); nullptr lets the builder make the usual one.
    virtual QWidget* CreateControl(const ControlTemplate& tmpl, QWidget* parent);

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    DialogBaseUnits BaseUnits() const { return units_; }

private:
    bool Build();

    const DialogTemplate* template_;
    DialogBaseUnits units_;
    std::map<int, QPointer<QWidget>> controls_;
    bool built_ = false;
    bool shown_ = false;
    bool modal_ = false;
};

} // namespace vlt
