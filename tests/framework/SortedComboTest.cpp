#include "framework/Controls.h"

#include <QApplication>
#include <QCollator>
#include <QListView>
#include <QLocale>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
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

// A sorted box orders as Qt's collator of the Chinese locale, made case-insensitive, compares:
// pinyin, case aside, accents and widths counted, a text and its canonical equivalent equal, and
// equal texts in the order given. Texts drawn from characters of many kinds (some whose sort
// keys are several times their length) are put in at once, a list long enough to be sorted in
// parts and a short one, and one by one.
TEST(SortedCombo, TheOrderIsTheCollatorsOfTheChineseLocaleCaseAside) {
    const QStringList pieces = {"银行", "行", "重庆", "长沙",   "啊",     "澄湾",         "北京",
                                "a",    "A",  "b",    "Z",      "é",      "e\u0301",      "E",
                                "Ａ",   "ａ", "0",    "9",      "１",     "10",           "-",
                                " ",    "（", "(",    "·",      "豈",     "\uF900",       "𠀀",
                                "😀",    "한", "カ",   "か",     "ß",      "ss",           "㍿",
                                "ǆ",    "Ω",  "ω",    "\u0301", "\u0323", "\u0301\u0323", "\u3099",
                                "ệ",    "Ⅻ"};
    std::mt19937 random(29);
    QStringList texts = {"", "", "Bank", "bank", "BANK", "é", "e\u0301"};
    texts.append(pieces);
    while (texts.size() < 30000) { // enough to be sorted in parts
        QString text;
        const int count = 1 + int(random() % 6);
        for (int i = 0; i < count; ++i)
            text += pieces[qsizetype(random() % pieces.size())];
        texts.append(text);
    }
    // Keys far longer than their texts, that differ only at their ends.
    texts.append(QString(200, QChar(0x337F)) + "b");
    texts.append(QString(200, QChar(0x337F)) + "a");

    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    auto expected = [&](QStringList list) {
        std::stable_sort(list.begin(), list.end(), [&](const QString& a, const QString& b) {
            return collator.compare(a, b) < 0;
        });
        return list;
    };
    for (const QStringList& list : {texts, texts.mid(0, 300)}) {
        CComboBox atOnce(true);
        atOnce.SetSorted(true);
        atOnce.AddStrings(list);
        EXPECT_EQ(Entries(atOnce), expected(list)) << list.size() << " texts";
    }
    CComboBox oneByOne(true);
    oneByOne.SetSorted(true);
    for (const QString& text : texts.mid(0, 400))
        oneByOne.AddString(text);
    EXPECT_EQ(Entries(oneByOne), expected(texts.mid(0, 400)));
}

// An entry's value stays with it as entries are put before it and taken out, and goes with it.
TEST(SortedCombo, AValueStaysWithItsEntry) {
    CComboBox box(false);
    box.SetSorted(true);
    box.setItemData(box.AddString("乙"), 2);
    box.setItemData(box.AddString("甲"), 1);
    EXPECT_EQ(box.AddString("丙"), 0); // bing, jia, yi; without a value
    auto values = [&] {
        QList<QVariant> out;
        for (int i = 0; i < box.GetCount(); ++i)
            out.append(box.itemData(i));
        return out;
    };
    EXPECT_EQ(values(), (QList<QVariant>{QVariant(), 1, 2}));
    box.removeItem(1);
    EXPECT_EQ(Entries(box), (QStringList{"丙", "乙"}));
    EXPECT_EQ(values(), (QList<QVariant>{QVariant(), 2}));
    EXPECT_EQ(box.findText("乙"), 1);
    box.ResetContent();
    box.AddStrings({"丁", "甲"});
    EXPECT_EQ(values(), (QList<QVariant>{QVariant(), QVariant()}));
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
