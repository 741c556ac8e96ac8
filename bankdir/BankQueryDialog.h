#pragma once
// What the two bank lookups with combo boxes share: Enter on "确定" confirms and Enter elsewhere
// moves on like Tab (an open completion list takes Enter first); the auto-complete control's
// Enter, Esc and choice reach OnCompletionKey; a box is filled from a query as entries and
// completion candidates at once.

#include "bankdir/BankDirectory.h"
#include "framework/Dialog.h"

#include <map>

class QFocusEvent;

namespace vlt {

class CACEdit;
class CComboBox;

class CBankQueryDialog : public CDialog {
    Q_OBJECT
public:
    CBankQueryDialog(const DialogTemplate& tmpl, BankDirectory& directory, QWidget* parent);

    LRESULT OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Enter, Esc or a choice in the completion list of the box with this id.
    virtual void OnCompletionKey(int controlId) = 0;
    // The box got the focus from the clerk, or lost it to another control of the dialog. The
    // focus going to the box's own list or to another window (and coming back) is neither.
    virtual void OnBoxFocus(int controlId) { (void)controlId; }
    virtual void OnBoxLeft(int controlId) { (void)controlId; }

    bool PreTranslateKey(QKeyEvent* event, QWidget* target) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Attaches completion to the box (prefix mode) and watches its focus.
    void AttachCompletion(CACEdit& ac, int controlId);
    // Empties the box (its list, its text and its candidates), then adds the names in the order
    // given, each entry carrying its index in `names` as item data.
    void FillBox(CACEdit& ac, const QStringList& names);
    // The index (item data) of the entry the box stands on: the selected entry when its text is
    // the box's text, else the last entry of that text; -1 when no entry has it.
    int ChosenIndex(const CComboBox* box) const;
    // ChosenIndex as a row of the `rows` loaded for the box; -1 for an empty box or no row.
    int ChosenRow(const CComboBox* box, size_t rows) const;

    BankDirectory& directory_;

private:
    std::map<QObject*, int> watchedBoxes_;
    std::map<QObject*, bool> awayInOtherWindow_;
};

} // namespace vlt
