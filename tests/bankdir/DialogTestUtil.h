#pragma once
// Working the lookup dialogs through their controls.

#include "bankdir/LhhBookSearch.h"
#include "framework/Controls.h"

#include <QApplication>
#include <QDialog>
#include <QListView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace vlt::test {

inline void ShowActive(QDialog& d) {
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
}

inline QStringList Entries(const CComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->GetCount(); ++i)
        out.append(box->GetLBText(i));
    return out;
}

// Chooses entry `i` in a combo box's own list with the mouse.
inline void ChooseIndex(CComboBox* box, int i) {
    ASSERT_GE(i, 0);
    ASSERT_LT(i, box->GetCount());
    box->showPopup();
    QListView* view = qobject_cast<QListView*>(box->view());
    ASSERT_TRUE(view);
    const QModelIndex index = view->model()->index(i, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    ASSERT_EQ(box->currentIndex(), i);
}

// Chooses the first entry of that text.
inline void Choose(CComboBox* box, const QString& text) {
    const int i = box->findText(text, Qt::MatchExactly);
    ASSERT_GE(i, 0) << text.toStdString();
    ChooseIndex(box, i);
}

inline void PressEnter(QWidget* w) {
    w->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w, Qt::Key_Return);
}

// Clicks into a combo box's edit, as the clerk moves there with the mouse.
inline void ClickInto(CComboBox* box) {
    QWidget* target = box->lineEdit() ? static_cast<QWidget*>(box->lineEdit()) : box;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, target->height() / 2));
}

// A script for the routing lookup that a page or register opens: checks the keywords and the
// mode it was given, hands back the bank (both texts empty: none chosen) and ends with `result`.
inline std::function<int(QDialog&)> RoutingLookupScript(const QString& keywords, int result,
                                                        const QString& bankName,
                                                        const QString& bankNo,
                                                        const QString& mode = QString()) {
    return [=](QDialog& d) {
        auto& lookup = dynamic_cast<CLHHBookSearch&>(d);
        EXPECT_EQ(lookup.bankName, keywords); // searched trimmed
        EXPECT_EQ(lookup.mode, mode);
        lookup.bankName = bankName;
        lookup.bankNo = bankNo;
        return result;
    };
}

} // namespace vlt::test
