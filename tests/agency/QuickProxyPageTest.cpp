// The large/small-value agency payment page, driven through its controls: the payee block over
// the payee book (read on show, commits and picks from the file, "添加到名册" in the book's own
// layout), the branch lookup, the information code, its titles, and its tab in the agency
// container with the payee book's hand-back.

#include "agency/OutsideProxyPaymentDlg.h"
#include "agency/QuickProxyPageDlg.h"

#include "bankdir/QuickQueryBankDlg.h"
#include "framework/WorkbookReader.h"
#include "registers/AccountListDlg.h"
#include "registers/GetBookSearch.h"
#include "registers/QuickAccountListDlg.h"
#include "registers/RegisterTestUtil.h"
#include "res/GetBookSearchTemplate.h"
#include "res/QuickProxyPageTemplate.h"
#include "res/RegisterTemplates.h"
#include "shell/BusinessView.h"
#include "shell/MainFrame.h"
#include "support/PayeeBlockTests.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::bp;
using namespace vlt::res;

namespace {

using TestQuickProxyPage = test::OverTestBankDirectory<CQuickProxyPageDlg>;

} // namespace

namespace vlt::test {

// Tells the shared payee-block suite this page's controls and payee book file; the three flags
// mark where this page's behaviour differs from the suite's default.
template <> struct PayeeBlockTraits<TestQuickProxyPage> {
    static constexpr int account = IDC_QX_ACCOUNT;
    static constexpr int name = IDC_QX_NAME;
    static constexpr int searchAccount = IDC_QX_SEARCH_ACCOUNT;
    static constexpr int searchName = IDC_QX_SEARCH_NAME;
    static constexpr int infoCode = IDC_QX_INFO_CODE;
    static constexpr bool rowsAppend = false;
    static constexpr bool dropDownRefills = false;
    // Borne out below: "新增" keeps the information code for the next record.
    static constexpr bool addKeepsInfoCode = true;
    static inline const QString file = QStringLiteral("QuickAccount.txt");
    static std::vector<int> Others() { return {IDC_QX_BANK_NO, IDC_QX_BANK_NAME}; }
    // A payee-book line as "添加到名册" writes it: group, account, name, held at the bank, bank
    // name, bank number, branch, route.
    static QStringList Line(const QString& account, const QString& name) {
        // The last three characters of the account make each line distinct: "62220001" gives {"",
        // "62220001", name, "否", "银行001", "105001", "", "大小额"}, held at another bank with the
        // "大小额" route.
        const QString n = account.right(3);
        return {"",
                account,
                name,
                QStringLiteral("否"),
                QStringLiteral("银行") + n,
                "105" + n,
                "",
                QStringLiteral("大小额")};
    }
    // Account, name, bank number, bank name.
    static QStringList LineOrder(const QStringList& line) {
        // The book holds the bank name (index 4) before the bank number (index 5), while the page
        // shows the number first.
        return {line[1], line[2], line[5], line[4]};
    }
};

// Runs every shared payee-block test against this page.
INSTANTIATE_TYPED_TEST_SUITE_P(QuickProxyPage, PayeeBlockTest, TestQuickProxyPage);

} // namespace vlt::test

namespace {

// The record's order, also the text export's column order, with the information code last.
const int kFields[] = {IDC_QX_ACCOUNT, IDC_QX_NAME, IDC_QX_BANK_NO, IDC_QX_BANK_NAME,
                       IDC_AMOUNT,     IDC_PURPOSE, IDC_REMARK,     IDC_QX_INFO_CODE};

const QStringList kRow = {"6222001", "甲公司", "104100000004", "中国银行",
                          "5",       "货款",   "附",           "A01"};

class QuickProxyTest : public test::BatchPageFixture<TestQuickProxyPage> {
protected:
    // The eight fields of the record, in its order.
    void Key(const QStringList& eight) {
        // QStringList::value gives empty strings past the end, so a four-field list keys only the
        // payee and blanks amount, purpose, remark and information code.
        for (int i = 0; i < 8; ++i)
            Type(kFields[i], eight.value(i));
    }
    void AddRow(const QStringList& eight) {
        Click(IDC_ADD);
        Key(eight);
        Click(IDC_CONFIRM);
    }
    // Hiding and showing again rereads the payee book, as the tests that rewrite the file rely on.
    void Reshow() {
        page.ShowWindow(false);
        page.ShowWindow(true);
    }
    // The account box's line edit is where the completion and the Enter and Escape keys act.
    CComboBox* AccountBox() { return page.Item<CComboBox>(IDC_QX_ACCOUNT); }
    // Account, name, bank number, bank name.
    QStringList Payee() {
        // In the page's field order, for comparing with a four-field payee.
        return {Text(IDC_QX_ACCOUNT), Text(IDC_QX_NAME), Text(IDC_QX_BANK_NO),
                Text(IDC_QX_BANK_NAME)};
    }
};

// The payee book dialog, worked as the clerk works it, in the page's program directory.
class PayeeBookDialog {
public:
    // Shown at once, so it lists the book file; the row counts checked right after construction
    // rely on this.
    PayeeBookDialog() {
        book.Create(nullptr);
        book.ShowWindow(true);
    }
    QWidget* W(int id) { return book.GetDlgItem(id); }
    void Click(int id) {
        // An ASSERT in a void function only returns from it, so a disabled control skips the click
        // and fails the test.
        ASSERT_TRUE(W(id)->isEnabled()) << id;
        QTest::mouseClick(W(id), Qt::LeftButton);
    }
    void Type(int id, const QString& text) {
        auto* edit = book.Item<CEdit>(id);
        // Focus first, then clear, so the typed keystrokes replace the old text.
        edit->setFocus();
        edit->clear();
        test::TypeInto(edit, text);
    }
    // "新增", the payee, "确定" (which saves the file). An empty bank name: held at the bank.
    void Add(const QString& group, const QString& account, const QString& name,
             const QString& bankName = QString(), const QString& bankNo = QString()) {
        using namespace res::rg;
        Click(IDC_RG_ADD);
        Type(IDC_QA_GROUP, group);
        Type(IDC_QA_ACCOUNT, account);
        Type(IDC_QA_NAME, name);
        // An empty bank name leaves the payee held at the bank; otherwise clicking
        // IDC_QA_OWN_BANK_NO first marks another bank, which enables the name and number.
        if (!bankName.isEmpty()) {
            Click(IDC_QA_OWN_BANK_NO);
            Type(IDC_QA_BANK_NAME, bankName);
            Type(IDC_QA_BANK_NO, bankNo);
        }
        // "确定" writes the book file that the page later reads.
        Click(IDC_RG_CONFIRM);
    }
    CQuickAccountListDlg book;
};

} // namespace

TEST_F(QuickProxyTest, APayeeBookWrittenByItsDialogCompletesAndFills) {
    {
        PayeeBookDialog dialog;
        dialog.Add(QStringLiteral("一组"), "62220001", QStringLiteral("张三"),
                   QStringLiteral("中国银行"), "104100000004");
        dialog.Add("", "62220002", QStringLiteral("李四"));
        dialog.Add(QStringLiteral("二组"), "95560003", QStringLiteral("王五"),
                   QStringLiteral("交通银行"), "301290000007");
        ASSERT_EQ(dialog.book.List()->GetItemCount(), 3);
    }
    Reshow();
    Click(IDC_ADD);
    Type(IDC_QX_ACCOUNT, "6222");
    // "95560003" does not start with "6222", so it is not offered.
    EXPECT_EQ(page.AccountCompletion()->List().Matches(), QStringList({"62220001", "62220002"}));
    // Escape closes the completion popup before the cases run.
    QTest::keyClick(AccountBox()->lineEdit(), Qt::Key_Escape);

    // Each case first fills the name and bank fields by hand, so Enter must overwrite them from
    // the book: a payee held at the bank gets no number and the bank's own name, and an unknown
    // account empties all three.
    const struct {
        const char* what;
        QString account;
        QStringList payee; // after Enter
    } cases[] = {
        {"a payee at another bank", "62220001", {"62220001", "张三", "104100000004", "中国银行"}},
        {"a payee held at the bank", "62220002", {"62220002", "李四", "", "澄湾银行"}},
        {"an account the book lacks empties name and bank", "6222", {"6222", "", "", ""}},
        {"the account of another group",
         "95560003",
         {"95560003", "王五", "301290000007", "交通银行"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Type(IDC_QX_NAME, QStringLiteral("手输"));
        Type(IDC_QX_BANK_NO, "1");
        Type(IDC_QX_BANK_NAME, QStringLiteral("手输银行"));
        Type(IDC_QX_ACCOUNT, c.account);
        QTest::keyClick(AccountBox()->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(Payee(), c.payee);
    }
    // A payee the book changes while the page is shown fills as the file says now.
    dir.Write("QuickAccount.txt",
              test::Gbk(test::RegisterLine(
                  {"", "62220001", "张三", "否", "农业银行", "103100000026", "", "大小额"})) +
                  dir.Read("QuickAccount.txt"));
    Type(IDC_QX_ACCOUNT, "62220001");
    QTest::keyClick(AccountBox()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Payee(), QStringList({"62220001", "张三", "103100000026", "农业银行"}));
}

// A line of seven or nine fields is reported once, and the lines after it are not loaded.
TEST_F(QuickProxyTest, ABookLineOfAnotherFieldCountEndsTheReading) {
    const QString good =
        test::RegisterLine({"", "62220001", "张三", "否", "中国银行", "104", "", "大小额"});
    const struct {
        const char* what;
        QString second;
    } cases[] = {
        {"seven fields", test::RegisterLine({"", "62220002", "李四", "是", "澄湾银行", "", ""})},
        {"nine fields",
         test::RegisterLine({"", "62220002", "李四", "是", "澄湾银行", "", "", "", "x"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("QuickAccount.txt",
                  test::Gbk(good + c.second +
                            test::RegisterLine(
                                {"", "62220003", "王五", "否", "交通银行", "301", "", "大小额"})));
        test::ScriptedPrompter prompter;
        prompter.ExpectMessage(QStringLiteral("导入文件格式错误，导入失败！"));
        Reshow();
        EXPECT_TRUE(prompter.AllAnswered());
        Click(IDC_ADD);
        Type(IDC_QX_ACCOUNT, "6222");
        // "62220003" follows the bad line, so only the first account completes.
        EXPECT_EQ(page.AccountCompletion()->List().Matches(), QStringList({"62220001"}));
        QTest::keyClick(AccountBox()->lineEdit(), Qt::Key_Escape);
        // Cancel ends the add, so the next case starts fresh.
        Click(IDC_CANCEL);
    }
}

TEST_F(QuickProxyTest, AddToRegisterWritesABookLineThatTheBookAndThePickerReadBack) {
    const QString kept = test::RegisterLine(
        {"一组", "62220001", "张三", "否", "中国银行", "104100000004", "营业部", "超级网银"});
    dir.Write("QuickAccount.txt", test::Gbk(kept));
    Reshow();
    Click(IDC_ADD);
    test::ScriptedPrompter prompter;
    // Known under a group: by its account, whatever the first field holds.
    Key({"62220001", "别名", "1", "别行"});
    prompter.ExpectMessage(QStringLiteral("该账号信息已经存在"));
    Click(IDC_ADD_TO_REGISTER);
    EXPECT_TRUE(prompter.AllAnswered());
    // A refused add leaves the file byte for byte as it was.
    EXPECT_EQ(dir.Read("QuickAccount.txt"), test::Gbk(kept));
    // A group name that is an account does not make that account known.
    Key({"一组", "丙", "1", "别行"});
    prompter.ExpectMessage(QStringLiteral("添加账户名册成功"));
    Click(IDC_ADD_TO_REGISTER);

    Key({"95560003", "王五", "301290000007", "交通银行"});
    prompter.ExpectMessage(QStringLiteral("添加账户名册成功"));
    Click(IDC_ADD_TO_REGISTER);
    EXPECT_TRUE(prompter.AllAnswered());
    // A line written by "添加到名册": empty group, "否", an empty branch and the "大小额" route.
    const QString added = test::RegisterLine(
        {"", "95560003", "王五", "否", "交通银行", "301290000007", "", "大小额"});
    // New lines are appended after the existing ones, in the order they were added.
    EXPECT_EQ(dir.Read("QuickAccount.txt"),
              test::Gbk(kept +
                        test::RegisterLine({"", "一组", "丙", "否", "别行", "1", "", "大小额"}) +
                        added));

    // The payee book lists it with its bank and the route, and takes it as its own row.
    {
        PayeeBookDialog dialog;
        ASSERT_EQ(dialog.book.List()->GetItemCount(), 3);
        // The book's list puts the sequence number before the eight fields of the line.
        EXPECT_EQ(dialog.book.List()->GetRowTexts(2),
                  QStringList({"3", "", "95560003", "王五", "否", "交通银行", "301290000007", "",
                               "大小额"}));
        test::ClickRow(dialog.book.List(), 2);
        // Selecting the row sets the other-bank choice and the large/small-value route from the
        // line.
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(dialog.W(IDC_QA_OWN_BANK_NO))->isChecked());
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(dialog.W(IDC_QA_ROUTE_HVPS))->isChecked());
    }
    // The picker offers it among the payees at other banks.
    CGetBookSearch picker;
    // With the filter "否", only payees at other banks are listed.
    picker.ownBankFilter = QStringLiteral("否");
    QStringList listed;
    // Reads the last listed row inside the modal, then cancels; the picker's columns are account,
    // name, bank name, bank number and held flag.
    prompter.ExpectModal([&listed](QDialog& d) {
        auto* list = static_cast<CGetBookSearch&>(d).Item<CListCtrl>(IDC_BOOK_PAYEE_LIST);
        listed = list->GetRowTexts(list->GetItemCount() - 1);
        return IDCANCEL;
    });
    picker.DoModal();
    EXPECT_EQ(listed, QStringList({"95560003", "王五", "交通银行", "301290000007", "否"}));
}

TEST_F(QuickProxyTest, KeyedChecksInOrderAndTheRowStoresTheBoxTextsWhole) {
    test::ScriptedPrompter prompter;
    auto with = [](int index, const QString& value) {
        QStringList row = kRow;
        row[index] = value;
        return row;
    };
    const struct {
        QStringList row;
        QString message;
    } cases[] = {
        {with(0, " "), "请保证收款账号不能为空"}, {with(1, ""), "请输入户名"},
        {with(2, " "), "请输入收款银行行号"},     {with(4, ""), "请输入转账金额"},
        {with(4, "0.00"), "转账金额不能为0"},     {with(7, " "), "请保证信息代码内容不为空"},
    };
    for (const auto& c : cases) {
        Click(IDC_ADD);
        Key(c.row);
        prompter.ExpectMessage(c.message);
        Click(IDC_CONFIRM);
        EXPECT_TRUE(prompter.AllAnswered()) << c.message.toStdString();
        Click(IDC_CANCEL);
    }
    // No bank name, no purpose, a long account and name: stored whole, the book left alone.
    QStringList loose = kRow;
    // 80 digits and 70 characters, to show the row keeps long texts uncut.
    loose[0] = QString(80, '6');
    loose[1] = QString(70, QChar(0x540D));
    // Bank name and purpose are left empty; neither is checked.
    loose[3] = loose[5] = "";
    AddRow(loose);
    ASSERT_EQ(page.MainList()->GetItemCount(), 1);
    EXPECT_EQ(page.MainList()->GetRowTexts(0),
              QStringList({"1", loose[0], loose[1], "104100000004", "", "5.00", "", "附", "A01"}));
    // Confirming a row does not create the payee book.
    EXPECT_FALSE(QFile::exists(dir.File("QuickAccount.txt")));
    // "新增" keeps the code for the next record.
    Click(IDC_ADD);
    EXPECT_EQ(Text(IDC_QX_INFO_CODE), "A01");
    EXPECT_EQ(Text(IDC_QX_ACCOUNT), "");
    EXPECT_TRUE(prompter.AllAnswered());
}

TEST_F(QuickProxyTest, TheBranchLookupFillsTheBankFieldsOnlyWithABranch) {
    const struct {
        const char* what;
        int result;
        QString branchNo, branchName;
        QStringList shown; // bank number, bank name
    } cases[] = {
        {"确定 with a branch",
         IDOK,
         "102290000011",
         "工商银行上海分行营业部",
         {"102290000011", "工商银行上海分行营业部"}},
        {"确定 without a branch", IDOK, "", "手写网点", {"104100000004", "中国银行"}},
        {"取消", IDCANCEL, "102290000011", "工商银行上海分行营业部", {"104100000004", "中国银行"}},
    };
    // A single "新增"; each case keys kRow again before its lookup.
    Click(IDC_ADD);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Key(kRow);
        test::ScriptedPrompter prompter;
        // Fills the lookup's branch fields and returns the case's result; any other modal dialog
        // is cancelled.
        prompter.ExpectModal([&](QDialog& d) {
            auto* lookup = dynamic_cast<CQuickQueryBankDlg*>(&d);
            if (!lookup)
                return IDCANCEL;
            lookup->branchNo = c.branchNo;
            lookup->branchName = c.branchName;
            return c.result;
        });
        Click(IDC_QX_QUERY_BANK);
        EXPECT_TRUE(prompter.AllAnswered());
        // Only "确定" with a non-empty branch number replaces the bank number and name; every other
        // case keeps kRow's values.
        EXPECT_EQ(Payee().mid(2), c.shown);
        EXPECT_EQ(Text(IDC_QX_ACCOUNT), "6222001");
        EXPECT_EQ(Text(IDC_QX_INFO_CODE), "A01");
    }
}

TEST_F(QuickProxyTest, EveryFileAndThePrintAreNamedForThePage) {
    test::ScriptedPrompter prompter;
    // A printing page: "打印" comes on with the exports.
    EXPECT_FALSE(Enabled(IDC_PRINT));
    AddRow(kRow);
    prompter.ExpectPrint(false);
    Click(IDC_PRINT);
    EXPECT_TRUE(prompter.AllAnswered());

    prompter.ExpectSaveFile(dir.File("out.txt"));
    Click(IDC_EXPORT_TEXT);
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_TRUE(prompter.Shown().back().file.proposedName.startsWith(QStringLiteral("大小额-")));
    EXPECT_EQ(dir.Read("out.txt"),
              test::Gbk("6222001|甲公司|104100000004|中国银行|5.00|货款|附|A01|\r\n"));

    const QString book = dir.File("batch.xlsx");
    prompter.ExpectSaveFile(book).ExpectMessage(QStringLiteral("导出excel成功"));
    Click(IDC_EXPORT_EXCEL);
    EXPECT_TRUE(prompter.AllAnswered());
    // The last shown box is the success message, so the one before it is the save dialog.
    EXPECT_TRUE(prompter.Shown()[prompter.Shown().size() - 2].file.proposedName.startsWith(
        QStringLiteral("大小额")));
    const WorkbookReadResult read = ReadActiveSheet(book);
    ASSERT_TRUE(read.Ok());
    // Row 1 holds the title and row 2 the headers (the information code in column 8), so the first
    // record is in row 3.
    EXPECT_EQ(read.sheet.Cell(1, 1).text, QStringLiteral("大小额"));
    EXPECT_EQ(read.sheet.Cell(2, 8).text, QStringLiteral("信息代码"));
    EXPECT_EQ(read.sheet.Cell(3, 1).text, "6222001");

    AddRow(kRow);
    const size_t before = prompter.Shown().size();
    // Answering Yes opens the save dialog and exports the text, so three boxes follow: the
    // question, the save dialog and the success message.
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Yes)
        .ExpectSaveFile(dir.File("leave.txt"))
        .ExpectMessage(QStringLiteral("导出文本成功"));
    page.CanLeavePage();
    EXPECT_TRUE(prompter.AllAnswered());
    ASSERT_EQ(prompter.Shown().size(), before + 3);
    EXPECT_EQ(prompter.Shown()[before].caption, QStringLiteral("代发/批量提现"));
    EXPECT_TRUE(
        prompter.Shown()[before + 1].file.proposedName.startsWith(QStringLiteral("大小额-")));
    // After the export on leaving, the list is emptied but the information code stays.
    EXPECT_EQ(page.MainList()->GetItemCount(), 0);
    EXPECT_EQ(Text(IDC_QX_INFO_CODE), "A01");
}

namespace {

// The program's main window with the agency container and the register page.
class QuickProxyInFrame : public ::testing::Test {
protected:
    // Builds the frame with the agency container and the register page; it is not shown until a
    // switch.
    void Build() {
        std::map<int, PageFactory> factories;
        factories[PAGE_OUTSIDE_PROXY_PAYMENT] = [this](QWidget* parent) {
            return new COutsideProxyPaymentDlg(directory, parent);
        };
        factories[PAGE_ACCOUNT_LIST] = [this](QWidget* parent) {
            return new CAccountListDlg(directory, parent);
        };
        frame = std::make_unique<CMainFrame>(ShellHooks{}, factories);
        ASSERT_TRUE(frame->Create());
    }
    void Switch(int code) {
        // The switch only takes effect once the posted events run.
        PostSwitchPage(code);
        test::ProcessPosted();
    }
    COutsideProxyPaymentDlg* Container() {
        return dynamic_cast<COutsideProxyPaymentDlg*>(
            frame->businessView->Page(PAGE_OUTSIDE_PROXY_PAYMENT));
    }
    // Requires the container to have been made; the tab page is null if it is not a
    // CQuickProxyPageDlg.
    CQuickProxyPageDlg* Quick() {
        return dynamic_cast<CQuickProxyPageDlg*>(
            Container()->TabPage(COutsideProxyPaymentDlg::kQuickTab));
    }
    CAccountListDlg* Registers() {
        return dynamic_cast<CAccountListDlg*>(frame->businessView->Page(PAGE_ACCOUNT_LIST));
    }
    void Click(QWidget* w) {
        ASSERT_TRUE(w->isEnabled());
        QTest::mouseClick(w, Qt::LeftButton);
    }

    // Destroyed in reverse order, so the frame and its pages go before the directory they use.
    test::TempProgramDir dir;
    test::TestBankDirectory directory;
    std::unique_ptr<CMainFrame> frame;
};

// Three book lines: the first and third at other banks under groups, the second held at the bank
// with no number.
const QString kBook = test::RegisterLine({"一组", "62220001", "张三", "否", "中国银行",
                                          "104100000004", "", "大小额"}) +
                      test::RegisterLine({"", "62220002", "李四", "是", "澄湾银行", "", "", ""}) +
                      test::RegisterLine({"二组", "95560003", "王五", "否", "交通银行",
                                          "301290000007", "营业部", "超级网银"});

} // namespace

TEST_F(QuickProxyInFrame, ABadBookLineIsToldWhenThePageComesOnScreenNotAtStartUp) {
    dir.Write("QuickAccount.txt", test::Gbk(test::RegisterLine({"", "62220001", "张三", "否",
                                                                "中国银行", "104", "", "大小额"}) +
                                            "62220002|李四|\r\n"));
    // Created before Build, so any box raised while the frame is built fails the test.
    test::ScriptedPrompter prompter; // a box nobody expects fails the test
    Build();
    test::ProcessPosted();
    ASSERT_NE(Quick(), nullptr);
    // The page exists after start-up but stays hidden and has shown no box.
    EXPECT_FALSE(Quick()->IsWindowVisible());
    EXPECT_TRUE(prompter.Shown().empty());

    // Reached by the posted switch, the container shows the page on its first tab.
    prompter.ExpectMessage(QStringLiteral("导入文件格式错误，导入失败！"));
    Switch(PAGE_OUTSIDE_PROXY_PAYMENT);
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(frame->businessView->CurrentPage(), Container());
    EXPECT_EQ(Container()->CurrentTab(), COutsideProxyPaymentDlg::kQuickTab);
    EXPECT_EQ(Container()->TabControl()->tabText(0), QStringLiteral("普通（大小额）"));
    EXPECT_TRUE(Quick()->IsWindowVisible());
    EXPECT_EQ(Quick()->Container(), Container());
    // Only the line before the bad one is known.
    EXPECT_TRUE(Quick()->RegisterKnows("62220001"));
    EXPECT_FALSE(Quick()->RegisterKnows("62220002"));
}

TEST_F(QuickProxyInFrame, TheRegisterButtonLeadsThroughThePayeeBookBackToThePageWithItsRows) {
    dir.Write("QuickAccount.txt", test::Gbk(kBook));
    Build();
    Switch(PAGE_OUTSIDE_PROXY_PAYMENT);
    CQuickProxyPageDlg* page = Quick();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsWindowVisible());
    // Types "B07" after "新增" and then cancels; the code stays in the field and the taken rows
    // below carry it.
    Click(page->GetDlgItem(IDC_ADD));
    page->GetDlgItem(IDC_QX_INFO_CODE)->setFocus();
    test::TypeInto(page->GetDlgItem(IDC_QX_INFO_CODE), "B07");
    Click(page->GetDlgItem(IDC_CANCEL));

    // Opening the register hides both the page and its container.
    Click(page->GetDlgItem(IDC_OPEN_REGISTER));
    test::ProcessPosted();
    EXPECT_FALSE(page->IsWindowVisible());
    EXPECT_FALSE(Container()->IsWindowVisible());
    CBaseDialog* shown = Registers()->CurrentRegister();
    auto* book = dynamic_cast<CQuickAccountListDlg*>(shown);
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->IsWindowVisible());
    // The book opens with check boxes, for choosing rows to take.
    EXPECT_TRUE(book->List()->HasCheckBoxes());
    ASSERT_EQ(book->List()->GetItemCount(), 3);
    // Checks the first and third payees; the second, held at the bank, is left out.
    book->List()->SetCheck(0, true);
    book->List()->SetCheck(2, true);
    // "选择" hands the checked rows back and returns to the container on the large/small-value tab.
    Click(book->GetDlgItem(res::rg::IDC_RG_SELECT));
    test::ProcessPosted();

    EXPECT_TRUE(Container()->IsWindowVisible());
    EXPECT_TRUE(page->IsWindowVisible());
    EXPECT_FALSE(Registers()->IsWindowVisible());
    EXPECT_EQ(Container()->CurrentTab(), COutsideProxyPaymentDlg::kQuickTab);
    CListCtrl* list = page->MainList();
    ASSERT_EQ(list->GetItemCount(), 2);
    // Taken rows have no amount, the default purpose "拨款" and the code typed earlier.
    EXPECT_EQ(list->GetRowTexts(0), QStringList({"1", "62220001", "张三", "104100000004",
                                                 "中国银行", "", "拨款", "", "B07"}));
    EXPECT_EQ(list->GetRowTexts(1), QStringList({"2", "95560003", "王五", "301290000007",
                                                 "交通银行", "", "拨款", "", "B07"}));
    EXPECT_TRUE(page->HasUnsavedRows());
    // The rows taken change nothing in the book.
    EXPECT_EQ(dir.Read("QuickAccount.txt"), test::Gbk(kBook));
    // The rows are the page's to edit again.
    test::ClickRow(list, 1);
    // A clicked row turns on "修改", so the taken rows can be edited again.
    EXPECT_TRUE(page->GetDlgItem(IDC_MODIFY)->isEnabled());
}
