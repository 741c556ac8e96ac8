// The cross-bank collection page, driven through its controls: the payer block over the
// collection register, the payer's bank from the bank directory, the agreement number through
// storing, exports and imports, the leave question and the page's place in the business view.

#include "agency/OutsideCollectionDlg.h"

#include "bankdir/DialogTestUtil.h"
#include "framework/WorkbookReader.h"
#include "registers/RegisterTestUtil.h"
#include "res/OutsideCollectionTemplate.h"
#include "res/ShellTemplates.h"
#include "shell/BusinessView.h"
#include "shell/MainFrame.h"
#include "shell/NavigationView.h"
#include "support/ListCells.h"
#include "support/PayeeBlockTests.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::bp;
using namespace vlt::res;

namespace {

using TestOutsideCollectionPage = test::OverTestBankDirectory<COutsideCollectionDlg>;

} // namespace

namespace vlt::test {

// Tells the shared payee-block suite which controls and register file this page uses; infoCode is
// 0 here, as this page keys no information code, and Others lists the fields the suite expects
// besides account and name.
template <> struct PayeeBlockTraits<TestOutsideCollectionPage> {
    static constexpr int account = IDC_OC_ACCOUNT;
    static constexpr int name = IDC_OC_NAME;
    static constexpr int searchAccount = IDC_OC_SEARCH_ACCOUNT;
    static constexpr int searchName = IDC_OC_SEARCH_NAME;
    static constexpr int infoCode = 0;
    static inline const QString file = QStringLiteral("OutsideCollectionAccount.txt");
    static std::vector<int> Others() {
        return {IDC_OC_BANK_NO, IDC_OC_BANK_NAME, IDC_OC_AGREEMENT_NO};
    }
    // account, name, bank number, bank name, agreement number
    static QStringList Line(const QString& account, const QString& name) {
        // The last three characters of the account make each line's other fields distinct: account
        // "62220001" gives n "001" and the line {"62220001", name, "104001", "银行001", "XY001"}.
        const QString n = account.right(3);
        return {account, name, "104" + n, QStringLiteral("银行") + n, "XY" + n};
    }
    // The register line is already in the page's field order (account, name, bank number, bank
    // name, agreement number), so no reordering is needed.
    static QStringList LineOrder(const QStringList& line) { return line; }
};

// Runs every shared payee-block test against this page through the traits above.
INSTANTIATE_TYPED_TEST_SUITE_P(OutsideCollectionPage, PayeeBlockTest, TestOutsideCollectionPage);

} // namespace vlt::test

namespace {

// The record's order, which is also the column order of the text export checked below: account,
// name, bank number, bank name, agreement, amount, purpose, remark.
const int kFields[] = {IDC_OC_ACCOUNT,      IDC_OC_NAME, IDC_OC_BANK_NO, IDC_OC_BANK_NAME,
                       IDC_OC_AGREEMENT_NO, IDC_AMOUNT,  IDC_PURPOSE,    IDC_REMARK};

class OutsideCollectionTest : public test::BatchPageFixture<TestOutsideCollectionPage> {
protected:
    // The eight fields of the record, in its order.
    void Key(const QStringList& eight) {
        // QStringList::value gives an empty string past the end, so a shorter list blanks the
        // remaining fields.
        for (int i = 0; i < 8; ++i)
            Type(kFields[i], eight.value(i));
    }
    // The row reaches the main list only if every keyed check passes on "确定".
    void AddRow(const QStringList& eight) {
        Click(IDC_ADD);
        Key(eight);
        Click(IDC_CONFIRM);
    }
    // Reads the fields back in kFields order, so the result compares directly with a keyed row.
    QStringList Fields() {
        QStringList texts;
        for (int id : kFields)
            texts << Text(id);
        return texts;
    }
    // Hiding and showing again runs the page's show handling afresh; the tests use it to reread
    // the register file and to see what a new show leaves in the fields.
    void Reshow() {
        page.ShowWindow(false);
        page.ShowWindow(true);
    }
};

// A row that passes every check; the amount "5" is stored and exported as "5.00", and index 4 is
// the agreement number.
const QStringList kRow = {"6222001", "甲公司", "104100000004", "中国银行",
                          "XY-01",   "5",      "货款",         "附"};

} // namespace

// The third line holds four separators, unlike the RegisterLine lines; the format box is shown
// once and the lines after the bad one are not loaded.
TEST_F(OutsideCollectionTest, ARegisterLineWithFourSeparatorsIsToldOnceAndTheLinesBeforeComplete) {
    test::ScriptedPrompter prompter;
    dir.Write("OutsideCollectionAccount.txt",
              test::Gbk(test::RegisterLine({"62220001", "张三", "104", "中国银行", "X1"}) +
                        test::RegisterLine({"62220002", "李四", "301", "交通银行", ""}) +
                        "62220003|王五|103|农业银行|\r\n" +
                        test::RegisterLine({"62220004", "赵六", "104", "中国银行", "X4"})));
    // The expectation is set before the show, because the prompter answers the box raised during
    // it.
    prompter.ExpectMessage(QStringLiteral("导入文件格式错误，导入失败！"));
    Reshow();
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_EQ(prompter.Shown().size(), 1u);
    Click(IDC_ADD);
    Type(IDC_OC_ACCOUNT, "6222");
    // "62220004" comes after the bad line, so only the first two accounts complete.
    EXPECT_EQ(page.AccountCompletion()->List().Matches(), QStringList({"62220001", "62220002"}));
}

TEST_F(OutsideCollectionTest, KeyedChecksInOrderAndTheBankFieldsAndAgreementAreTakenAsTyped) {
    test::ScriptedPrompter prompter;
    // A copy of kRow with a single field replaced, so each case fails exactly one check.
    auto with = [](int index, const QString& value) {
        QStringList row = kRow;
        row[index] = value;
        return row;
    };
    // The checks run in this order: an account of only a space counts as empty, then name, then a
    // missing amount, then a zero amount.
    const struct {
        QStringList row;
        QString message;
    } cases[] = {
        {with(0, " "), "请保证收款账号不能为空"},
        {with(1, ""), "请输入户名"},
        {with(5, ""), "请输入转账金额"},
        {with(5, "0"), "转账金额不能为0"},
    };
    // Cancel ends each failed add, so the next case starts from a fresh "新增".
    for (const auto& c : cases) {
        Click(IDC_ADD);
        Key(c.row);
        prompter.ExpectMessage(c.message);
        Click(IDC_CONFIRM);
        EXPECT_TRUE(prompter.AllAnswered()) << c.message.toStdString();
        Click(IDC_CANCEL);
    }
    // No bank number, a bank name with spaces around, no agreement number: stored as typed.
    QStringList loose = kRow;
    // Bank number and agreement number left empty and the bank name padded with spaces; none of
    // them is checked or trimmed.
    loose[2] = loose[4] = "";
    loose[3] = QStringLiteral(" 中国银行 ");
    AddRow(loose);
    ASSERT_EQ(page.MainList()->GetItemCount(), 1);
    // A printing page: "打印" goes on and off with the exports.
    EXPECT_TRUE(page.GetDlgItem(IDC_EXPORT_TEXT)->isEnabled());
    EXPECT_TRUE(page.GetDlgItem(IDC_PRINT)->isEnabled());
    // Column 0 is the sequence number, and the bank name keeps its surrounding spaces.
    EXPECT_EQ(page.MainList()->GetRowTexts(0),
              QStringList({"1", "6222001", "甲公司", "", QStringLiteral(" 中国银行 "), "", "5.00",
                           "货款", "附"}));
    EXPECT_TRUE(prompter.AllAnswered());
}

TEST_F(OutsideCollectionTest, AnEmptyAgreementNumberIsStoredExportedAndReadBackByTheImports) {
    QStringList second = kRow;
    second[0] = "6222002";
    second[4] = "";
    second[5] = "12.5";
    AddRow(kRow);
    AddRow(second);
    ASSERT_EQ(page.MainList()->GetItemCount(), 2);
    // Column 5 is the agreement number, column 0 being the sequence number.
    EXPECT_EQ(page.MainList()->GetItemText(1, 5), "");

    test::ScriptedPrompter prompter;
    prompter.ExpectSaveFile(dir.File("out.txt"));
    Click(IDC_EXPORT_TEXT);
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_TRUE(prompter.Shown().back().file.proposedName.startsWith(QStringLiteral("跨行收款-")));
    // Each field is followed by '|' and each line ends in CRLF; the amounts are written with two
    // decimals ("12.5" becomes "12.50"), and the empty agreement is an empty field.
    EXPECT_EQ(dir.Read("out.txt"),
              test::Gbk("6222001|甲公司|104100000004|中国银行|XY-01|5.00|货款|附|\r\n"
                        "6222002|甲公司|104100000004|中国银行||12.50|货款|附|\r\n"));

    const QString book = dir.File("batch.xlsx");
    prompter.ExpectSaveFile(book).ExpectMessage(QStringLiteral("导出excel成功"));
    Click(IDC_EXPORT_EXCEL);
    EXPECT_TRUE(prompter.AllAnswered());
    const WorkbookReadResult read = ReadActiveSheet(book);
    ASSERT_TRUE(read.Ok());
    // The sheet's first cell holds the title; the second record, "6222002", lands in row 4.
    EXPECT_EQ(read.sheet.Cell(1, 1).text, QStringLiteral("跨行收款"));
    EXPECT_EQ(read.sheet.Cell(4, 1).text, "6222002");

    // Both files come back as the rows they were written from.
    const std::vector<QStringList> rows = test::Rows(page.MainList());
    for (const char* file : {"out.txt", "batch.xlsx"}) {
        SCOPED_TRACE(file);
        // The leave question comes only while the page holds unsaved rows; answering No lets
        // CanLeavePage empty the list before each import.
        if (page.HasUnsavedRows())
            prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::No);
        page.CanLeavePage();
        ASSERT_EQ(page.MainList()->GetItemCount(), 0);
        prompter.ExpectOpenFile(dir.File(file))
            .ExpectMessage(QStringLiteral("总共导入2条信息\r\n成功导入2条信息"));
        // The file's extension picks the matching import button.
        Click(QByteArray(file).endsWith(".txt") ? IDC_IMPORT_TEXT : IDC_IMPORT_EXCEL);
        EXPECT_TRUE(prompter.AllAnswered());
        // The imported rows equal the snapshot, empty agreement and sequence numbers included.
        EXPECT_EQ(test::Rows(page.MainList()), rows);
    }
}

TEST_F(OutsideCollectionTest, APickedBankNameSetsTheNumberAndEnteringTheBoxKeepsItsText) {
    // The page must be active for the focus changes below to take effect.
    test::ShowActive(page);
    Click(IDC_ADD);
    Key(kRow);
    CComboBox* box = page.Item<CComboBox>(IDC_OC_BANK_NAME);
    Type(IDC_OC_BANK_NAME, QStringLiteral("手写银行"));
    // Tabbing out and back into the box must not swap the typed text for a list entry.
    page.Item<CEdit>(IDC_OC_BANK_NO)->setFocus(Qt::TabFocusReason);
    box->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Text(IDC_OC_BANK_NAME), QStringLiteral("手写银行"));
    // The entries come from the test bank directory.
    EXPECT_EQ(test::Entries(box), QStringList({"交通银行", "农业银行", "中国银行"}));
    EXPECT_EQ(Text(IDC_OC_BANK_NO), "104100000004") << "a typed name leaves the number";
    // A pick from the box's list with the mouse.
    box->showPopup();
    QAbstractItemView* view = box->view();
    const QModelIndex at = view->model()->index(box->findText(QStringLiteral("交通银行")), 0);
    // Clicks the centre of the entry's rectangle in the popup, as a mouse pick would.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
    EXPECT_EQ(Text(IDC_OC_BANK_NAME), QStringLiteral("交通银行"));
    // Picking a name fills the number that the directory holds for it.
    EXPECT_EQ(Text(IDC_OC_BANK_NO), "301290000007");
    EXPECT_EQ(Text(IDC_OC_ACCOUNT), "6222001");
}

TEST_F(OutsideCollectionTest, LeavingKeepsTheBankNameAndTheAgreementAndCancelStaysOn103) {
    AddRow(kRow);
    test::ScriptedPrompter prompter;
    // Answering Cancel makes CanLeavePage return -1 and keep the rows.
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Cancel);
    EXPECT_EQ(page.CanLeavePage(), -1);
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_EQ(prompter.Shown().back().caption, QStringLiteral("代发/批量提现"));
    // Cancelling posts a request to stay on this page, which nav records once the posted events
    // run.
    test::ProcessPosted();
    EXPECT_EQ(nav.restored, std::vector<int>({PAGE_OUTSIDE_COLLECTION}));
    EXPECT_EQ(page.MainList()->GetItemCount(), 1);

    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::No);
    EXPECT_EQ(page.CanLeavePage(), IDNO);
    Reshow();
    // After leaving with No and showing again, the list is empty and all fields are blank except
    // the last bank name, the agreement number and the default purpose "拨款".
    EXPECT_EQ(page.MainList()->GetItemCount(), 0);
    EXPECT_EQ(Fields(),
              QStringList({"", "", "", QStringLiteral("中国银行"), "XY-01", "", "拨款", ""}));
    // "新增" and a full reset empty them.
    Click(IDC_ADD);
    EXPECT_EQ(Text(IDC_OC_BANK_NAME), "");
    EXPECT_EQ(Text(IDC_OC_AGREEMENT_NO), "");
    EXPECT_TRUE(prompter.AllAnswered());
}

namespace {

// The page in the fixed main window, switched to as the navigation would.
struct CollectionInMainWindow {
    // Builds the real main frame with this page's factory, shows it, then posts and runs the
    // switch so the factory makes the page; page stays null if the switch made nothing or made
    // another type.
    CollectionInMainWindow() {
        std::map<int, PageFactory> factories;
        // The factory captures this, so directory is used by pages that the frame owns.
        factories[PAGE_OUTSIDE_COLLECTION] = [this](QWidget* parent) {
            return new COutsideCollectionDlg(directory, parent);
        };
        frame = std::make_unique<CMainFrame>(ShellHooks{}, factories);
        EXPECT_TRUE(frame->Create());
        frame->show();
        QApplication::processEvents();
        PostSwitchPage(PAGE_OUTSIDE_COLLECTION);
        test::ProcessPosted();
        page = dynamic_cast<COutsideCollectionDlg*>(
            frame->businessView->Page(PAGE_OUTSIDE_COLLECTION));
    }

    // Members are destroyed in reverse order, so frame and its pages go before the directory they
    // use, and the program directory goes last.
    test::TempProgramDir dir;
    test::TestBankDirectory directory;
    std::unique_ptr<CMainFrame> frame;
    COutsideCollectionDlg* page = nullptr;
};

} // namespace

TEST(OutsideCollectionView, ReachedByTheSwitchItsButtonStaysHidden) {
    CollectionInMainWindow shell;
    ASSERT_NE(shell.page, nullptr);
    EXPECT_EQ(shell.frame->businessView->CurrentPage(), shell.page);
    EXPECT_TRUE(shell.page->IsWindowVisible());
    EXPECT_TRUE(shell.frame->navigationView->Button(IDC_NAV_OUTSIDE_COLLECTION)->isHidden());
}

TEST(OutsideCollectionView, EveryControlLiesWithinTheBusinessViewAndEveryRowCanBeReached) {
    CollectionInMainWindow shell;
    COutsideCollectionDlg* page = shell.page;
    ASSERT_NE(page, nullptr);
    QWidget* view = shell.frame->businessView;
    ASSERT_EQ(view->window()->size(), QSize(CMainFrame::kWidth, CMainFrame::kHeight));
    // Gives a widget's rectangle in the business view's coordinates.
    auto inView = [view](QWidget* w) { return QRect(w->mapTo(view, QPoint(0, 0)), w->size()); };
    int shown = 0;
    // Only the page's direct children that are visible are checked.
    for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisibleTo(page))
            continue;
        ++shown;
        EXPECT_TRUE(view->rect().contains(inView(w)))
            << w->metaObject()->className() << " " << w->objectName().toStdString() << " at "
            << inView(w).x() << "," << inView(w).y() << " " << w->width() << "x" << w->height();
    }
    // Guards that the loop really examined the page's controls, not just an empty page.
    EXPECT_GT(shown, 40);
    // And every button's caption is whole.
    for (QPushButton* b : page->findChildren<QPushButton*>()) {
        // The button margin counts on both sides of the caption.
        const int margins = 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + margins, b->width())
            << b->text().toStdString();
    }

    // Eighteen rows: the list scrolls, and its last row comes into sight within the view; the
    // accounts and bank numbers show whole.
    CListCtrl* list = page->MainList();
    std::vector<QStringList> rows;
    // Row i has a four-digit suffix: i = 7 gives "6222020011110007".
    for (int i = 1; i <= 18; ++i)
        rows.push_back({QString::number(i),
                        QStringLiteral("622202001111%1").arg(i, 4, 10, QChar('0')),
                        QStringLiteral("付款人%1").arg(i), "105100000001",
                        QStringLiteral("澄湾银行"), "XY01", "100.00", QStringLiteral("货款"), ""});
    list->AppendRows(std::move(rows));
    QApplication::processEvents();
    // Columns 1 and 3 are the account and the bank number.
    test::ExpectCellShownWhole(list, 0, 1);
    test::ExpectCellShownWhole(list, 0, 3);
    list->scrollToBottom();
    QApplication::processEvents();
    // Row 17 is the last of the eighteen rows.
    const QRect last = list->visualRect(list->Model()->index(17, 1));
    EXPECT_TRUE(list->viewport()->rect().contains(last));
    EXPECT_TRUE(view->rect().contains(inView(list->viewport())));
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    EXPECT_TRUE(view->rect().contains(inView(list->verticalScrollBar())));
}
