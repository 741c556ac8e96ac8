/*
 * Implements the shared behaviour of the bank lookup dialogs: key messages become completion
 * notices, Enter either confirms or moves on, and combo boxes are filled and read back by entry
 * index. AttachCompletion records each box in watchedBoxes_, and eventFilter uses that map to turn
 * focus changes into OnBoxFocus and OnBoxLeft calls, with awayInOtherWindow_ remembering, per box,
 * whether the focus left for a popup or another window.
 */
#include "bankdir/BankQueryDialog.h"

#include "framework/Controls.h"
#include "shell/ACEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace vlt {

CBankQueryDialog::CBankQueryDialog(const DialogTemplate& tmpl, BankDirectory& directory,
                                   QWidget* parent)
    : CDialog(tmpl, parent), directory_(directory) {}

LRESULT CBankQueryDialog::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
    // Every WM_KEYDOWN reaching the dialog is treated as a completion notice whose wParam is the
    // box's control id, and it is not passed on to CDialog.
    if (message == WM_KEYDOWN) {
        OnCompletionKey(static_cast<int>(wParam));
        return 0;
    }
    return CDialog::OnMessage(message, wParam, lParam);
}

bool CBankQueryDialog::PreTranslateKey(QKeyEvent* event, QWidget* target) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return CDialog::PreTranslateKey(event, target);
    // Enter is consumed in both cases; it confirms only when the OK button itself is the target.
    if (target && target == GetDlgItem(IDOK))
        OnOK();
    else
        NextDlgCtrl();
    return true;
}

void CBankQueryDialog::AttachCompletion(CACEdit& ac, int controlId) {
    ac.SubclassDlgItem(controlId, this);
    ac.InitAutoComplete();
    ac.SetModeFlags(1);
    if (QWidget* box = GetDlgItem(controlId))
        watchedBoxes_[box] = controlId;
}

void CBankQueryDialog::FillBox(CACEdit& ac, const QStringList& names) {
    auto* box = qobject_cast<CComboBox*>(ac.Box());
    if (!box)
        return;
    box->ResetContent();
    box->SetWindowText(QString());
    ac.RemoveAllEntries();
    for (int k = 0; k < names.size(); ++k) {
        // The data is stored at the position AddString returns, so each entry keeps its index k in
        // names.
        box->setItemData(box->AddString(names[k]), k);
        ac.AddEntry(names[k]);
    }
    box->SetCurSel(-1); // the box picks no entry of its own accord
}

int CBankQueryDialog::ChosenIndex(const CComboBox* box) const {
    const QString text = box->GetWindowText();
    const int current = box->GetCurSel();
    if (current >= 0 && box->GetLBText(current) == text)
        return box->itemData(current).toInt();
    // When no selected entry matches the text, the highest item data of that text wins: for names
    // A, B, A and text A, this returns 2.
    int last = -1;
    for (int i = 0; i < box->GetCount(); ++i) {
        if (box->GetLBText(i) == text)
            last = std::max(last, box->itemData(i).toInt());
    }
    return last;
}

int CBankQueryDialog::ChosenRow(const CComboBox* box, size_t rows) const {
    if (box->GetWindowText().isEmpty())
        return -1;
    const int row = ChosenIndex(box);
    return row < static_cast<int>(rows) ? row : -1;
}

bool CBankQueryDialog::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        auto it = watchedBoxes_.find(watched);
        if (it != watchedBoxes_.end()) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const bool otherWindow =
                reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
            bool& away = awayInOtherWindow_[watched];
            if (type == QEvent::FocusOut) {
                if (otherWindow)
                    away = true;
                else
                    OnBoxLeft(it->second);
            } else {
                // Focus coming back after it left for a popup or another window is not a new
                // visit, and a popup reason never counts as one.
                const bool back = away && otherWindow;
                away = false;
                if (!back && reason != Qt::PopupFocusReason)
                    OnBoxFocus(it->second);
            }
        }
    }
    return CDialog::eventFilter(watched, event);
}

} // namespace vlt
