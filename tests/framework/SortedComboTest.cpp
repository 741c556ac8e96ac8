#include "framework/Controls.h"

#include <QApplication>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

using namespace vlt;

namespace {
QStringList Entries(const CComboBox& box) {
    QStringList out;
    for (int i = 0; i < box.GetCount(); ++i)
        out.append(box.GetLBText(i));
    return out;
}
} // namespace

TEST(SortedCombo, AddStringKeepsTheEntriesInOrder) {
    CComboBox sorted(true);
    sorted.SetSorted(true);
    // Chinese by pinyin, Latin letters without regard to case, equal texts in the order added.
    for (const char* text : {"中国银行", "工商银行", "bank", "农业银行", "北京银行", "Bank"})
        sorted.AddString(QString::fromUtf8(text));
    EXPECT_EQ(Entries(sorted),
              (QStringList{"北京银行", "工商银行", "农业银行", "中国银行", "bank", "Bank"}));
    EXPECT_EQ(sorted.AddString(QStringLiteral("工商银行")), 2); // after its equal
    EXPECT_EQ(sorted.AddString(QStringLiteral("BANK")), 7);

    CComboBox plain(true);
    plain.AddString(QStringLiteral("中国银行"));
    EXPECT_EQ(plain.AddString(QStringLiteral("工商银行")), 1);
}

TEST(SortedCombo, ManyEntriesAtOnceTakeTheOrderOfOneAfterAnother) {
    const QStringList texts = {"中国银行", "工商银行", "bank", "农业银行", "北京银行",
                               "Bank",     "工商银行", "",     "BANK",     "澄湾银行"};
    CComboBox oneByOne(true), atOnce(true);
    oneByOne.SetSorted(true);
    atOnce.SetSorted(true);
    for (const QString& text : texts)
        oneByOne.AddString(text);
    atOnce.AddStrings(texts);
    EXPECT_EQ(Entries(atOnce), Entries(oneByOne));
    // Into a box that has entries already, each goes where AddString puts it.
    atOnce.AddStrings({"北京银行", "a"});
    oneByOne.AddString("北京银行");
    oneByOne.AddString("a");
    EXPECT_EQ(Entries(atOnce), Entries(oneByOne));

    CComboBox plain(true);
    plain.AddString("乙");
    plain.AddStrings({"甲", "丙"});
    EXPECT_EQ(Entries(plain), (QStringList{"乙", "甲", "丙"}));
}

// A long list is sorted once and its order kept for the next box given the same list: the next
// box given a list that differs in one entry, or in the order of two, is sorted by its own.
TEST(SortedCombo, ALongListTakesItsOwnOrderWhateverWasSortedBefore) {
    QStringList names;
    for (int i = 0; i < 1500; ++i)
        names.append(QStringLiteral("%1银行%2").arg(QStringLiteral("甲乙丙丁").at(i % 4)).arg(i));
    auto sortedBy = [](const QStringList& texts) {
        CComboBox box(true);
        box.SetSorted(true);
        box.AddStrings(texts);
        return Entries(box);
    };
    auto oneByOne = [](const QStringList& texts) {
        CComboBox box(true);
        box.SetSorted(true);
        for (const QString& text : texts)
            box.AddString(text);
        return Entries(box);
    };
    const QStringList first = sortedBy(names);
    EXPECT_EQ(first, oneByOne(names));
    EXPECT_EQ(sortedBy(names), first);

    QStringList changed = names;
    changed[700] = QStringLiteral("啊银行"); // first of all by its sound
    const QStringList second = sortedBy(changed);
    EXPECT_EQ(second.front(), QStringLiteral("啊银行"));
    EXPECT_EQ(second, oneByOne(changed));

    // Equal texts keep the order given: two of them swapped are two boxes' own orders.
    QStringList twins = names;
    twins[10] = QStringLiteral("Bank");
    twins[20] = QStringLiteral("bank");
    QStringList swapped = twins;
    swapped.swapItemsAt(10, 20);
    EXPECT_EQ(sortedBy(twins), oneByOne(twins));
    EXPECT_EQ(sortedBy(swapped), oneByOne(swapped));
    EXPECT_NE(sortedBy(twins), sortedBy(swapped));
}

// A page acts on a choice of an entry, never on a text the clerk typed that equals one.
TEST(ComboChoice, OnlyAChoiceInTheListOrWithTheArrowsChangesTheSelection) {
    QWidget host;
    host.resize(300, 200);
    auto* box = new CComboBox(true, &host);
    box->setGeometry(10, 10, 200, 24);
    auto* other = new QLineEdit(&host);
    other->setGeometry(10, 50, 200, 24);
    box->AddStrings({"甲银行", "乙银行", "丙银行"});
    host.show();
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    std::vector<int> chosen;
    QObject::connect(box, &CComboBox::selChange, [&](int i) { chosen.push_back(i); });

    // Typed, confirmed with Enter, then left.
    box->setFocus();
    box->lineEdit()->setText("乙银行");
    QTest::keyClick(box, Qt::Key_Return);
    other->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(chosen.empty());
    // The list opened and closed without a choice.
    box->setFocus();
    box->showPopup();
    QTest::keyClick(box->view(), Qt::Key_Escape);
    QApplication::processEvents();
    other->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(chosen.empty());

    // An arrow key, and a click in the list.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(chosen, std::vector<int>{box->currentIndex()});
    box->showPopup();
    auto* view = qobject_cast<QListView*>(box->view());
    ASSERT_TRUE(view);
    const QModelIndex first = view->model()->index(0, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[1], 0);
}
