#pragma once
// Whether a list shows a cell's text whole in its column.

#include "framework/Controls.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace vlt::test {

inline void ExpectCellShownWhole(const CListCtrl* list, int row, int col) {
    const QString text = list->GetItemText(row, col);
    EXPECT_LE(QFontMetrics(list->font()).horizontalAdvance(text), list->GetColumnWidth(col))
        << text.toStdString() << " in " << list->GetColumnHeading(col).toStdString();
    EXPECT_FALSE(list->IsTextCut(row, col))
        << text.toStdString() << " in " << list->GetColumnHeading(col).toStdString();
}

} // namespace vlt::test
