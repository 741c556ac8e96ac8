// The real-time transfer page, driven through its controls: its checks keyed and imported, the
// record order of its files, its titles, its register and its lookups.

#include "bankdir/DialogTestUtil.h"
#include "crossbank/UrgentPageDlg.h"
#include "framework/WorkbookReader.h"
#include "registers/GetBookSearch.h"
#include "res/BankLookupTemplates.h"
#include "res/UrgentPageTemplate.h"
#include "support/BatchPageFixture.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::bp;
using namespace vlt::res;

namespace {

struct Record {
    QString account, name, bankName, bankNo, amount, purpose = "拨款", remark = "";
};

// The amount field loses the focus, as when the clerk moves on.
void LeaveField(QWidget* w) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

const Record kLi{"9555001", "李四", "中国银行北京分行", "104100000004", "12", "货款", "附"};

class UrgentPageTest : public test::BatchPageFixture<CUrgentPageDlg> {
protected:
    // Keys a record after "新增", each text exactly as given.
    void Key(const Record& r) {
        Click(IDC_ADD);
        Type(IDC_UG_ACCOUNT, r.account);
        Type(IDC_UG_NAME, r.name);
        Type(IDC_UG_BANK_NAME, r.bankName);
        Type(IDC_UG_BANK_NO, r.bankNo);
        Type(IDC_AMOUNT, r.amount);
        Type(IDC_PURPOSE, r.purpose);
        // A remark longer than the field takes by typing.
        page.Item<CEdit>(IDC_REMARK)->setText(r.remark);
    }
    void Store(const Record& r) {
        Key(r);
        Click(IDC_CONFIRM);
    }
    // The text record of a record, in the file's order: the routing number before the bank name.
    static QString Line(const Record& r) {
        return QStringList({r.account, r.name, r.bankNo, r.bankName, r.amount, r.purpose, r.remark})
                   .join('|') +
               "|\r\n";
    }
};

} // namespace

TEST_F(UrgentPageTest, ChecksInTheirOrderKeyedAndImported) {
    const QString r64(64, QChar(u'言'));
    struct Case {
        Record record;
        QString message; // empty: stored
        bool keyed = true;
    };
    const Case cases[] = {
        {{" ", "李四", "某行", "1", "1"}, "请保证收款账号不能为空"},
        {{"9555", " ", "某行", "1", "1"}, "请输入户名"},
        // The bank name comes first, as on the form.
        {{"9555", "李四", "", "", "1"}, "请输入收款行名称"},
        {{"9555", "李四", "某行", " ", "1"}, "请输入收款银行行号"},
        {{"9555", "李四", "某行", "1", ""}, "请输入转账金额"},
        // The amount field takes no second point by typing: only a file brings it.
        {{"9555", "李四", "某行", "1", "1.2.3"}, "金额格式错误", false},
        {{"9555", "李四", "某行", "1", "0"}, "转账金额不能为0"},
        {{"9555", "李四", "某行", "1", "0.00"}, "转账金额不能为0"},
        // A zero with a point is zero too: it is never stored as a payment of 0.00.
        {{"9555", "李四", "某行", "1", "0."}, "转账金额不能为0"},
        {{"9555", "李四", "某行", "1", "1", ""}, "请输入付款用途"},
        {{"9555", "李四", "某行", "1", "1", "拨款", r64 + "言"}, "请保证附言内容最多为64字符"},
        {{"9555", "李四", "某行", "1", "1", "拨款", r64}, ""},
        {{"AB-9555", "李四", "某行", "1", "1", "自定用途"}, ""},
    };
    QString lines;
    std::vector<QString> messages;
    for (const Case& c : cases) {
        SCOPED_TRACE((c.record.amount + " " + c.message).toStdString());
        lines += Line(c.record);
        messages.push_back(c.message);
        if (c.keyed) {
            Key(c.record);
            ConfirmKeyed(c.message);
        }
    }
    const QStringList keyed = Column(page.MainList(), 7);
    page.ClearPage();
    ImportLines(lines, ImportWording(messages));
    CListCtrl* list = page.MainList();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(Column(list, 7), keyed);
    EXPECT_EQ(list->GetRowTexts(1),
              QStringList({"2", "AB-9555", "李四", "1", "某行", "1.00", "自定用途", ""}));
}

TEST_F(UrgentPageTest, TheAmountStaysAsTypedUntilTheRowIsChecked) {
    Key({"9555", "李四", "某行", "1", "012"});
    LeaveField(W(IDC_AMOUNT));
    EXPECT_EQ(Text(IDC_AMOUNT), "012");
    EXPECT_TRUE(Text(IDC_AMOUNT_WORDS).contains(QStringLiteral("贰元")));
    Click(IDC_CONFIRM);
    EXPECT_EQ(page.MainList()->GetItemText(0, 5), "12.00");
    EXPECT_EQ(Text(IDC_AMOUNT), "12.00");
}

TEST_F(UrgentPageTest, FilesKeepTheRecordOrderUnderThePagesTitles) {
    Store(kLi);
    Store({" 6222002 ", "张三", " 某行 ", " 3 ", "5.5", "其他", ""});
    // "修改" holds both lists until it ends.
    page.MainList()->SelectRow(0);
    Click(IDC_MODIFY);
    EXPECT_FALSE(page.MainList()->isEnabled());
    Click(IDC_CANCEL);
    EXPECT_TRUE(page.MainList()->isEnabled());
    EXPECT_FALSE(Enabled(IDC_PRINT)); // this page never prints
    // Of the template's buttons only the page's own are offered: no "退出", no register buttons,
    // one "查询" (the routing lookup).
    for (int id : {IDC_EXIT, IDC_ADD_TO_REGISTER, IDC_OPEN_REGISTER})
        EXPECT_EQ(W(id), nullptr) << id;
    int queries = 0;
    for (auto* b : page.findChildren<QAbstractButton*>())
        queries += b->text() == QStringLiteral("查询");
    EXPECT_EQ(queries, 1);

    test::ScriptedPrompter prompter;
    prompter.ExpectSaveFile(dir.File("out.txt"));
    Click(IDC_EXPORT_TEXT);
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_TRUE(prompter.Shown()[0].file.proposedName.startsWith(QStringLiteral("实时转账-")));
    EXPECT_EQ(dir.Read("out.txt"),
              test::Gbk("9555001|李四|104100000004|中国银行北京分行|12.00|货款|附|\r\n"
                        "6222002|张三|3|某行|5.50|其他||\r\n"));

    const QString book = dir.File("out.xlsx");
    prompter.ExpectSaveFile(book).ExpectMessage(QStringLiteral("导出excel成功"));
    Click(IDC_EXPORT_EXCEL);
    ASSERT_GE(prompter.Shown().size(), 2u);
    EXPECT_TRUE(
        prompter.Shown()[1].file.proposedName.startsWith(QStringLiteral("批量转账跨行实时-")));
    const WorkbookReadResult read = ReadActiveSheet(book);
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.sheet.Cell(1, 1).text, QStringLiteral("批量转账跨行实时"));
    QStringList headers, first;
    for (int col = 1; col <= 8; ++col) {
        headers << read.sheet.Cell(2, col).text;
        first << read.sheet.Cell(3, col).text;
    }
    EXPECT_EQ(headers.mid(2, 2), QStringList({"收款行号（必输）", "收款行名称（必输）"}));
    EXPECT_EQ(first.mid(0, 7), QStringList({"9555001", "李四", "104100000004", "中国银行北京分行",
                                            "12.00", "货款", "附"}));

    // Leaving: the caption and the title of the leave question's export.
    Store(kLi);
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Yes)
        .ExpectSaveFile(dir.File("leave.txt"))
        .ExpectMessage(QStringLiteral("导出文本成功"));
    EXPECT_EQ(page.CanLeavePage(), IDYES);
    ASSERT_GE(prompter.Shown().size(), 3u);
    const test::ShownBox& question = prompter.Shown()[prompter.Shown().size() - 3];
    EXPECT_EQ(question.caption, QStringLiteral("代发/批量提现"));
    EXPECT_TRUE(prompter.Shown()[prompter.Shown().size() - 2].file.proposedName.startsWith(
        QStringLiteral("人行清算-")));
    EXPECT_EQ(dir.Read("leave.txt").count('\n'), 3);
    EXPECT_EQ(page.MainList()->GetItemCount(), 0);

    // Cancel keeps the page and tells the navigation the cross-bank transfer page stayed.
    Store(kLi);
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Cancel);
    EXPECT_EQ(page.CanLeavePage(), -1);
    test::ProcessPosted();
    EXPECT_EQ(nav.restored, std::vector<int>({101}));
    EXPECT_EQ(page.MainList()->GetItemCount(), 1);
}

TEST_F(UrgentPageTest, TheWorkbookCheckNamesTheFirstBadRow) {
    Store(kLi);
    Store(kLi);
    struct Case {
        int column;
        QString cell, message; // empty: not examined
    };
    const Case cases[] = {
        {1, " ", "请保证收款账号不能为空"},
        {2, "", "请输入户名"},
        {5, "", "请输入转账金额"},
        {5, "12元", "金额格式错误"},
        {5, "0.00", "转账金额不能为0"},
        {3, "", ""},
        {4, "", ""},
        {6, "", ""},
        {7, QString(65, QChar(u'言')), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        ExpectWorkbookCheck(1, c.column, c.cell, c.message);
    }
}

TEST_F(UrgentPageTest, ANewPayeeIsAppendedToTheRealTimeRegisterOnce) {
    const QByteArray known = test::Gbk("6222001|张三|102|某行|\r\n");
    dir.Write("UrgentAccount.txt", known);
    page.ShowWindow(false);
    page.ShowWindow(true);
    Store({"6222001", "张三", "别的行", "999", "1"}); // known: nothing appended
    Store(kLi);
    Store({kLi.account, "改名", "另一行", "888", "2"}); // the same account again
    const QByteArray withLi = known + test::Gbk("9555001|李四|104100000004|中国银行北京分行|\r\n");
    EXPECT_EQ(dir.Read("UrgentAccount.txt"), withLi);

    // An imported batch appends each new payee once too.
    ImportLines("7000|王五|301|甲行|1|拨款||\r\n7000|王五|301|甲行|2|拨款||\r\n" + Line(kLi));
    EXPECT_EQ(dir.Read("UrgentAccount.txt"), withLi + test::Gbk("7000|王五|301|甲行|\r\n"));
    // The same of an account that its check trims: the register knows it trimmed.
    ImportLines(" 7100 |孙七|302|丙行|1|拨款||\r\n"
                "7100|孙七|302|丙行|2|拨款||\r\n"
                " 7000|王五|301|甲行|3|拨款||\r\n");
    EXPECT_EQ(dir.Read("UrgentAccount.txt"),
              withLi + test::Gbk("7000|王五|301|甲行|\r\n7100|孙七|302|丙行|\r\n"));

    // A payee appended elsewhere while the page was hidden is known when it is shown again.
    page.ShowWindow(false);
    dir.Write("UrgentAccount.txt",
              dir.Read("UrgentAccount.txt") + test::Gbk("8000|赵六|5|乙行|\r\n"));
    page.ShowWindow(true);
    Store({"8000", "赵六", "乙行", "5", "1"});
    EXPECT_EQ(dir.Read("UrgentAccount.txt").count('\n'), 5);
}

TEST_F(UrgentPageTest, TheRoutingLookupSearchesTheRealTimeTable) {
    dir.CopyFixture("bankdir/EntBankCode.txt");
    const QString mode = QStringLiteral("实时");
    Key({"9555", "李四", " 中国 银行 ", "旧号", "1"});
    struct Case {
        const char* what;
        std::function<int(QDialog&)> script;
        QString bankName, bankNo; // the page's fields afterwards
    };
    const Case cases[] = {
        {"a bank chosen",
         test::RoutingLookupScript("中国 银行", IDOK, "中国银行北京分行", "104100000004", mode),
         "中国银行北京分行", "104100000004"},
        {"OK without a bank", test::RoutingLookupScript("中国银行北京分行", IDOK, "", "", mode),
         "中国银行北京分行", "104100000004"},
        {"退出",
         [](QDialog& d) {
             auto& lookup = dynamic_cast<CLHHBookSearch&>(d);
             QTest::mouseClick(lookup.Item<QPushButton>(IDC_LHH_EXIT), Qt::LeftButton);
             return d.result();
         },
         "中国银行北京分行", "104100000004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScriptedPrompter prompter;
        prompter.ExpectModal(c.script);
        Click(IDC_UG_QUERY_BANK);
        EXPECT_EQ(Text(IDC_UG_BANK_NAME), c.bankName);
        EXPECT_EQ(Text(IDC_UG_BANK_NO), c.bankNo);
    }
    EXPECT_EQ(Text(IDC_UG_ACCOUNT), "9555"); // the rest of the record stays
}

TEST_F(UrgentPageTest, ThePickerOffersCrossBankPayeesIntoTheBankFields) {
    Click(IDC_ADD);
    Type(IDC_AMOUNT, "10");
    test::ScriptedPrompter prompter;
    QString filter;
    prompter.ExpectModal([&](QDialog& d) {
        auto& picker = dynamic_cast<CGetBookSearch&>(d);
        filter = picker.ownBankFilter;
        picker.account = "9555111";
        picker.payeeName = QStringLiteral("他行乙");
        picker.bankName = QStringLiteral("别的银行");
        picker.bankNo = "102002";
        return IDOK;
    });
    Click(IDC_PICK_PAYEE);
    EXPECT_EQ(filter, QStringLiteral("否"));
    EXPECT_EQ((QStringList{Text(IDC_UG_ACCOUNT), Text(IDC_UG_NAME), Text(IDC_UG_BANK_NAME),
                           Text(IDC_UG_BANK_NO), Text(IDC_AMOUNT)}),
              QStringList({"9555111", "他行乙", "别的银行", "102002", "10"}));
}
