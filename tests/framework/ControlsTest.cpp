// The controls keep the framework's semantics the pages rely on.

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "support/ListCells.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QImage>
#include <QInputMethodEvent>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace vlt;

TEST(CEdit, LimitAppliesToTypingPastingAndInputMethodButNotToProgramText) {
    CEdit edit;
    edit.SetLimitText(4);
    edit.setText(QStringLiteral("123456"));
    EXPECT_EQ(edit.text(), QStringLiteral("123456")); // the program's text is never cut

    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("abcdef"));
    EXPECT_EQ(edit.text(), QStringLiteral("abcd"));

    edit.clear();
    QApplication::clipboard()->setText(QStringLiteral("张三李四王五"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("张三李四"));

    // Chinese typed through an input method arrives as one commit.
    edit.clear();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中华人民共和国"));
    QApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(edit.text(), QStringLiteral("中华人民"));

    // With a selection the room counts what the typing replaces.
    edit.setSelection(0, 2);
    QTest::keyClicks(&edit, QStringLiteral("xyz"));
    EXPECT_EQ(edit.text(), QStringLiteral("xy人民"));
}

TEST(CEdit, UserChangedFiresOnlyForTheUsersEdits) {
    CEdit edit;
    QSignalSpy spy(&edit, &CEdit::userChanged);
    edit.setText(QStringLiteral("set by program"));
    EXPECT_EQ(spy.count(), 0);
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    EXPECT_EQ(spy.count(), 2);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(spy.count(), 3);
}

TEST(CComboBox, PrefixSelectStartsAfterTheGivenEntryAndWraps) {
    CComboBox combo(false);
    for (const char* s : {"Beijing", "bank", "Chengdu", "Bohai"})
        combo.AddString(QString::fromUtf8(s));
    struct Case {
        int after;
        const char* prefix;
        int found;
    };
    const Case cases[] = {
        {-1, "b", 0},    {0, "B", 1},   {1, "b", 3}, {3, "b", 0}, // wraps to the top
        {-1, "chen", 2}, {-1, "x", -1}, {2, "", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(combo.FindString(c.after, QString::fromUtf8(c.prefix)), c.found)
            << c.after << " " << c.prefix;
    combo.SetCurSel(2);
    EXPECT_EQ(combo.SelectString(-1, QStringLiteral("zz")), -1);
    EXPECT_EQ(combo.GetCurSel(), 2); // a failed select keeps the selection
    EXPECT_EQ(combo.SelectString(-1, QStringLiteral("BO")), 3);
    EXPECT_EQ(combo.GetWindowText(), QStringLiteral("Bohai"));
}

TEST(CRadioButton, AClickChecksOneOfThePairAndTheProgramCanUncheckBoth) {
    CRadioButton yes(QStringLiteral(" 是")), no(QStringLiteral(" 否"));
    no.JoinGroup(&yes);
    yes.adjustSize();
    no.adjustSize();
    QTest::mouseClick(&yes, Qt::LeftButton);
    EXPECT_TRUE(yes.GetCheck());
    QTest::mouseClick(&yes, Qt::LeftButton); // clicking a checked button keeps it checked
    EXPECT_TRUE(yes.GetCheck());
    QTest::mouseClick(&no, Qt::LeftButton);
    EXPECT_TRUE(no.GetCheck());
    EXPECT_FALSE(yes.GetCheck());
    no.SetCheck(false);
    EXPECT_FALSE(yes.GetCheck());
    EXPECT_FALSE(no.GetCheck());
}

TEST(CListCtrl, RowsSelectionNoticesAndCheckBoxes) {
    CListCtrl list;
    list.InsertColumn(0, QStringLiteral("序号"), 40);
    list.InsertColumn(1, QStringLiteral("账号"), 80);
    EXPECT_EQ(list.GetColumnCount(), 2);
    EXPECT_EQ(list.GetFirstSelectedRow(), -1);
    for (int i = 0; i < 3; ++i) {
        int row = list.InsertItem(99, QString::number(i + 1)); // clamped to the end
        EXPECT_EQ(row, i);
        list.SetItemText(row, 1, QStringLiteral("A%1").arg(i));
    }
    EXPECT_FALSE(list.SetItemText(5, 1, QStringLiteral("x")));
    EXPECT_EQ(list.GetItemText(7, 1), QString());

    QSignalSpy selected(&list, &CListCtrl::rowSelected);
    list.SelectRow(1);
    EXPECT_EQ(list.GetFirstSelectedRow(), 1);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 1);
    list.DeleteItem(1);
    EXPECT_EQ(list.GetRowTexts(1), QStringList({"3", "A2"}));

    list.SetCheckBoxes(true);
    EXPECT_EQ(list.GetColumnWidth(1), 80);
    QSignalSpy checked(&list, &CListCtrl::checkChanged);
    list.SetCheck(0, true);
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_FALSE(list.GetCheck(1));
    EXPECT_EQ(checked.count(), 1);

    std::vector<QStringList> rows;
    for (int i = 0; i < 1000; ++i)
        rows.push_back({QString::number(i + 3)});
    list.AppendRows(std::move(rows));
    EXPECT_EQ(list.GetItemCount(), 1002);
    EXPECT_EQ(list.GetRowTexts(1001), QStringList({"1002", ""}));
}

// The cells of a row are held together: every cell keeps its own text through appends, edits
// of its neighbours, inserted columns and removed rows, empty cells and a cell longer than
// 65,535 characters (whose end needs more than one unit) among them.
TEST(CListCtrl, EveryCellKeepsItsTextThroughEditsOfTheRow) {
    CListCtrl list;
    list.InsertColumn(0, QStringLiteral("序号"), 40);
    list.InsertColumn(1, QStringLiteral("户名"), 80);
    list.InsertColumn(2, QStringLiteral("金额"), 80);
    const QString longCell(70000, QLatin1Char('x'));
    std::vector<QStringList> rows = {
        {"1"},                                       // fewer cells than columns: padded
        {"2", "", "3.00"},                           // an empty cell between two
        {"3", longCell, "张三"},                     // offsets past 16 bits
        {"4", "李四", "5.00", "beyond the columns"}, // an extra cell is kept
    };
    list.AppendRows(rows);
    ListModel::Row built(QStringList{"5", "王五"});
    list.AppendRows(std::vector<ListModel::Row>{built}); // padded as it goes in
    ASSERT_EQ(list.GetItemCount(), 5);
    EXPECT_EQ(built.Size(), 2);
    EXPECT_EQ(built.Cell(1), QStringLiteral("王五"));
    EXPECT_TRUE(built.Cell(2).isEmpty());
    EXPECT_TRUE(built.Cell(-1).isEmpty());

    const std::vector<QStringList> expected = {
        {"1", "", ""},           {"2", "", "3.00"},
        {"3", longCell, "张三"}, {"4", "李四", "5.00", "beyond the columns"},
        {"5", "王五", ""},
    };
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(list.GetRowTexts(r), expected[size_t(r)]) << r;
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(list.GetItemText(r, c), expected[size_t(r)][c]) << r << "," << c;
            EXPECT_EQ(list.Model()->index(r, c).data().toString(), expected[size_t(r)][c]);
        }
    }
    EXPECT_EQ(list.GetItemText(0, 3), QString());

    // An edit changes its cell alone, longer or shorter than before.
    list.SetItemText(2, 1, QStringLiteral("短"));
    list.SetItemText(1, 1, QStringLiteral("赵六赵六赵六"));
    list.SetItemText(1, 2, QString());
    EXPECT_EQ(list.GetRowTexts(2), QStringList({"3", "短", "张三"}));
    EXPECT_EQ(list.GetRowTexts(1), QStringList({"2", "赵六赵六赵六", ""}));
    list.SetItemText(0, 2, longCell);
    list.SetItemText(0, 1, QStringLiteral("钱七"));
    EXPECT_EQ(list.GetRowTexts(0), QStringList({"1", "钱七", longCell}));

    // A row stored cell by cell from the left, as a page stores a record, a cell written again
    // shorter on the way; a copy of the row taken meanwhile keeps its texts.
    const int added = list.InsertItem(list.GetItemCount(), QStringLiteral("6"));
    list.SetItemText(added, 1, QStringLiteral("孙八孙八"));
    const ListModel::Row copy = list.GetRow(added);
    list.SetItemText(added, 1, QStringLiteral("孙"));
    list.SetItemText(added, 2, QStringLiteral("9.00"));
    EXPECT_EQ(list.GetRowTexts(added), QStringList({"6", "孙", "9.00"}));
    EXPECT_EQ(copy.Cell(1), QStringLiteral("孙八孙八"));
    EXPECT_TRUE(copy.Cell(2).isEmpty());
    list.DeleteItem(added);

    // A column inserted in the middle is empty in every row; the cells after it move along.
    list.SetCheckBoxes(true);
    list.SetCheck(3, true);
    list.InsertColumn(1, QStringLiteral("账号"), 80);
    EXPECT_EQ(list.GetRowTexts(3), QStringList({"4", "", "李四", "5.00", "beyond the columns"}));
    EXPECT_EQ(list.GetRowTexts(0), QStringList({"1", "", "钱七", longCell}));
    EXPECT_TRUE(list.GetCheck(3));

    list.DeleteItem(0);
    EXPECT_EQ(list.GetRowTexts(0), QStringList({"2", "", "赵六赵六赵六", ""}));
    EXPECT_TRUE(list.GetCheck(2));
    EXPECT_EQ(list.GetItemText(3, 2), QStringLiteral("王五"));
}

TEST(CListCtrl, RowsStoredOneAtATimeAreToldToTheViewAtOnce) {
    CListCtrl list;
    list.InsertColumn(0, QStringLiteral("序号"), 40);
    list.InsertColumn(1, QStringLiteral("户名"), 80);
    list.AppendRows(std::vector<QStringList>{{"1", "甲"}});
    const QAbstractItemModel* shown = list.Model();
    std::vector<std::pair<int, int>> inserted;
    int changed = 0;
    QObject::connect(
        shown, &QAbstractItemModel::rowsInserted,
        [&](const QModelIndex&, int first, int last) { inserted.emplace_back(first, last); });
    QObject::connect(shown, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    auto shownTexts = [&] {
        std::vector<QStringList> rows;
        for (int r = 0; r < shown->rowCount(); ++r)
            rows.push_back(
                {shown->index(r, 0).data().toString(), shown->index(r, 1).data().toString()});
        return rows;
    };

    // Held: the list counts and reads the rows, the view hears of them once, when told.
    list.HoldRowNotices(2);
    list.SetItemText(list.InsertItem(list.GetItemCount(), QStringLiteral("2")), 1,
                     QStringLiteral("乙"));
    list.InsertItem(list.GetItemCount(), QStringLiteral("3"));
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(1, 1), QStringLiteral("乙"));
    EXPECT_EQ(shown->rowCount(), 1);
    EXPECT_TRUE(inserted.empty());
    list.TellHeldRows();
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(shownTexts(), (std::vector<QStringList>{{"1", "甲"}, {"2", "乙"}, {"3", ""}}));

    // Anything else done to the list tells the held rows first: a selection, a deletion, a row
    // put before the end, a cell of a row already shown.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<QStringList> after;
    };
    const std::vector<Case> cases = {
        {"select", [&] { list.SelectRow(3); }, {{"1", "甲"}, {"2", "乙"}, {"3", ""}, {"4", ""}}},
        {"delete", [&] { list.DeleteItem(0); }, {{"2", "乙"}, {"3", ""}, {"4", ""}, {"4", ""}}},
        {"insert before",
         [&] { list.InsertItem(0, QStringLiteral("0")); },
         {{"0", ""}, {"2", "乙"}, {"3", ""}, {"4", ""}, {"4", ""}, {"4", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.HoldRowNotices(1);
        list.InsertItem(list.GetItemCount(), QStringLiteral("4"));
        c.act();
        EXPECT_EQ(shown->rowCount(), list.GetItemCount());
        EXPECT_EQ(shownTexts(), c.after);
    }
    EXPECT_EQ(list.GetFirstSelectedRow(), 3);
    changed = 0;
    list.HoldRowNotices(1);
    list.SetItemText(1, 1, QStringLiteral("丙"));
    EXPECT_EQ(changed, 1);
    list.TellHeldRows();
}

namespace {

// Records the heading texts the style is asked to draw, with the label's rectangle.
class HeadingRecorder : public QProxyStyle {
public:
    struct Drawn {
        QString text;
        QRect rect;
        int width; // of the text in the header's font
    };
    mutable std::map<int, Drawn> drawn; // by section

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_Header) {
            if (auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option))
                section_ = header->section;
        }
        if (element == CE_HeaderLabel) {
            if (auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option))
                drawn[section_] = {header->text, header->rect,
                                   header->fontMetrics.horizontalAdvance(header->text)};
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    mutable int section_ = -1;
};

} // namespace

// A heading too wide for its column is drawn from its start and ends in "…", within the label's
// room; the whole heading is then the tooltip. Widened by the clerk, the column shows it whole.
TEST(CListCtrl, AHeadingTooWideForItsColumnShowsItsStartAndEndsInAnEllipsis) {
    CListCtrl list;
    const QString longHeading = QStringLiteral("收款虚拟账号名（非必输）");
    list.InsertColumn(0, QStringLiteral("序号"), 40);
    list.InsertColumn(1, longHeading, 90);
    list.InsertColumn(2, QStringLiteral("Beneficiary account name"), 70);
    list.InsertItem(0, QStringLiteral("1"));
    list.resize(400, 120);
    // As the batch pages show them: a heading drawn whole and centred shows only its middle.
    list.horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    HeadingRecorder recorder;
    list.horizontalHeader()->setStyle(&recorder);
    auto draw = [&] {
        recorder.drawn.clear();
        (void)list.grab();
    };
    auto tooltip = [&](int col) {
        return list.model()->headerData(col, Qt::Horizontal, Qt::ToolTipRole).toString();
    };

    draw();
    ASSERT_EQ(recorder.drawn.size(), 3u);
    EXPECT_EQ(recorder.drawn[0].text, QStringLiteral("序号"));
    EXPECT_EQ(tooltip(0), QString());
    for (int col : {1, 2}) {
        const HeadingRecorder::Drawn& cut = recorder.drawn[col];
        const QString heading = list.GetColumnHeading(col);
        ASSERT_TRUE(cut.text.endsWith(QChar(0x2026))) << cut.text.toStdString();
        EXPECT_GE(cut.text.size(), 3) << cut.text.toStdString();
        EXPECT_TRUE(heading.startsWith(cut.text.chopped(1))) << cut.text.toStdString();
        EXPECT_LE(cut.width, cut.rect.width()) << col;
        EXPECT_EQ(tooltip(col), heading);
    }

    list.horizontalHeader()->resizeSection(1, 400);
    draw();
    EXPECT_EQ(recorder.drawn[1].text, longHeading);
    EXPECT_EQ(tooltip(1), QString());
    list.horizontalHeader()->setStyle(nullptr);
}

// The style elides a cell's text whose advance passes the cell's room by any fraction of a pixel,
// which a width rounded to whole pixels hides: such a text is reported cut (and offered as the
// cell's tooltip), and a column widened to its texts shows it whole.
TEST(CListCtrl, ATextCutByAFractionOfAPixelIsReportedCutAndWidenedToItIsWhole) {
    CListCtrl list;
    list.setShowGrid(true);
    list.InsertColumn(0, QStringLiteral("账号"), 40);
    list.resize(400, 120);
    list.show();
    // A run of digits whose advance in the list's font rounds down to whole pixels.
    const QFontMetricsF fm(list.font());
    QString text;
    for (int n = 8; n <= 32 && text.isEmpty(); ++n) {
        const QString digits = QStringLiteral("62220200111177016222020011110001").left(n);
        const qreal fraction =
            fm.horizontalAdvance(digits) - std::floor(fm.horizontalAdvance(digits));
        if (fraction > 0.01 && fraction < 0.5)
            text = digits;
    }
    if (text.isEmpty())
        GTEST_SKIP() << "the list's font sets these digits in whole pixels";
    list.InsertItem(0, text);
    const int rounded = QFontMetrics(list.font()).horizontalAdvance(text);
    auto tooltip = [&] {
        return list.model()->data(list.model()->index(0, 0), Qt::ToolTipRole).toString();
    };

    list.setColumnWidth(0, rounded + list.CellTextMargins());
    EXPECT_GT(list.sizeHintForIndex(list.model()->index(0, 0)).width() + 1, list.GetColumnWidth(0));
    EXPECT_TRUE(list.IsTextCut(0, 0)) << text.toStdString();
    EXPECT_EQ(tooltip(), text);

    list.setColumnWidth(0, 40);
    list.WidenColumnToTexts(0);
    test::ExpectCellShownWhole(&list, 0, 0);
    EXPECT_EQ(tooltip(), QString());
    // Never narrowed: a column wider than its texts keeps its width.
    list.setColumnWidth(0, 300);
    list.WidenColumnToTexts(0);
    EXPECT_EQ(list.GetColumnWidth(0), 300);
}

// The frame line of a group box runs through the middle of its caption, inside the box, and is
// broken behind the caption; without a caption it is the box's top edge.
TEST(CGroupBox, TheFrameLineRunsThroughTheMiddleOfTheCaption) {
    QWidget window;
    QFont font = window.font();
    font.setPixelSize(14);
    window.setFont(font);
    window.resize(300, 130);
    CGroupBox titled(QStringLiteral("收款信息"), &window);
    titled.setGeometry(10, 10, 250, 60);
    CGroupBox bare(QString(), &window);
    bare.setGeometry(10, 85, 250, 30);
    const QImage image = window.grab().toImage();
    const QRgb background = image.pixel(2, 2);
    auto inked = [&](int x, int y) { return image.pixel(x, y) != background; };
    // The first row of the box, from the top, that is inked across the span right of the caption.
    auto lineRow = [&](const CGroupBox& box, int from) {
        for (int y = box.y(); y <= box.geometry().bottom(); ++y) {
            int ink = 0;
            for (int x = from; x < box.geometry().right() - 4; ++x)
                ink += inked(x, y) ? 1 : 0;
            if (ink == box.geometry().right() - 4 - from)
                return y;
        }
        return -1;
    };

    const QRect caption = titled.CaptionRect().translated(titled.pos());
    ASSERT_FALSE(caption.isEmpty());
    EXPECT_TRUE(titled.geometry().contains(caption));
    const int line = lineRow(titled, caption.right() + 4);
    EXPECT_EQ(line, titled.y() + titled.FrameLineY());
    EXPECT_LE(std::abs(line - caption.center().y()), 1) << line << " " << caption.center().y();
    // The caption is drawn: ink above and below the line within it, and none in the gaps that
    // break the line either side of its text.
    bool above = false, below = false;
    for (int y = caption.top(); y <= caption.bottom(); ++y) {
        for (int x = caption.left() + 2; x < caption.right() - 1; ++x) {
            above |= y < line && inked(x, y);
            below |= y > line + 1 && inked(x, y);
        }
    }
    EXPECT_TRUE(above);
    EXPECT_TRUE(below);
    EXPECT_FALSE(inked(caption.left(), line));
    EXPECT_FALSE(inked(caption.right(), line));
    EXPECT_EQ(lineRow(bare, bare.x() + 4), bare.y());
}

namespace {

const DialogTemplate& ExchangeTemplate() {
    static const DialogTemplate t{9100,
                                  200,
                                  100,
                                  "交换",
                                  8,
                                  {
                                      {10, Ctl::Edit, 4, 8, 100, 12, ""},
                                      {11, Ctl::ComboList, 4, 24, 100, 60, ""},
                                      {12, Ctl::Check, 4, 40, 100, 10, "选"},
                                      {13, Ctl::Static, 4, 56, 100, 8, "标签", Hidden},
                                      {14, Ctl::Radio, 4, 70, 40, 10, "甲", GroupStart},
                                      {15, Ctl::Radio, 50, 70, 40, 10, "乙"},
                                  }};
    return t;
}

class ExchangeDlg : public CDialog {
public:
    ExchangeDlg() : CDialog(ExchangeTemplate()) {}
    void DoDataExchange(CDataExchange& dx) override {
        DDX_Text(dx, 10, text);
        DDX_CBIndex(dx, 11, index);
        DDX_Check(dx, 12, check);
    }
    void OnShowWindow(bool show) override { shows.push_back(show); }
    QString text;
    int index = -1;
    int check = 0;
    std::vector<bool> shows;
};

} // namespace

TEST(CDialog, BuildsItsTemplateInDialogUnits) {
    ExchangeDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    EXPECT_EQ(dlg.size(), QSize(300, 163)); // 200 x 100 units at (6, 13) per (4, 8) units
    QWidget* edit = dlg.GetDlgItem(10);
    ASSERT_NE(dlg.Item<CEdit>(10), nullptr);
    EXPECT_EQ(edit->geometry(), QRect(6, 13, 150, 20));
    EXPECT_NE(dlg.Item<CComboBox>(11), nullptr);
    EXPECT_TRUE(dlg.GetDlgItem(13)->isHidden());
    EXPECT_EQ(dlg.GetDlgItem(99), nullptr);
    // Radios of one group exclude each other on a click.
    QTest::mouseClick(dlg.GetDlgItem(14), Qt::LeftButton);
    QTest::mouseClick(dlg.GetDlgItem(15), Qt::LeftButton);
    EXPECT_FALSE(dlg.Item<CRadioButton>(14)->GetCheck());
    EXPECT_TRUE(dlg.Item<CRadioButton>(15)->GetCheck());
}

TEST(CDialog, DataExchangeBothWaysAndWritingBlocksNotifications) {
    ExchangeDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    auto* combo = dlg.Item<CComboBox>(11);
    combo->AddString(QStringLiteral("拨款"));
    combo->AddString(QStringLiteral("货款"));
    QSignalSpy textSpy(dlg.Item<CEdit>(10), &QLineEdit::textChanged);
    QSignalSpy comboSpy(combo, &QComboBox::currentIndexChanged);
    dlg.text = QStringLiteral("账号");
    dlg.index = 1;
    dlg.check = 1;
    dlg.UpdateData(false);
    EXPECT_EQ(dlg.GetDlgItemText(10), QStringLiteral("账号"));
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(textSpy.count(), 0);
    EXPECT_EQ(comboSpy.count(), 0);

    QTest::keyClicks(dlg.GetDlgItem(10), QStringLiteral("1"));
    combo->SetCurSel(0);
    dlg.UpdateData(true);
    EXPECT_EQ(dlg.text, QStringLiteral("账号1"));
    EXPECT_EQ(dlg.index, 0);
    EXPECT_EQ(dlg.check, 1);
}

TEST(CDialog, OnShowWindowOnlyWhenItsOwnFlagChanges) {
    QWidget parent;
    ExchangeDlg dlg;
    ASSERT_TRUE(dlg.Create(&parent));
    dlg.ShowWindow(true); // shown under a hidden parent: still told
    dlg.ShowWindow(true);
    parent.show();
    parent.hide();
    dlg.ShowWindow(false);
    dlg.ShowWindow(false);
    EXPECT_EQ(dlg.shows, std::vector<bool>({true, false}));
}
