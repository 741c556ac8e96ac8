#pragma once
// Whether a list shows a cell's text whole in its column, and the program's font to measure in.

#include "framework/Controls.h"
#include "framework/Prompter.h"

#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

namespace vlt::test {

// The cell's text is drawn whole: the room the list's delegate asks for it in the list's font
// (its text with the style's margins, as it is drawn) and the grid line fit in its column, and
// the list does not offer it as a tooltip of a cut text.
inline void ExpectCellShownWhole(const CListCtrl* list, int row, int col) {
    const QString text = list->GetItemText(row, col);
    const int wanted =
        list->sizeHintForIndex(list->Model()->index(row, col)).width() + (list->showGrid() ? 1 : 0);
    EXPECT_LE(wanted, list->GetColumnWidth(col))
        << text.toStdString() << " in " << list->GetColumnHeading(col).toStdString();
    EXPECT_FALSE(list->IsTextCut(row, col))
        << text.toStdString() << " in " << list->GetColumnHeading(col).toStdString();
}

// The program's font (as the program installs it) for the life of the scope; the font before
// it afterwards. Widgets built within the scope take it.
class ProgramFontScope {
public:
    ProgramFontScope() : before_(QApplication::font()), installed_(InstallProgramFont()) {}
    ~ProgramFontScope() { QApplication::setFont(before_); }
    ProgramFontScope(const ProgramFontScope&) = delete;
    ProgramFontScope& operator=(const ProgramFontScope&) = delete;
    // False where the program's font is not installed (the application's font is unchanged).
    bool Installed() const { return installed_; }

private:
    QFont before_;
    bool installed_;
};

} // namespace vlt::test
