#pragma once
// The auto-complete edit: a drop-down list of the candidates that begin with what the clerk types
// into an edit or an editable combo box, and the notices it gives the page that holds the box.

#include "framework/Messages.h"
#include "shell/AutoCompleteIndex.h"
#include "shell/PageCodes.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

class QScrollBar;

namespace vlt {

class CACEdit;
class CComboBox;
class CDialog;
class CEdit;

// wParam of WM_AC_NOTIFY: a match was copied into the box / the clerk changed the text.
constexpr WPARAM AC_NOTIFY_CHOSEN = 256;
constexpr WPARAM AC_NOTIFY_EDITED = 1024;
// The list's own control id, the lParam of its WM_AC_NOTIFY to its control.
constexpr LPARAM AC_LIST_ID = 1000;
// lParam of the WM_KEYDOWN a box sends its page: what ended the typing. A page that only wants
// to know that the text is settled may ignore it; one that must not act on Esc may not.
constexpr LPARAM AC_KEY_ENTER = 0;
constexpr LPARAM AC_KEY_ESCAPE = 1;
constexpr LPARAM AC_KEY_CHOSEN = 2; // a match was picked from the list

// The list window under the box. It floats above the dialog and never takes the keyboard focus,
// so that the box keeps it (and its caret) while the clerk clicks or scrolls the list.
class CACListWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 8;

    explicit CACListWnd(CACEdit* owner);

    // Remembers the box the list serves and measures the row height.
    void AttachToEdit(QWidget* box);
    QWidget* Box() const { return box_; }

    void AddCandidate(const QString& text) { index_.Add(text); }
    void AddCandidates(const QStringList& texts) { index_.Add(texts); }
    // Forgets the candidates and the matches, and hides the list.
    void RemoveAll();
    int CandidateCount() const { return index_.CandidateCount(); }

    // Refilters with the box's text: shows the matches under the box, or hides the list.
    void FilterEntries(const QString& text);
    // Moves the selection as the key does (Up, Down, Page Up, Page Down, Home, End), wrapping
    // round at either end, and scrolls it into view.
    void MoveSelection(int key);
    // Scrolls match `index` into view: row by row every 10 ms for short lists, else at once.
    void EnsureVisible(int index);
    // The selected match, or the first one when none is selected.
    QString GetSelectedText() const;
    // Hides the list; the selection and the scroll position start afresh at the next showing.
    void HideList();
    // Places the list under the box again (the window moved).
    void FollowBox();

    int MatchCount() const { return index_.MatchCount(); }
    QString MatchText(int i) const { return index_.MatchAt(i); }
    QStringList Matches() const { return index_.Matches(); }
    int GetSelected() const { return selected_; }
    int TopRow() const { return topRow_; }
    int VisibleRows() const { return visibleRows_; }
    int RowHeight() const { return rowHeight_; }
    bool ScrollBarShown() const;
    // Where match `index` is drawn (list coordinates), and the sizing grip.
    QRect RowRect(int index) const;
    QRect GripRect() const;
    QScrollBar* ScrollBar() const { return scroll_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QRect ClientRect() const;
    int MatchAt(const QPoint& pos) const;
    void PlaceScrollBar();
    void SetScrollRange();
    void SetTopRow(int top);
    void StepScroll();
    QSize MinimumTrackingSize() const;

    CACEdit* owner_;
    QPointer<QWidget> box_;
    AutoCompleteIndex index_;
    QScrollBar* scroll_;
    bool userSized_ = false;
    QSize userSize_;
    int topRow_ = 0;
    int rowHeight_ = 16;
    int visibleRows_ = 0;
    int selected_ = -1;
    int scrollTarget_ = -1;
    QTimer scrollTimer_;
    QTimer hideTimer_;
    bool sizing_ = false;
    QPoint sizingFrom_;
    QSize sizingStart_;
};

// The control over one box of a page. The page holds it as a member, binds it to the box of its
// template and attaches it in its dialog initialisation:
//     accountAc.SubclassDlgItem(IDC_ACCOUNT, this);
//     accountAc.InitAutoComplete();
//     accountAc.SetModeFlags(1);
// It sends the page (the box's nearest window that takes messages) WM_AC_NOTIFY with
// AC_NOTIFY_EDITED after the clerk changed the text and with AC_NOTIFY_CHOSEN after a match was
// copied into the box (lParam the box's id), WM_KEYDOWN with the box's id in wParam on Enter and
// Esc while the list is open and after a match was clicked (lParam AC_KEY_ENTER, AC_KEY_ESCAPE or
// AC_KEY_CHOSEN), and, over a combo box, WM_AC_DROPDOWN (the box's id, 0) when the box's own
// list opens. The list refilters on the clerk's edits
// only, never on text the program sets.
class CACEdit : public QObject, public MessageTarget {
    Q_OBJECT
public:
    enum Kind { NotAttached = -1, EditBox = 1, ComboBox = 2 };

    CACEdit();
    ~CACEdit() override;

    // Binds the control to the box with the id `id` of `dialog`.
    void SubclassDlgItem(int id, CDialog* dialog);
    // Binds the control to a box (a CEdit or a CComboBox); `id` is its id in the notices.
    void Bind(QWidget* box, int id);
    // Attaches the list to the bound box: an edit or an editable combo box. Any other box (or
    // none) leaves the control unattached, and it never shows a list.
    void InitAutoComplete();
    void SetModeFlags(int flags);
    int GetKind() const { return kind_; }
    bool IsAttached() const { return kind_ != NotAttached; }

    void AddEntry(const QString& text);
    // Many entries at once, in their order, as one AddEntry after another would add them.
    void AddEntries(const QStringList& texts);
    void RemoveAllEntries();

    // The combo box's own entries (for an edit: -1 and nothing done).
    int GetCount() const;
    int AddString(const QString& text);
    void ShowDropDown(bool show = true);
    int GetCurSel() const;
    QString GetLBText(int index) const;

    // The key logic: true when the key was taken.
    bool HandleKey(int key);

    QWidget* Box() const { return box_; }
    int ControlId() const { return id_; }
    CACListWnd& List() { return list_; }
    const CACListWnd& List() const { return list_; }

    LRESULT OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CACListWnd;
    void OnTextChanged();
    void OnLoseFocus();
    void OnDropDown();
    void OnListNotify(WPARAM wParam);
    void WriteIntoBox(const QString& text);
    void SendToParent(unsigned message, WPARAM wParam, LPARAM lParam);
    bool PreTranslateKey(QKeyEvent* event);
    // While the list is shown it follows the box's window and goes when the box is hidden.
    void WatchWindows(bool watch);

    CACListWnd list_;
    QString text_;
    int mode_ = 1;
    bool busy_ = false;
    int kind_ = NotAttached;
    QPointer<QWidget> box_;
    QPointer<CEdit> edit_; // the edit itself, or the combo box's inner edit
    int id_ = 0;
    std::vector<QPointer<QWidget>> watched_;
};

} // namespace vlt
