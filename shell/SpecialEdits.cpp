#include "shell/SpecialEdits.h"

#include "framework/Codec.h"

#include <QKeyEvent>

namespace vlt {

bool CTypedCharEdit::AcceptChar(QChar ch, const QString& currentText, int cursorPos) {
    if (pasting_)
        return CEdit::AcceptChar(ch, currentText, cursorPos);
    return AcceptTyped(ch, currentText, cursorPos);
}

void CTypedCharEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        pasting_ = true;
        CEdit::keyPressEvent(event);
        pasting_ = false;
        return;
    }
    CEdit::keyPressEvent(event);
}

void CTypedCharEdit::contextMenuEvent(QContextMenuEvent* event) {
    // The menu's only way of inserting text is its paste entry.
    pasting_ = true;
    CEdit::contextMenuEvent(event);
    pasting_ = false;
}

bool CAmountEdit::AcceptTyped(QChar ch, const QString& currentText, int cursorPos) {
    const bool digit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    if (!digit && ch != QLatin1Char('.'))
        return false;
    const qsizetype point = currentText.indexOf(QLatin1Char('.'));
    if (point < 0)
        return true; // also an empty text: a point may come first
    if (!digit)
        return false; // one point at most
    // Two decimals already: a digit after the point would be a third one.
    if (currentText.size() > point + 2 && cursorPos > point)
        return false;
    return true;
}

bool CMyEdit::AcceptTyped(QChar ch, const QString& currentText, int cursorPos) {
    if (!CEdit::AcceptChar(ch, currentText, cursorPos))
        return false;
    if (currentText.isEmpty())
        return true;
    // The text before the key decides: up to 7 bytes take one more character of any width.
    return AnsiByteCount(currentText) + 1 < 9;
}

int AnsiByteCount(const QString& text) {
    if (auto bytes = ToAnsi(text))
        return static_cast<int>(bytes->size());
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        auto one = ToAnsi(text.mid(i, len));
        count += one ? static_cast<int>(one->size()) : 1;
        i += len - 1;
    }
    return count;
}

} // namespace vlt
