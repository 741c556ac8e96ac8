// CEdit: the single-line edit whose limit applies to typing only.
#include "framework/Controls.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

namespace vlt {

// Drops are refused, so dragged text cannot skip Filter; textEdited fires only for user edits
// (TypeText's insert among them), not for setText, so userChanged stays silent when code sets the
// text.
CEdit::CEdit(QWidget* parent) : QLineEdit(parent) {
    setAcceptDrops(false);
    connect(this, &QLineEdit::textEdited, this, &CEdit::userChanged);
}

void CEdit::SetLimitText(int maxChars) {
    // A negative limit is stored as 0, which Filter treats as no limit at all.
    limit_ = maxChars < 0 ? 0 : maxChars;
}

bool CEdit::AcceptChar(QChar ch, const QString& currentText, int cursorPos) {
    (void)currentText;
    (void)cursorPos;
    // By default any printable character or surrogate half passes; an override may narrow it,
    // given the text and cursor as they would stand.
    return ch.isPrint() || ch.isSurrogate();
}

// Filter copies the text, removes the selection from the copy, then offers each typed character to
// AcceptChar against that copy, inserting what passes so later characters see earlier ones.
QString CEdit::Filter(const QString& typed) const {
    QString current = text();
    int cursor = cursorPosition();
    if (hasSelectedText()) {
        int start = selectionStart();
        current.remove(start, selectedText().size());
        cursor = start;
    }
    QString accepted;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        QChar ch = typed.at(i);
        if (ch.isHighSurrogate() && i + 1 < typed.size()) {
            // A character outside the basic plane travels as a pair: take both or neither.
            QString pair = typed.mid(i, 2);
            if (const_cast<CEdit*>(this)->AcceptChar(ch, current, cursor)) {
                accepted += pair;
                current.insert(cursor, pair);
                cursor += 2;
            }
            // Skips the low half of the pair whether or not the pair was accepted.
            ++i;
            continue;
        }
        if (const_cast<CEdit*>(this)->AcceptChar(ch, current, cursor)) {
            accepted += ch;
            current.insert(cursor, ch);
            ++cursor;
        }
    }
    if (limit_ > 0) {
        // Room counts the selection as already gone: limit 10, text of 8 with 3 selected gives
        // room 10 - 5 = 5, so six accepted characters are cut to 5.
        qsizetype room = limit_ - (text().size() - (hasSelectedText() ? selectedText().size() : 0));
        if (room < 0)
            room = 0;
        if (accepted.size() > room) {
            // A cut that would end on a high surrogate drops it too, so a pair is never split.
            if (room > 0 && accepted.at(room - 1).isHighSurrogate())
                --room;
            accepted.truncate(room);
        }
    }
    return accepted;
}

QString CEdit::TypeText(const QString& typed) {
    if (isReadOnly())
        return QString();
    QString accepted = Filter(typed);
    if (!accepted.isEmpty()) {
        insert(accepted); // emits textEdited, and so userChanged
    }
    return accepted;
}

void CEdit::PasteFiltered() {
    QString clip = QApplication::clipboard()->text();
    // Carriage returns are removed before newlines become spaces, so a CRLF line end yields one
    // space.
    clip.remove(QLatin1Char('\r'));
    clip.replace(QLatin1Char('\n'), QLatin1Char(' '));
    TypeText(clip);
}

void CEdit::keyPressEvent(QKeyEvent* event) {
    // Paste is consumed even when read-only, so QLineEdit never inserts unfiltered clipboard text.
    if (event->matches(QKeySequence::Paste)) {
        if (!isReadOnly())
            PasteFiltered();
        event->accept();
        return;
    }
    const QString typed = event->text();
    bool printable = !typed.isEmpty();
    for (QChar ch : typed) {
        if (!ch.isPrint() && !ch.isSurrogate())
            printable = false;
    }
    // Ctrl and Meta combinations go to QLineEdit as shortcuts.
    if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        if (!isReadOnly())
            TypeText(typed);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Only the committed text is filtered; the preedit string and replacement range pass through
    // unchanged.
    QString accepted = Filter(event->commitString());
    QInputMethodEvent changed(event->preeditString(), event->attributes());
    changed.setCommitString(accepted, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&changed);
}

void CEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        // Qt before 6.5 names no action of the standard menu: know paste by its own text.
        if (action->objectName() == QLatin1String("edit-paste") ||
            (action->objectName().isEmpty() &&
             action->text().startsWith(QLineEdit::tr("&Paste")))) {
            // Cutting the standard connection keeps the built-in paste from inserting unfiltered
            // text alongside PasteFiltered.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &CEdit::PasteFiltered);
        }
    }
    menu->exec(event->globalPos());
    delete menu;
}

} // namespace vlt
