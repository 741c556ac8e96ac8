#pragma once
// Edits that restrict what the clerk may type: the amount field and the short summary field.
// Both filter typed characters and input-method commits; text the program sets and text
// pasted (context menu, Ctrl+V) are not filtered by them, only cut to the field's length limit.

#include "framework/Controls.h"

namespace vlt {

// An edit that filters the characters the clerk types through AcceptTyped.
class CTypedCharEdit : public CEdit {
    Q_OBJECT
public:
    explicit CTypedCharEdit(QWidget* parent = nullptr) : CEdit(parent) {}

protected:
    // A typed character; false drops it without a sound. The text before the key is given
    // (without the selection the character replaces) with the caret's position in it.
    virtual bool AcceptTyped(QChar ch, const QString& currentText, int cursorPos) = 0;

    bool AcceptChar(QChar ch, const QString& currentText, int cursorPos) final;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool pasting_ = false;
};

// The amount field: digits, one decimal point and at most two decimals.
class CAmountEdit : public CTypedCharEdit {
    Q_OBJECT
public:
    explicit CAmountEdit(QWidget* parent = nullptr) : CTypedCharEdit(parent) {}

protected:
    bool AcceptTyped(QChar ch, const QString& currentText, int cursorPos) override;
};

// The short-text field: typing stops once the text takes 8 bytes in the ANSI code page (four
// Chinese characters or eight single-byte ones).
class CMyEdit : public CTypedCharEdit {
    Q_OBJECT
public:
    explicit CMyEdit(QWidget* parent = nullptr) : CTypedCharEdit(parent) {}

protected:
    bool AcceptTyped(QChar ch, const QString& currentText, int cursorPos) override;
};

// The number of bytes the text takes in the ANSI code page; a character the code page cannot
// hold counts as the one byte of its stand-in.
int AnsiByteCount(const QString& text);

} // namespace vlt
