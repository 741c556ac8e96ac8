/*
 * Implements auto-complete for one edit or editable combo box. CACEdit binds to the box, watches
 * its keys, focus and text through an event filter, and drives a CACListWnd, a frameless tool-tip
 * window showing the AutoCompleteIndex matches under the box. Typing refilters and shows or hides
 * the list. Arrow keys or a click pick a match, which WriteIntoBox copies back into the box with
 * busy_ set so the copy does not refilter. While the list is open, CACEdit also filters the box's
 * ancestors up to its window, so the list follows moves and closes on hide or deactivation.
 * Notices reach the nearest ancestor that is a MessageTarget.
 */
#include "shell/ACEdit.h"

#include "framework/Controls.h"
#include "framework/Dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace vlt {

namespace {

constexpr int kBorder = 1;           // the thin frame round the list
// EnsureVisible compares MatchCount with this. Above 50 matches it sets the top row at once;
// otherwise scrollTimer_ steps one row every kScrollStepMs.
constexpr int kSmoothScrollMax = 50; // longer lists jump instead of scrolling row by row
constexpr int kScrollStepMs = 10;
// After a click on a match, the list stays up this long before hideTimer_ hides it.
constexpr int kHideAfterClickMs = 500;

// MoveSelection acts only on Up, Down, Page Up, Page Down, Home and End, and returns on any other
// key.
bool IsMoveKey(int key) {
    return IsSelectionMoveKey(key);
}

bool IsEnterOrEsc(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

} // namespace

// ---------------------------------------------------------------- CACListWnd

CACListWnd::CACListWnd(CACEdit* owner)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      owner_(owner), scroll_(new QScrollBar(Qt::Vertical, this)) {
    // Together with the window flags, these keep the list from taking the focus when shown, so the
    // box keeps focus and caret while the list is clicked or scrolled.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_OpaquePaintEvent); // the paint covers every pixel
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->hide();
    // Dragging the bar cancels any smooth scroll and sets the top row directly. SetTopRow writes
    // back to the bar with its signals blocked, so this does not loop.
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        scrollTimer_.stop();
        SetTopRow(value);
    });
    scrollTimer_.setInterval(kScrollStepMs);
    connect(&scrollTimer_, &QTimer::timeout, this, &CACListWnd::StepScroll);
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(kHideAfterClickMs);
    connect(&hideTimer_, &QTimer::timeout, this, &CACListWnd::HideList);
    // Only a starting size: FilterEntries sets the real geometry at each showing.
    resize(200, 180);
}

void CACListWnd::AttachToEdit(QWidget* box) {
    box_ = box;
    if (box_)
        move(box_->mapToGlobal(QPoint(0, 20)));
    // Kept at least 1 because SetScrollRange and MatchAt divide by it.
    rowHeight_ = std::max(1, fontMetrics().height());
    SetTopRow(0);
    PlaceScrollBar();
}

void CACListWnd::RemoveAll() {
    HideList();
    index_.Clear();
}

void CACListWnd::FilterEntries(const QString& text) {
    hideTimer_.stop(); // the clerk typed on after a click: the list is wanted again
    if (!box_ || text.isEmpty()) {
        HideList();
        return;
    }
    // A changed match count drops the selection. An unchanged count keeps the selected index even
    // if the matches themselves differ.
    const int previous = index_.MatchCount();
    const int count = index_.Match(text);
    if (count == 0) {
        HideList();
        return;
    }
    if (count != previous)
        selected_ = -1;
    // Unless the clerk has resized the list with the grip, it is as wide as the box and as tall as
    // up to kMaxRows rows plus the frame. At row height 16, 3 matches give 3*16+2 = 50 pixels and
    // 20 matches give 8*16+2 = 130.
    const QSize size =
        userSized_ ? userSize_
                   : QSize(box_->width(), std::min(count, kMaxRows) * rowHeight_ + 2 * kBorder);
    // Screen coordinates, because the list is a top-level window. It sits at the box's bottom-left
    // corner.
    setGeometry(QRect(box_->mapToGlobal(QPoint(0, box_->height())), size));
    // Called even though resizeEvent does the same work, because an unchanged size raises no
    // resize event while the match count may have changed.
    SetScrollRange();
    if (!isVisible()) {
        show();
        raise();
        // The ancestors are watched only from the first showing; hideEvent stops the watching.
        owner_->WatchWindows(true);
    }
    update();
}

void CACListWnd::FollowBox() {
    if (box_ && isVisible())
        move(box_->mapToGlobal(QPoint(0, box_->height())));
}

void CACListWnd::HideList() {
    hideTimer_.stop();
    scrollTimer_.stop();
    sizing_ = false;
    // When the list is visible, hide() raises hideEvent, which does the reset. An already hidden
    // list gets no such event, so the reset is repeated below.
    if (isVisible()) {
        hide(); // hideEvent resets the rest
        return;
    }
    selected_ = -1;
    SetTopRow(0);
}

// Runs however the list gets hidden, so the selection, scroll position, timers and window watching
// are always reset together.
void CACListWnd::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    hideTimer_.stop();
    scrollTimer_.stop();
    sizing_ = false;
    selected_ = -1;
    SetTopRow(0);
    owner_->WatchWindows(false);
}

void CACListWnd::MoveSelection(int key) {
    const int count = MatchCount();
    if (count == 0)
        return;
    int sel = selected_;
    switch (key) {
    case Qt::Key_Up:
        --sel;
        break;
    case Qt::Key_Down:
        ++sel;
        break;
    case Qt::Key_PageUp:
        // Page keys stop at the ends instead of wrapping. From no selection (-1), Page Down
        // reaches row visibleRows_-1 and Page Up reaches row 0.
        sel = std::max(0, sel - visibleRows_);
        break;
    case Qt::Key_PageDown:
        sel = std::min(count - 1, sel + visibleRows_);
        break;
    case Qt::Key_Home:
        sel = 0;
        break;
    case Qt::Key_End:
        sel = count - 1;
        break;
    default:
        return;
    }
    // Up and Down wrap around. Up from row 0 or from no selection (-2 here) gives the last match,
    // and Down from the last match gives 0.
    if (sel < 0)
        sel = count - 1;
    else if (sel >= count)
        sel = 0;
    selected_ = sel;
    EnsureVisible(sel);
    update();
}

void CACListWnd::EnsureVisible(int index) {
    const int count = MatchCount();
    if (index < 0 || index >= count || visibleRows_ <= 0)
        return;
    // While a scroll is under way, its goal stands for the top row.
    const int top = scrollTimer_.isActive() ? scrollTarget_ : topRow_;
    // Takes the smallest move that brings the row into view. With 5 visible rows and top 3, index
    // 10 gives target 10-5+1 = 6 (rows 6 to 10), and index 1 gives target 1.
    int target = top;
    if (index < top)
        target = index;
    else if (index >= top + visibleRows_)
        target = index - visibleRows_ + 1;
    // Already at the target: a running scroll toward some other row is cancelled as well.
    if (target == topRow_) {
        scrollTimer_.stop();
        return;
    }
    if (count > kSmoothScrollMax) {
        scrollTimer_.stop();
        SetTopRow(target);
        return;
    }
    // A running timer simply picks up the new target. Otherwise the first step is taken now, so a
    // one-row move shows at once, and the timer starts only if more steps remain.
    scrollTarget_ = target;
    if (!scrollTimer_.isActive()) {
        StepScroll();
        if (topRow_ != scrollTarget_)
            scrollTimer_.start();
    }
}

void CACListWnd::StepScroll() {
    if (topRow_ == scrollTarget_) {
        scrollTimer_.stop();
        return;
    }
    const int before = topRow_;
    SetTopRow(topRow_ + (scrollTarget_ > topRow_ ? 1 : -1));
    // Also stops when SetTopRow clamped the row and it did not move, so an unreachable target
    // cannot keep the timer running.
    if (topRow_ == scrollTarget_ || topRow_ == before)
        scrollTimer_.stop();
}

QString CACListWnd::GetSelectedText() const {
    const int count = MatchCount();
    if (count == 0)
        return QString();
    // With no valid selection this falls back to match 0, so Enter-like picks always yield a text
    // while matches exist.
    return index_.MatchAt(selected_ >= 0 && selected_ < count ? selected_ : 0);
}

bool CACListWnd::ScrollBarShown() const {
    return !scroll_->isHidden();
}

QRect CACListWnd::ClientRect() const {
    return rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
}

// A square, the scroll bar's width on each side, in the client area's bottom-right corner.
// PlaceScrollBar shortens the bar so that it leaves this square free.
QRect CACListWnd::GripRect() const {
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    const QRect c = ClientRect();
    return QRect(c.right() - extent + 1, c.bottom() - extent + 1, extent, extent);
}

QRect CACListWnd::RowRect(int index) const {
    const QRect c = ClientRect();
    // Rows end left of the scroll bar while it shows. The y position is relative to topRow_, so
    // rows above the top get negative coordinates.
    const int right = ScrollBarShown() ? scroll_->geometry().left() - 1 : c.right();
    return QRect(QPoint(c.left(), c.top() + (index - topRow_) * rowHeight_),
                 QPoint(right, c.top() + (index - topRow_ + 1) * rowHeight_ - 1));
}

int CACListWnd::MatchAt(const QPoint& pos) const {
    const QRect c = ClientRect();
    // Points right of the rows, over the bar or grip column, give -1. Otherwise, with top 4,
    // client top 1 and row height 16, y 35 gives 4 + 34/16 = 6, and an index past the last match
    // also gives -1.
    if (!c.contains(pos) || pos.x() > RowRect(topRow_).right())
        return -1;
    const int index = topRow_ + (pos.y() - c.top()) / rowHeight_;
    return index < MatchCount() ? index : -1;
}

void CACListWnd::PlaceScrollBar() {
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    const QRect c = ClientRect();
    scroll_->setGeometry(c.right() - extent + 1, c.top(), extent, std::max(0, c.height() - extent));
}

void CACListWnd::SetScrollRange() {
    // Counts only rows that fit wholly in the client height. The range ends at count minus that,
    // so the last page is full: 20 matches with 8 visible give tops 0 to 12.
    visibleRows_ = std::max(0, ClientRect().height() / rowHeight_);
    const int count = MatchCount();
    const int lastTop = std::max(0, count - visibleRows_);
    {
        // Signals blocked so that a value clamped by the new range does not fire valueChanged,
        // which would stop a smooth scroll.
        QSignalBlocker block(scroll_);
        scroll_->setRange(0, lastTop);
        scroll_->setPageStep(std::max(1, visibleRows_));
        scroll_->setSingleStep(1);
    }
    scroll_->setVisible(count > visibleRows_);
    // Pulls the top row back when fewer matches now put it past the last page.
    SetTopRow(std::min(topRow_, lastTop));
}

void CACListWnd::SetTopRow(int top) {
    // Clamped to the same range as the bar. The bar is updated silently so its valueChanged
    // handler does not stop the smooth scroll that called this.
    top = std::clamp(top, 0, std::max(0, MatchCount() - visibleRows_));
    if (scroll_->value() != top) {
        QSignalBlocker block(scroll_);
        scroll_->setValue(top);
    }
    if (top == topRow_)
        return;
    topRow_ = top;
    update();
}

QSize CACListWnd::MinimumTrackingSize() const {
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    const int thumb = style()->pixelMetric(QStyle::PM_ScrollBarSliderMin, nullptr, scroll_);
    // The least height is the smaller of all matches' height and thumb + 2*extent + 2*kBorder. So
    // a short list may shrink to its own height, while a long one keeps room for a usable bar. The
    // width never goes below the box's.
    const int all = MatchCount() * rowHeight_ + 2 * kBorder;
    const int least = thumb + 2 * extent + 2 * kBorder;
    return QSize(box_ ? box_->width() : 0, all < least ? all : least);
}

void CACListWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceScrollBar();
    SetScrollRange();
    // Once the grip has been used, every later size, including those FilterEntries sets, is
    // remembered for the next showings.
    if (userSized_)
        userSize_ = size();
    update();
}

void CACListWnd::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter p(this);
    const QPalette& pal = palette();
    p.setPen(pal.color(QPalette::WindowText));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    const QRect c = ClientRect();
    QRect rows = c;
    if (ScrollBarShown())
        rows.setRight(scroll_->geometry().left() - 1);
    p.fillRect(rows, pal.color(QPalette::Base));
    p.setClipRect(rows);
    const QFontMetrics fm = fontMetrics();
    // Paints from the top row until a row starts below the visible area. Text wider than its row
    // is elided at the right.
    for (int i = topRow_; i < MatchCount(); ++i) {
        const QRect r = RowRect(i);
        if (r.top() > rows.bottom())
            break;
        if (i == selected_) {
            p.fillRect(r, pal.color(QPalette::Highlight));
            p.setPen(pal.color(QPalette::HighlightedText));
        } else {
            p.setPen(pal.color(QPalette::Text));
        }
        const QRect textRect = r.adjusted(2, 0, 0, 0);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fm.elidedText(index_.MatchAt(i), Qt::ElideRight, textRect.width()));
    }

    // The sizing grip: diagonal strokes in the bottom-right corner.
    const QRect grip = GripRect();
    p.setClipRect(grip);
    if (ScrollBarShown())
        p.fillRect(grip, pal.color(QPalette::Button));
    // Twenty diagonals cycle through four colours. The clip to the grip square cuts them off at
    // its edges.
    const QColor pens[] = {pal.color(QPalette::Base), pal.color(QPalette::Button),
                           pal.color(QPalette::Dark), pal.color(QPalette::Dark)};
    for (int i = 0; i < 20; ++i) {
        p.setPen(pens[i % 4]);
        p.drawLine(grip.right() - i, grip.bottom(), grip.right(), grip.bottom() - i);
    }
}

void CACListWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (sizing_) {
        // The new size is the size at the press plus the drag since then, but never below
        // MinimumTrackingSize.
        const QPoint delta = event->globalPosition().toPoint() - sizingFrom_;
        const QSize least = MinimumTrackingSize();
        resize(std::max(least.width(), sizingStart_.width() + delta.x()),
               std::max(least.height(), sizingStart_.height() + delta.y()));
        return;
    }
    const bool onGrip = GripRect().contains(pos);
    setCursor(onGrip ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
    if (onGrip)
        return;
    // Hovering moves the selection to the row under the pointer, but only over a match.
    const int index = MatchAt(pos);
    if (index >= 0 && index != selected_) {
        selected_ = index;
        update();
    }
}

void CACListWnd::mousePressEvent(QMouseEvent* event) {
    // A right click closes the list without choosing anything.
    if (event->button() == Qt::RightButton) {
        HideList();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    if (GripRect().contains(pos)) {
        // Pressing the grip marks the list user-sized from now on, so FilterEntries stops fitting
        // it to the matches.
        userSized_ = true;
        userSize_ = size();
        sizing_ = true;
        sizingFrom_ = event->globalPosition().toPoint();
        sizingStart_ = size();
        return;
    }
    const int index = MatchAt(pos);
    if (index < 0)
        return;
    EnsureVisible(index);
    selected_ = index;
    // Paints at once, before the owner handles the notice below.
    repaint();
    // Handled by the owner's OnMessage, which copies the match into the box and notifies the page.
    // Handling it can hide the list, so isVisible is tested again afterwards.
    SendMessage(owner_, WM_AC_NOTIFY, AC_NOTIFY_CHOSEN, AC_LIST_ID);
    // The choice stays in sight a moment before the list goes.
    if (isVisible())
        hideTimer_.start();
}

void CACListWnd::mouseReleaseEvent(QMouseEvent* event) {
    (void)event;
    sizing_ = false;
}

// ---------------------------------------------------------------- CACEdit

CACEdit::CACEdit() : list_(this) {}

// Closes the list and removes the filters on the box's ancestors before this control goes.
CACEdit::~CACEdit() {
    list_.HideList();
    WatchWindows(false);
}

void CACEdit::SubclassDlgItem(int id, CDialog* dialog) {
    Bind(dialog ? dialog->GetDlgItem(id) : nullptr, id);
}

void CACEdit::Bind(QWidget* box, int id) {
    box_ = box;
    id_ = id;
}

void CACEdit::InitAutoComplete() {
    // Runs once: a second call, or a call with no box bound, does nothing.
    if (kind_ != NotAttached || !box_)
        return;
    // A combo box is tried first. Its inner edit supplies the text, and its own drop-down closes
    // the list.
    if (auto* combo = qobject_cast<CComboBox*>(box_)) {
        kind_ = ComboBox;
        edit_ = combo->Edit();
        connect(combo, &CComboBox::dropDown, this, &CACEdit::OnDropDown);
    } else if (auto* edit = qobject_cast<CEdit*>(box_)) {
        kind_ = EditBox;
        edit_ = edit;
    } else {
        return;
    }
    box_->installEventFilter(this);
    if (edit_) {
        // The inner edit is watched as well, because keys and focus changes reach whichever widget
        // holds the focus.
        if (edit_ != box_)
            edit_->installEventFilter(this);
        connect(edit_, &CEdit::userChanged, this, &CACEdit::OnTextChanged);
    }
    // Any change of the application's state, such as losing activation, closes the list.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this] { list_.HideList(); });
    list_.AttachToEdit(box_);
}

void CACEdit::SetModeFlags(int flags) {
    // Attaches on first use if InitAutoComplete was not called yet.
    if (kind_ == NotAttached)
        InitAutoComplete();
    mode_ = flags;
}

void CACEdit::AddEntry(const QString& text) {
    if (IsAttached())
        list_.AddCandidate(text);
}

void CACEdit::AddEntries(const QStringList& texts) {
    if (IsAttached())
        list_.AddCandidates(texts);
}

void CACEdit::RemoveAllEntries() {
    if (IsAttached())
        list_.RemoveAll();
}

int CACEdit::GetCount() const {
    if (kind_ != ComboBox)
        return -1;
    // The static_cast relies on kind_, which is ComboBox only when box_ was found to be a
    // CComboBox.
    return static_cast<CComboBox*>(box_.data())->GetCount();
}

int CACEdit::AddString(const QString& text) {
    if (kind_ != ComboBox)
        return -1;
    return static_cast<CComboBox*>(box_.data())->AddString(text);
}

void CACEdit::ShowDropDown(bool show) {
    if (kind_ != ComboBox)
        return;
    auto* combo = static_cast<CComboBox*>(box_.data());
    if (show)
        combo->showPopup();
    else
        combo->hidePopup();
}

int CACEdit::GetCurSel() const {
    if (kind_ != ComboBox)
        return -1;
    return static_cast<CComboBox*>(box_.data())->GetCurSel();
}

QString CACEdit::GetLBText(int index) const {
    if (kind_ != ComboBox)
        return QString();
    return static_cast<CComboBox*>(box_.data())->GetLBText(index);
}

void CACEdit::SendToParent(unsigned message, WPARAM wParam, LPARAM lParam) {
    if (!box_)
        return;
    // Walks up from the box's parent to the first MessageTarget. Without one, the notice is
    // dropped.
    for (QWidget* w = box_->parentWidget(); w; w = w->parentWidget()) {
        if (dynamic_cast<MessageTarget*>(w)) {
            SendMessage(w, message, wParam, lParam);
            return;
        }
    }
}

void CACEdit::OnTextChanged() {
    if (!IsAttached() || !edit_)
        return;
    text_ = edit_->text();
    // busy_ is set while this control writes a match into the box, so only the clerk's own typing
    // refilters. The page hears of every change either way.
    if (!busy_)
        list_.FilterEntries(text_);
    SendToParent(WM_AC_NOTIFY, AC_NOTIFY_EDITED, id_);
}

void CACEdit::OnLoseFocus() {
    list_.HideList();
}

void CACEdit::OnDropDown() {
    list_.HideList();
    SendToParent(WM_AC_DROPDOWN, id_, 0);
}

void CACEdit::WriteIntoBox(const QString& text) {
    if (!edit_)
        return;
    edit_->setText(text);
    // Caret at the end and modified flag set, so the box looks as if the clerk had typed the
    // match.
    edit_->setCursorPosition(static_cast<int>(text.size()));
    edit_->setModified(true);
    text_ = text;
    // The change notice of the text written, as for any change of the box's text.
    SendToParent(WM_AC_NOTIFY, AC_NOTIFY_EDITED, id_);
}

bool CACEdit::HandleKey(int key) {
    if (IsEnterOrEsc(key)) {
        // Enter and Esc are always taken here. The page gets WM_KEYDOWN with the box's id and
        // which key was pressed, and the list closes.
        SendToParent(WM_KEYDOWN, id_, key == Qt::Key_Escape ? AC_KEY_ESCAPE : AC_KEY_ENTER);
        list_.HideList();
        return true;
    }
    // Move keys are taken only while the list is showing matches; otherwise they pass on to the
    // box.
    if (!IsMoveKey(key) || !list_.isVisible() || list_.MatchCount() == 0)
        return false;
    list_.MoveSelection(key);
    // Each move writes the new selection into the box at once. busy_ is set so that this write
    // does not refilter and shrink the list under the selection.
    busy_ = true;
    WriteIntoBox(list_.GetSelectedText());
    busy_ = false;
    SendToParent(WM_AC_NOTIFY, AC_NOTIFY_CHOSEN, id_);
    return true;
}

void CACEdit::OnListNotify(WPARAM wParam) {
    // Only the list's click notice is handled.
    if (wParam != AC_NOTIFY_CHOSEN)
        return;
    if (list_.isVisible()) {
        busy_ = true;
        const QString chosen = list_.GetSelectedText();
        // The text is read first, then the clicked row, or row 0 with no selection, is kept in
        // view.
        list_.EnsureVisible(std::max(0, list_.GetSelected()));
        WriteIntoBox(chosen);
        SendToParent(WM_AC_NOTIFY, AC_NOTIFY_CHOSEN, id_);
        busy_ = false;
    }
    // Sent even when the list was already gone, so the page always learns that a click ended the
    // typing.
    SendToParent(WM_KEYDOWN, id_, AC_KEY_CHOSEN);
}

LRESULT CACEdit::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    if (message == WM_AC_NOTIFY)
        OnListNotify(wParam);
    return 0;
}

bool CACEdit::PreTranslateKey(QKeyEvent* event) {
    // While the list is closed, every key goes straight to the box.
    if (!list_.isVisible())
        return false;
    const int key = event->key();
    bool take = IsEnterOrEsc(key);
    if (!take) {
        // Over a combo box only Up and Down: the other keys belong to its edit.
        take = kind_ == ComboBox ? (key == Qt::Key_Up || key == Qt::Key_Down) : IsMoveKey(key);
    }
    return take && HandleKey(key);
}

void CACEdit::WatchWindows(bool watch) {
    // Always clears the previous set first. Called with false, it does only that.
    for (const QPointer<QWidget>& w : watched_) {
        if (w)
            w->removeEventFilter(this);
    }
    watched_.clear();
    if (!watch || !box_)
        return;
    // Installed again so that the open list sees the box's keys before the dialog does, even
    // when the dialog started watching the box after this control.
    box_->installEventFilter(this);
    if (edit_ && edit_ != box_)
        edit_->installEventFilter(this);
    // Watches each ancestor up to and including the first top-level window, so moves, resizes and
    // hides of any of them reach eventFilter.
    for (QWidget* w = box_->parentWidget(); w; w = w->parentWidget()) {
        w->installEventFilter(this);
        watched_.emplace_back(w);
        if (w->isWindow())
            break;
    }
}

bool CACEdit::eventFilter(QObject* watched, QEvent* event) {
    const bool onBox = watched == box_ || (edit_ && watched == edit_);
    switch (event->type()) {
    case QEvent::KeyPress:
        // Returning true swallows the key, so neither the box nor the dialog sees it.
        if (onBox && PreTranslateKey(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::FocusOut:
        if (onBox)
            OnLoseFocus();
        break;
    // A move or resize of any watched widget places the list under the box again.
    case QEvent::Move:
    case QEvent::Resize:
        list_.FollowBox();
        break;
    case QEvent::Hide:
    // Hiding a watched widget or deactivating its window closes the list.
    case QEvent::WindowDeactivate:
        if (list_.isVisible())
            list_.HideList();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vlt
