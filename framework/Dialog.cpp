/*
 * Builds a dialog's widgets from a template measured in dialog units, then either runs it modal
 * through Prompter or embeds it hidden as a modeless page. Build tries CreateControl for each
 * template entry, falls back to its own control kinds, places the widget, registers it by id and
 * makes the dialog filter its events, so every key press passes the KeyPreTranslator chain first.
 * Create and DoModal both call Build and then OnInitDialog, and EndDialog either ends the modal
 * loop or hides the page. The DDX functions copy text, check state and combo index between
 * controls and values, blocking signals while loading.
 */
#include "framework/Dialog.h"

#include "framework/Controls.h"
#include "framework/Prompter.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

namespace vlt {

// The dialog units come from the template's point size; a null caption gives an empty title.
CDialog::CDialog(const DialogTemplate& tmpl, QWidget* parent)
    : QDialog(parent), template_(&tmpl), units_(BaseUnitsForPointSize(tmpl.pointSize)) {
    setWindowTitle(QString::fromUtf8(tmpl.caption ? tmpl.caption : ""));
}

CDialog::~CDialog() = default;

bool CDialog::Build() {
    // Build runs once, so calling Create or DoModal again reuses the controls instead of creating
    // them twice.
    if (built_)
        return true;
    built_ = true;
    QFont f = font();
    // The font is set before any control exists, so the children inherit it.
    f.setPixelSize(units_.y - 1);
    setFont(f);
    resize(DluToPixelsX(template_->cx, units_), DluToPixelsY(template_->cy, units_));
    // The first radio button of the open group; later radios join it until a new group starts.
    CRadioButton* groupFirst = nullptr;
    std::vector<QWidget*> frames;
    for (const ControlTemplate& c : template_->controls) {
        QWidget* w = CreateControl(c, this);
        const QString caption = QString::fromUtf8(c.caption ? c.caption : "");
        if (!w) {
            switch (c.kind) {
            case Ctl::Static: {
                auto* label = new QLabel(caption, this);
                Qt::Alignment align = Qt::AlignLeft;
                if (c.style & AlignRight)
                    align = Qt::AlignRight;
                if (c.style & AlignCenter)
                    align = Qt::AlignHCenter;
                label->setAlignment(align | Qt::AlignVCenter);
                if (c.style & Border)
                    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                w = label;
                break;
            }
            case Ctl::Edit: {
                auto* edit = new CEdit(this);
                if (c.style & ReadOnly)
                    edit->setReadOnly(true);
                if (c.style & Password)
                    edit->setEchoMode(QLineEdit::Password);
                if (c.style & AlignRight)
                    edit->setAlignment(Qt::AlignRight);
                w = edit;
                break;
            }
            case Ctl::Button:
            case Ctl::DefButton: {
                auto* b = new QPushButton(caption, this);
                b->setAutoDefault(false);
                b->setDefault(c.kind == Ctl::DefButton);
                w = b;
                break;
            }
            case Ctl::Check:
                w = new QCheckBox(caption, this);
                break;
            case Ctl::Radio: {
                auto* r = new CRadioButton(caption, this);
                // A radio starts a new group when it carries GroupStart or when no group is open.
                if ((c.style & GroupStart) || !groupFirst)
                    groupFirst = r;
                else
                    r->JoinGroup(groupFirst);
                w = r;
                break;
            }
            case Ctl::Group: {
                auto* g = new CGroupBox(caption, this);
                frames.push_back(g);
                w = g;
                break;
            }
            case Ctl::ComboDrop:
            case Ctl::ComboList: {
                auto* combo = new CComboBox(c.kind == Ctl::ComboDrop, this);
                combo->SetSorted(c.style & Sort);
                w = combo;
                break;
            }
            case Ctl::List: {
                auto* list = new CListCtrl(this);
                if (c.style & CheckBoxes)
                    list->SetCheckBoxes(true);
                if (c.style & MultiSelect)
                    list->SetSingleSelection(false);
                w = list;
                break;
            }
            case Ctl::Tab:
                w = new CTabCtrl(this);
                break;
            case Ctl::Progress:
                w = new QProgressBar(this);
                break;
            case Ctl::Picture:
            case Ctl::Custom: {
                auto* label = new QLabel(this);
                w = label;
                break;
            }
            }
        }
        // A non-radio control marked GroupStart closes the open radio group. A control without the
        // mark keeps it open, so radios separated by a label still share one group.
        if (c.kind != Ctl::Radio)
            groupFirst = (c.style & GroupStart) ? nullptr : groupFirst;
        // A kind that neither CreateControl nor the switch handles makes Build return false,
        // leaving the controls made so far in place.
        if (!w)
            return false;
        // CreateControl may give the widget another parent; it is reparented so the dialog's
        // coordinates apply.
        if (w->parentWidget() != this)
            w->setParent(this);
        int height = DluToPixelsY(c.cy, units_);
        // Whatever the template's cy, a combo is 12 dialog units plus 2 pixels tall. The template
        // height counts the open list, which a widget's own popup does not need.
        if (c.kind == Ctl::ComboDrop || c.kind == Ctl::ComboList)
            height = DluToPixelsY(12, units_) + 2; // the template's height includes the list
        w->setGeometry(DluToPixelsX(c.x, units_), DluToPixelsY(c.y, units_),
                       DluToPixelsX(c.cx, units_), height);
        if (c.style & NoTabStop)
            w->setFocusPolicy(w->focusPolicy() == Qt::NoFocus ? Qt::NoFocus : Qt::ClickFocus);
        w->setEnabled(!(c.style & Disabled));
        w->setVisible(!(c.style & Hidden));
        // Ids of 0 or less are not registered. A repeated id replaces the earlier control in the
        // map.
        if (c.id > 0)
            controls_[c.id] = w;
        WatchControl(w);
    }
    // Group boxes are lowered beneath every sibling, so the controls laid inside their frames are
    // drawn over them.
    for (QWidget* frame : frames)
        frame->lower();
    return true;
}

void CDialog::WatchControl(QWidget* control) {
    if (!control)
        return;
    control->installEventFilter(this);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }
}

bool CDialog::Create(QWidget* parent) {
    // Embeds the dialog as a plain child widget, hidden, with shown_ false so the first
    // ShowWindow(true) calls OnShowWindow.
    setParent(parent, Qt::Widget);
    setAttribute(Qt::WA_DeleteOnClose, false);
    hide();
    shown_ = false;
    if (!Build())
        return false;
    OnInitDialog();
    return true;
}

int CDialog::DoModal() {
    modal_ = true;
    if (!Build())
        return -1;
    OnInitDialog();
    setModal(true);
    // A rejected dialog (Esc or closing the window) reports IDCANCEL; any other result passes
    // through.
    int result = Prompter::Instance().RunModal(*this);
    modal_ = false;
    if (result == QDialog::Rejected)
        result = IDCANCEL;
    return result;
}

void CDialog::EndDialog(int result) {
    // A modal dialog leaves its loop. A modeless page only hides, through ShowWindow, so
    // OnShowWindow still hears of it.
    if (modal_)
        done(result);
    else
        ShowWindow(false);
}

void CDialog::OnOK() {
    // The controls' values are saved through DoDataExchange before the dialog closes with IDOK.
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(dx);
    return true;
}

QWidget* CDialog::GetDlgItem(int id) const {
    auto it = controls_.find(id);
    // Null when no control is registered under the id.
    return it == controls_.end() ? nullptr : it->second.data();
}

QString CDialog::GetDlgItemText(int id) const {
    QString value;
    // The saving DDX path reads the text from whatever kind of control the id names. The
    // const_cast is there because CDataExchange takes a non-const dialog.
    CDataExchange dx(const_cast<CDialog*>(this), true);
    DDX_Text(dx, GetDlgItem(id), value);
    return value;
}

void CDialog::SetDlgItemText(int id, const QString& text) {
    QString value = text;
    QWidget* w = GetDlgItem(id);
    // A line edit is set directly, without the signal blocking of the DDX load path.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(value);
        return;
    }
    CDataExchange dx(this, false);
    DDX_Text(dx, w, value);
}

void CDialog::EnableItem(int id, bool enable) {
    if (QWidget* w = GetDlgItem(id))
        w->setEnabled(enable);
}

void CDialog::ShowItem(int id, bool show) {
    if (QWidget* w = GetDlgItem(id))
        w->setVisible(show);
}

void CDialog::ShowWindow(bool show) {
    // OnShowWindow is called only when the visibility actually changes, not on a repeated show or
    // hide.
    const bool changed = shown_ != show;
    shown_ = show;
    setVisible(show);
    if (changed)
        OnShowWindow(show);
}

QWidget* CDialog::CreateControl(const ControlTemplate& tmpl, QWidget* parent) {
    (void)tmpl;
    (void)parent;
    return nullptr;
}

void CDialog::NextDlgCtrl(bool forward) {
    QWidget* current = focusWidget();
    // With no focus inside the dialog, the walk starts from the dialog itself.
    if (!current || !isAncestorOf(current))
        current = this;
    QWidget* w = current;
    // The guard bounds the walk in case the focus chain never returns to its start.
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == current)
            return;
        // Widgets outside the dialog and the dialog itself are passed over.
        if (w == this || !isAncestorOf(w))
            continue;
        // A widget with a focus proxy is skipped; the proxy gets its own turn in the chain.
        if (w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            // An edit reached by Tab gets all its text selected.
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                edit->selectAll();
            return;
        }
    }
}

void CDialog::keyPressEvent(QKeyEvent* event) {
    // A modeless page is no dialog box of its own: Enter presses no default button and Esc
    // does not close it.
    if (!modal_ && (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
                    event->key() == Qt::Key_Enter)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CDialog::PreTranslateKey(QKeyEvent* event, QWidget* target) {
    (void)event;
    (void)target;
    return false;
}

bool CDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* target = qobject_cast<QWidget*>(watched);
        // Walk from the control outwards, as the framework walks its pre-translate tree.
        for (QWidget* w = target; w; w = w->parentWidget()) {
            // The first translator that returns true consumes the key. A modeless page is a child
            // widget, not a window, so the walk goes on past it to the dialog hosting it.
            if (auto* pre = dynamic_cast<KeyPreTranslator*>(w)) {
                if (pre->PreTranslateKey(key, target))
                    return true;
            }
            if (w->isWindow())
                break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- data exchange

void DDX_Text(CDataExchange& dx, int id, QString& value) {
    DDX_Text(dx, dx.Dialog()->GetDlgItem(id), value);
}

void DDX_Text(CDataExchange& dx, QWidget* control, QString& value) {
    if (!control)
        return;
    // Reading a control: the kinds are tried in order, and a control of none of them leaves value
    // unchanged.
    if (dx.Saving()) {
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            value = edit->text();
        else if (auto* combo = qobject_cast<CComboBox*>(control))
            value = combo->GetWindowText();
        else if (auto* label = qobject_cast<QLabel*>(control))
            value = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            value = button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            value = group->title();
        return;
    }
    // Loading blocks the control's signals, so a value set by the program sends no change notice.
    QSignalBlocker block(control);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // Equal text is left alone, keeping the cursor and the selection.
        if (edit->text() != value)
            edit->setText(value);
    } else if (auto* combo = qobject_cast<CComboBox*>(control)) {
        // A combo's edit is a child widget with signals of its own, so it is blocked separately.
        QSignalBlocker blockEdit(combo->lineEdit());
        combo->SetWindowText(value);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(value);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(value);
    }
}

void DDX_Check(CDataExchange& dx, int id, int& value) {
    auto* button = qobject_cast<QAbstractButton*>(dx.Dialog()->GetDlgItem(id));
    if (!button)
        return;
    if (dx.Saving()) {
        value = button->isChecked() ? 1 : 0;
        return;
    }
    QSignalBlocker block(button);
    // Signals are blocked, so no toggle notice is sent. On a CRadioButton, setting the check
    // leaves the group's siblings as they are.
    button->setChecked(value != 0);
}

void DDX_CBIndex(CDataExchange& dx, int id, int& value) {
    auto* combo = qobject_cast<QComboBox*>(dx.Dialog()->GetDlgItem(id));
    if (!combo)
        return;
    if (dx.Saving()) {
        value = combo->currentIndex();
        return;
    }
    QSignalBlocker block(combo);
    // An index of -1 clears the combo's selection.
    combo->setCurrentIndex(value);
}

} // namespace vlt
