// The in-bank agency payment page, driven through its controls: its payee block over the in-bank
// register, the information code, its checks and exports, and how it is reached.

#include "inbank/InsideProxyPaymentDlg.h"

#include "framework/WorkbookReader.h"
#include "res/InsideProxyPaymentTemplate.h"
#include "res/ShellTemplates.h"
#include "shell/BusinessView.h"
#include "shell/MainFrame.h"
#include "shell/NavigationView.h"
#include "support/PayeeBlockTests.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QFile>
#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::bp;
using namespace vlt::res;

namespace vlt::test {

template <> struct PayeeBlockTraits<CInsideProxyPaymentDlg> {
    static constexpr int account = IDC_PP_ACCOUNT;
    static constexpr int name = IDC_PP_NAME;
    static constexpr int searchAccount = IDC_PP_SEARCH_ACCOUNT;
    static constexpr int searchName = IDC_PP_SEARCH_NAME;
    static constexpr int infoCode = IDC_PP_INFO_CODE;
    static constexpr bool addEmptiesLists = true;
    static inline const QString file = QStringLiteral("InsideAccount.txt");
    static std::vector<int> Others() { return {IDC_PP_VIRTUAL_ACCOUNT, IDC_PP_VIRTUAL_NAME}; }
    // account, virtual account, name, virtual name
    static QStringList Line(const QString& account, const QString& name) {
        return {account, "V" + account.right(3), name, name + QStringLiteral("虚")};
    }
    static QStringList LineOrder(const QStringList& line) {
        return {line[0], line[2], line[1], line[3]};
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(InsideProxyPayment, PayeeBlockTest, CInsideProxyPaymentDlg);

} // namespace vlt::test

namespace {

struct Row {
    QString account, virtualAccount, name, virtualName, amount, purpose, remark, infoCode;
};

class ProxyPageTest : public test::BatchPageFixture<CInsideProxyPaymentDlg> {
protected:
    void Key(const Row& r) {
        Type(IDC_PP_ACCOUNT, r.account);
        Type(IDC_PP_VIRTUAL_ACCOUNT, r.virtualAccount);
        Type(IDC_PP_NAME, r.name);
        Type(IDC_PP_VIRTUAL_NAME, r.virtualName);
        Type(IDC_AMOUNT, r.amount);
        Type(IDC_PURPOSE, r.purpose);
        Type(IDC_REMARK, r.remark);
        Type(IDC_PP_INFO_CODE, r.infoCode);
    }
    void AddRow(const Row& r) {
        Click(IDC_ADD);
        Key(r);
        Click(IDC_CONFIRM);
    }
};

const Row kZhang{"ABC-001", "V1", "张三", "虚一", "12", "货款", "附", "A01"};

} // namespace

TEST_F(ProxyPageTest, KeyedChecksInOrder) {
    test::ScriptedPrompter prompter;
    const struct {
        Row row;
        QString message; // empty: stored
    } cases[] = {
        {{" ", "", "张三", "", "1", "", "", "A01"}, "请保证收款账号不能为空"},
        {{"6222", "", " ", "", "1", "", "", "A01"}, "请输入户名"},
        {{"6222", "", "张三", "", "", "", "", "A01"}, "请输入转账金额"},
        {{"6222", "", "张三", "", "0.00", "", "", "A01"}, "转账金额不能为0"},
        {{"6222", "", "张三", "", "1", "", "", "  "}, "请保证信息代码内容不为空"},
        {{"6222", "", "张三", "", "1", "", "", "A|1"}, "信息代码不能包含“|”或换行符"},
        // Letters in the account, and no purpose: stored.
        {{" ABC-9 ", " v ", " 张三 ", " vn ", "1", "", "", " A01 "}, ""},
    };
    for (const auto& c : cases) {
        Click(IDC_ADD);
        Key(c.row);
        if (!c.message.isEmpty())
            prompter.ExpectMessage(c.message);
        Click(IDC_CONFIRM);
        EXPECT_TRUE(prompter.AllAnswered()) << c.message.toStdString();
        if (!c.message.isEmpty())
            Click(IDC_CANCEL);
    }
    ASSERT_EQ(page.MainList()->GetItemCount(), 1);
    // Account, name and code are trimmed; the virtual fields are stored as typed.
    EXPECT_EQ(page.MainList()->GetRowTexts(0),
              QStringList({"1", "ABC-9", " v ", "张三", " vn ", "1.00", "", "", "A01"}));
}

TEST_F(ProxyPageTest, TheTextRecordAndTheImportWording) {
    AddRow(kZhang);
    test::ScriptedPrompter prompter;
    prompter.ExpectSaveFile(dir.File("out.txt"));
    Click(IDC_EXPORT_TEXT);
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_TRUE(prompter.Shown()[0].file.proposedName.startsWith(QStringLiteral("行内代理付款-")));
    EXPECT_EQ(dir.Read("out.txt"), test::Gbk("ABC-001|V1|张三|虚一|12.00|货款|附|A01|\r\n"));

    // An 80-character name is stored whole; a line without its code is refused by number.
    const QString longName(80, QChar(u'名'));
    ImportLines("7001||" + longName + "||5|其他||B02|\r\n7002||乙||6|||  |\r\n",
                {QStringLiteral("您所导入的文件中第2条，请保证信息代码内容不为空")});
    ASSERT_EQ(page.MainList()->GetItemCount(), 2);
    EXPECT_EQ(page.MainList()->GetItemText(1, 3), longName);
    EXPECT_EQ(page.MainList()->GetItemText(1, 8), "B02");
}

TEST_F(ProxyPageTest, ARowWithoutPurposeIsStoredButStopsTheWorkbook) {
    AddRow(kZhang);
    AddRow({"6222", "", "李四", "", "3", "", "", "A01"});
    test::ScriptedPrompter prompter;
    prompter.ExpectMessage(QStringLiteral("您所导出的记录中第2条，请保证用途内容不能为空"));
    Click(IDC_EXPORT_EXCEL);
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_TRUE(page.HasUnsavedRows());

    // With a purpose the fixed template is written, titled by the page's business.
    page.MainList()->SetItemText(1, 6, QStringLiteral("拨款"));
    const QString book = dir.File("batch.xlsx");
    prompter.ExpectSaveFile(book).ExpectMessage(QStringLiteral("导出excel成功"));
    Click(IDC_EXPORT_EXCEL);
    ASSERT_GE(prompter.Shown().size(), 2u);
    EXPECT_TRUE(prompter.Shown().back().text.isEmpty() ||
                prompter.Shown()[1].file.proposedName.startsWith(QStringLiteral("行内付款")));
    const WorkbookReadResult read = ReadActiveSheet(book);
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.sheet.Cell(1, 1).text, QStringLiteral("行内付款"));
    QStringList header, first;
    for (int col = 1; col <= 8; ++col) {
        header << read.sheet.Cell(2, col).text;
        first << read.sheet.Cell(3, col).text;
    }
    EXPECT_EQ(header, QStringList({"收款账号", "虚拟账号", "收款账户名称", "虚拟账户名称", "金额",
                                   "用途", "附言", "信息代码"}));
    EXPECT_EQ(first, QStringList({"ABC-001", "V1", "张三", "虚一", "12.00", "货款", "附", "A01"}));
    EXPECT_FALSE(page.HasUnsavedRows());
}

// A text export, and the leave question's, refuses the rows that the page's own text import
// would refuse, and only those: a row without a purpose is written and read back.
TEST_F(ProxyPageTest, TheTextExportRefusesWhatItsOwnImportRefuses) {
    ImportLines("7001||乙||6|||B02|\r\n");
    ASSERT_EQ(page.MainList()->GetItemCount(), 1);
    {
        test::ScriptedPrompter prompter;
        prompter.ExpectSaveFile(dir.File("out.txt"));
        Click(IDC_EXPORT_TEXT);
        EXPECT_EQ(prompter.Shown().size(), 1u);
        EXPECT_EQ(dir.Read("out.txt"), test::Gbk("7001||乙||6.00|||B02|\r\n"));
        EXPECT_FALSE(page.HasUnsavedRows());
    }

    // A register row carries no amount, which the import refuses; it is named by its number.
    CListCtrl reg;
    for (int c = 0; c < 5; ++c)
        reg.InsertColumn(c, QString::number(c), 50);
    reg.SetCheckBoxes(true);
    reg.InsertItem(0, "1");
    reg.SetItemText(0, 1, "7002");
    reg.SetItemText(0, 3, QStringLiteral("丙"));
    reg.SetCheck(0, true);
    EXPECT_EQ(page.AcceptRegisterSelection(&reg), 0);
    ASSERT_EQ(page.MainList()->GetItemCount(), 2);
    const QString refused = QStringLiteral("您所导出的记录中第2条，请输入转账金额");
    {
        test::ScriptedPrompter prompter;
        prompter.ExpectMessage(refused);
        Click(IDC_EXPORT_TEXT);
        EXPECT_EQ(prompter.Shown().size(), 1u); // no file dialog
    }

    // Refused while the first row is being modified, the leave question keeps the page as it
    // was: the typed remark, the modification and the selection.
    test::ClickRow(page.MainList(), 0);
    Click(IDC_MODIFY);
    Type(IDC_REMARK, QStringLiteral("改"));
    const std::vector<int> fields = {IDC_PP_ACCOUNT, IDC_PP_VIRTUAL_ACCOUNT,
                                     IDC_PP_NAME,    IDC_PP_VIRTUAL_NAME,
                                     IDC_AMOUNT,     IDC_PURPOSE,
                                     IDC_REMARK,     IDC_PP_INFO_CODE};
    QStringList shown, members;
    for (int id : fields) {
        shown << Text(id);
        members << page.Value(id);
    }
    EXPECT_EQ(shown, QStringList({"7001", "", "乙", "", "6.00", "", "改", "B02"}));
    {
        test::ScriptedPrompter prompter;
        prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Yes)
            .ExpectMessage(refused);
        EXPECT_EQ(page.CanLeavePage(), -1);
        EXPECT_TRUE(prompter.AllAnswered());
    }
    QStringList after, values;
    for (int id : fields) {
        after << Text(id);
        values << page.Value(id);
    }
    EXPECT_EQ(after, shown);
    EXPECT_EQ(values, members); // the members behind the fields too
    EXPECT_TRUE(page.ModifyMode());
    EXPECT_EQ(page.MainList()->GetFirstSelectedRow(), 0);
    Click(IDC_CONFIRM);
    EXPECT_EQ(page.MainList()->GetRowTexts(0),
              QStringList({"1", "7001", "", "乙", "", "6.00", "", "改", "B02"}));

    // Without the register row the batch leaves through the text export.
    test::ClickRow(page.MainList(), 1);
    {
        test::ScriptedPrompter prompter;
        prompter.ExpectMessage(QStringLiteral("确认删除选中的信息？"), Answer::Yes);
        Click(IDC_DELETE);
    }
    test::ScriptedPrompter prompter;
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Yes)
        .ExpectSaveFile(dir.File("leave.txt"))
        .ExpectMessage(QStringLiteral("导出文本成功"));
    EXPECT_EQ(page.CanLeavePage(), IDYES);
    EXPECT_EQ(dir.Read("leave.txt"), test::Gbk("7001||乙||6.00||改|B02|\r\n"));
}

TEST_F(ProxyPageTest, PrintingNeedsRowsAndFollowsTheExports) {
    EXPECT_FALSE(Enabled(IDC_PRINT));
    AddRow(kZhang);
    EXPECT_TRUE(Enabled(IDC_PRINT));
    test::ScriptedPrompter prompter;
    prompter.ExpectPrint(false);
    Click(IDC_PRINT);
    EXPECT_TRUE(prompter.AllAnswered());
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::No);
    page.CanLeavePage();
    EXPECT_FALSE(Enabled(IDC_PRINT));
}

TEST_F(ProxyPageTest, ExitAsksOnceAndCancelKeepsThePage) {
    test::SwitchSpy spy;
    AppWindows::businessView = &spy;
    AddRow(kZhang);
    test::ScriptedPrompter prompter;
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Cancel);
    Click(IDC_EXIT);
    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].caption, QStringLiteral("代发/批量提现"));
    test::ProcessPosted();
    EXPECT_EQ(nav.restored, std::vector<int>({PAGE_INSIDE_PROXY_PAYMENT}));
    EXPECT_TRUE(page.IsWindowVisible());
    EXPECT_TRUE(spy.switched.empty());
    EXPECT_EQ(page.MainList()->GetItemCount(), 1);

    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::No);
    Click(IDC_EXIT);
    test::ProcessPosted();
    EXPECT_EQ(spy.switched, std::vector<int>({PAGE_WELCOME}));
    EXPECT_FALSE(page.IsWindowVisible());
    EXPECT_EQ(page.MainList()->GetItemCount(), 0);
    AppWindows::businessView = nullptr;
}

TEST_F(ProxyPageTest, TheRegisterButtonOpensTheInBankRegister) {
    test::RegisterRequestSpy spy;
    AppWindows::registerContainer = &spy;
    Click(IDC_OPEN_REGISTER);
    test::ProcessPosted();
    using Request = std::pair<QWidget*, int>;
    EXPECT_EQ(spy.requests, std::vector<Request>{Request(&page, REGISTER_INSIDE)});
    EXPECT_FALSE(page.IsWindowVisible());
    AppWindows::registerContainer = nullptr;
}

TEST(InsideProxyPaymentReach, PostedSwitchShowsThePageAndItsButtonStaysHidden) {
    test::TempProgramDir dir;
    std::map<int, PageFactory> factories;
    factories[PAGE_INSIDE_PROXY_PAYMENT] = [](QWidget* p) { return new CInsideProxyPaymentDlg(p); };
    CMainFrame frame(ShellHooks{}, factories);
    ASSERT_TRUE(frame.Create());
    PostSwitchPage(PAGE_INSIDE_PROXY_PAYMENT);
    test::ProcessPosted();
    CBaseDialog* page = frame.businessView->CurrentPage();
    ASSERT_NE(dynamic_cast<CInsideProxyPaymentDlg*>(page), nullptr);
    EXPECT_TRUE(page->IsWindowVisible());
    QAbstractButton* button = frame.navigationView->Button(IDC_NAV_INSIDE_PROXY_PAYMENT);
    EXPECT_TRUE(button->isHidden());
    PostPageRestored(PAGE_INSIDE_PROXY_PAYMENT);
    test::ProcessPosted();
    for (int id : CVeltraneView::ButtonIds())
        EXPECT_EQ(frame.navigationView->Button(id)->isEnabled(), id != IDC_NAV_INSIDE_PROXY_PAYMENT)
            << id;
}

TEST_F(ProxyPageTest, ARecordLongerThanARecordLineIsRefusedAtConfirm) {
    // The account, name and information-code boxes take any length by typing. Besides the
    // typed text the record line "6222||张三||1.00|货款||…|" holds 20 characters.
    const QString tooLong = QStringLiteral("内容过长（每条记录最多1023个字节、511个字符）");
    const struct {
        int field;
        int chars;
        QString message; // empty: stored
    } cases[] = {
        {IDC_PP_INFO_CODE, 492, QStringLiteral("信息代码") + tooLong},
        {IDC_PP_NAME, 600, QStringLiteral("收款账户名称") + tooLong},
        {IDC_PP_ACCOUNT, 600, QStringLiteral("收款账号") + tooLong},
        {IDC_PP_INFO_CODE, 491, QString()}, // 511 characters, 1006 bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chars);
        Click(IDC_ADD);
        Key({"6222", "", "张三", "", "1", "货款", "", "A"});
        Type(c.field, QString(c.chars, QChar(u'码')));
        ConfirmKeyed(c.message);
    }
    // Only the record that fits joined the register, and it is written as it was stored.
    EXPECT_EQ(dir.Read("InsideAccount.txt"), test::Gbk("6222||张三||\r\n"));
    test::ScriptedPrompter prompter;
    prompter.ExpectSaveFile(dir.File("out.txt"));
    Click(IDC_EXPORT_TEXT);
    EXPECT_EQ(dir.Read("out.txt"),
              test::Gbk("6222||张三||1.00|货款||" + QString(491, QChar(u'码')) + "|\r\n"));
    EXPECT_FALSE(page.HasUnsavedRows());
}

TEST_F(ProxyPageTest, ARegisterRowNoRecordLineCanHoldIsRefusedAsAnImportRefusesALine) {
    const QString tooLong = QStringLiteral("内容过长（每条记录最多1023个字节、511个字符）");
    // The register hands back its ticked rows: account, virtual account, name, virtual name.
    CListCtrl reg;
    for (int c = 0; c < 5; ++c)
        reg.InsertColumn(c, QString::number(c), 50);
    reg.SetCheckBoxes(true);
    const QStringList names = {QStringLiteral("甲"), QString(505, QChar(u'名')),
                               QStringLiteral("乙"), QStringLiteral("丙") + QChar(u'|')};
    for (int r = 0; r < names.size(); ++r) {
        reg.InsertItem(r, QString::number(r + 1));
        reg.SetItemText(r, 1, QStringLiteral("700%1").arg(r));
        reg.SetItemText(r, 3, names[r]);
        reg.SetCheck(r, true);
    }
    auto take = [&](const std::vector<QString>& messages) {
        test::ScriptedPrompter prompter;
        for (const QString& m : messages)
            prompter.ExpectMessage(m);
        EXPECT_EQ(page.AcceptRegisterSelection(&reg), 0);
        EXPECT_TRUE(prompter.AllAnswered());
    };
    // The second row's name makes a text line too long, the fourth holds a "|".
    take({QStringLiteral("您所导入的文件中第2条，收款账户名称") + tooLong,
          QStringLiteral("您所导入的文件中第4条，收款账户名称不能包含“|”或换行符")});
    EXPECT_EQ(Column(page.MainList(), 0), QStringList({"1", "2"}));
    EXPECT_EQ(Column(page.MainList(), 1), QStringList({"7000", "7002"}));
    EXPECT_EQ(dir.Read("InsideAccount.txt"), test::Gbk("7000||甲||\r\n7002||乙||\r\n"));

    // An information code of 520 characters, which the register rows keep, fits none of them.
    page.ClearPage();
    Click(IDC_ADD);
    Type(IDC_PP_INFO_CODE, QString(520, QChar(u'码')));
    Click(IDC_CANCEL);
    reg.SetCheck(1, false);
    reg.SetCheck(3, false);
    take({QStringLiteral("您所导入的文件中第1条，信息代码") + tooLong,
          QStringLiteral("您所导入的文件中第3条，信息代码") + tooLong});
    EXPECT_EQ(page.MainList()->GetItemCount(), 0);
}

// After the twentieth refused register row the clerk is asked once whether the hand-back goes
// on. No: the rows after that refusal are not taken, and the closing line says the hand-back
// stopped. Yes: further refusals are only counted, the sound rows after them are taken, and the
// closing line says how many went untold.
TEST_F(ProxyPageTest, TheRefusalsQuestionAfterTheTwentiethRegisterRowStopsOrGoesOn) {
    const QString question = QStringLiteral("导入文件中已有20行未能导入，是否继续导入其余各行？\r\n"
                                            "继续导入时，其后未能导入的行不再逐行提示。");
    // A sound row, 21 rows whose names hold a "|", and two sound rows.
    CListCtrl reg;
    for (int c = 0; c < 5; ++c)
        reg.InsertColumn(c, QString::number(c), 50);
    reg.SetCheckBoxes(true);
    QStringList names = {QStringLiteral("甲")};
    for (int i = 0; i < 21; ++i)
        names << QStringLiteral("坏%1|").arg(i);
    names << QStringLiteral("乙") << QStringLiteral("丙");
    for (int r = 0; r < names.size(); ++r) {
        reg.InsertItem(r, QString::number(r + 1));
        reg.SetItemText(r, 1, QStringLiteral("70%1").arg(r, 2, 10, QChar(u'0')));
        reg.SetItemText(r, 3, names[r]);
        reg.SetCheck(r, true);
    }
    struct Case {
        Answer answer;
        QStringList accounts; // of the rows taken
        QString closing;
    };
    const Case cases[] = {
        {Answer::No, {"7000"}, QStringLiteral("已有20行未能导入，导入终止，文件其后各行未读取")},
        {Answer::Yes,
         {"7000", "7022", "7023"},
         QStringLiteral("共有21行未能导入，其中1行未逐行提示")},
    };
    QString registerFile; // each new payee taken is added to the register once
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer == Answer::No ? "No" : "Yes");
        page.ClearPage();
        test::ScriptedPrompter prompter;
        // Rows 2 to 21 are told one by one; row 22's refusal comes after the question.
        for (int r = 2; r <= 21; ++r)
            prompter.ExpectMessage(QStringLiteral("您所导入的文件中第%1条，收款账户名称不能包含"
                                                  "“|”或换行符")
                                       .arg(r));
        prompter.ExpectMessage(question, c.answer).ExpectMessage(c.closing);
        EXPECT_EQ(page.AcceptRegisterSelection(&reg), 0);
        EXPECT_TRUE(prompter.AllAnswered());
        EXPECT_EQ(Column(page.MainList(), 1), c.accounts);
        EXPECT_EQ(Text(IDC_ROW_COUNT), QString::number(c.accounts.size()));
        for (const QString& account : c.accounts) {
            const QString line = account + "||" + names[account.mid(2).toInt()] + "||\r\n";
            if (!registerFile.contains(line))
                registerFile += line;
        }
        EXPECT_EQ(dir.Read("InsideAccount.txt"), test::Gbk(registerFile));
    }
}
