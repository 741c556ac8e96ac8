// The in-bank plus cross-bank transfer page, driven through its controls: the own-bank choice
// of its radios in keyed, imported and picked rows, the routing lookup, and its exports.

#include "bankdir/DialogTestUtil.h"
#include "crossbank/OutAndInPaymentDlg.h"
#include "framework/WorkbookReader.h"
#include "registers/GetBookSearch.h"
#include "res/OutAndInPaymentTemplate.h"
#include "support/BatchPageFixture.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::bp;
using namespace vlt::res;

namespace {

const QString kOwnBank = QStringLiteral("澄湾银行");

struct Record {
    bool own;
    QString account, name, bankName, bankNo, amount, remark;
};

class MixedPageTest : public test::BatchPageFixture<COutAndInPaymentDlg> {
protected:
    bool Checked(int id) { return page.Item<QAbstractButton>(id)->isChecked(); }
    // "本行" or "他行" as the radios show, "" for neither, "both" for both.
    QString Radios() {
        const bool own = Checked(IDC_OI_OWN_BANK), other = Checked(IDC_OI_OTHER_BANK);
        return own && other ? "both" : own ? "本行" : other ? "他行" : "";
    }
    // Keys a record after "新增"; the bank fields only for a cross-bank row, where they are open.
    void Key(const Record& r) {
        Click(IDC_ADD);
        if (!r.own)
            Click(IDC_OI_OTHER_BANK);
        Type(IDC_OI_ACCOUNT, r.account);
        Type(IDC_OI_NAME, r.name);
        if (!r.own) {
            Type(IDC_OI_BANK_NAME, r.bankName);
            Type(IDC_OI_BANK_NO, r.bankNo);
        }
        Type(IDC_AMOUNT, r.amount);
        Type(IDC_REMARK, r.remark);
    }
    static QString Line(const Record& r) {
        return QStringList({r.account, r.name, r.own ? "是" : "否", r.bankName, r.bankNo, "",
                            r.amount, "货款", r.remark})
                   .join('|') +
               "|\r\n";
    }
    // Flag, bank name and routing number of a stored row.
    QStringList Bank(int row) {
        CListCtrl* list = page.MainList();
        return {list->GetItemText(row, 3), list->GetItemText(row, 4), list->GetItemText(row, 5)};
    }
};

} // namespace

TEST_F(MixedPageTest, RecordsAreStoredOrRefusedAlikeKeyedAndImported) {
    struct Case {
        Record record;
        QStringList stored; // flag, bank name, routing number; empty: refused with the message
        QString message;
    };
    const QString r64(64, QChar(u'言'));
    const Case cases[] = {
        {{true, "6222001", "张三", "", "", "12", ""}, {"是", kOwnBank, ""}, ""},
        {{true, "12AB", "张三", "", "", "12", ""}, {}, "收款方账号请输入数字"},
        {{false, "12AB", "张三", "某银行", "1031", "12", ""}, {"否", "某银行", "1031"}, ""},
        {{false, " 9555 ", "李四", " 某银行 ", " 1031 ", "1", r64}, {"否", "某银行", "1031"}, ""},
        {{false, "9555", "李四", "", "", "1", ""}, {}, "收款行名称不能为空"},
        {{false, "9555", "李四", "某银行", " ", "1", ""}, {}, "收款行行号不能为空"},
        {{true, " ", "张三", "", "", "12", ""}, {}, "收款方账号不能为空"},
        {{false, "9555", "", "某银行", "1031", "12", ""}, {}, "收款方户名不能为空"},
        {{true, "6222", "张三", "", "", "", ""}, {}, "转账金额不能为空"},
        {{true, "6222", "张三", "", "", "1.2.3", ""}, {}, "转账金额格式错误"},
        {{true, "6222", "张三", "", "", "0.00", ""}, {}, "转账金额不能为0"},
        {{true, "6222", "张三", "", "", "1", r64 + "言"}, {}, "附言内容最多为64字符"},
    };
    for (const Case& c : cases) {
        const std::string what = (c.record.account + c.message).toStdString();
        page.ClearPage();
        page.ResetPage(true);
        {
            test::ScriptedPrompter prompter;
            if (!c.message.isEmpty())
                prompter.ExpectMessage(c.message);
            Key(c.record);
            // The amount exactly as typed (the field tidies it when it loses the focus).
            page.Item<CEdit>(IDC_AMOUNT)->setText(c.record.amount);
            if (c.record.remark.size() > 60) // longer than the field takes by typing
                page.Item<CEdit>(IDC_REMARK)->setText(c.record.remark);
            Click(IDC_CONFIRM);
            if (c.stored.isEmpty()) {
                EXPECT_EQ(page.MainList()->GetItemCount(), 0) << what;
                Click(IDC_CANCEL);
            } else {
                ASSERT_EQ(page.MainList()->GetItemCount(), 1) << what;
                EXPECT_EQ(Bank(0), c.stored) << what;
                EXPECT_EQ(page.MainList()->GetItemText(0, 1), c.record.account.trimmed());
            }
        }
        page.ClearPage();
        if (c.message.isEmpty())
            ImportLines(Line(c.record));
        else
            ImportLines(Line(c.record), {QStringLiteral("您所导入的文件中第1条，") + c.message});
        if (c.stored.isEmpty()) {
            EXPECT_EQ(page.MainList()->GetItemCount(), 0) << what;
        } else {
            ASSERT_EQ(page.MainList()->GetItemCount(), 1) << what;
            EXPECT_EQ(Bank(0), c.stored) << what;
        }
    }
}

TEST_F(MixedPageTest, ImportedLinesSetTheRadiosBeforeTheirCheck) {
    ImportLines(QStringLiteral("623|某公司|否|某银行|1031||100|货款||\r\n"
                               "623|某公司|是|某银行|1031||100|货款||\r\n"
                               "62x|某公司|是|某银行|1031||100|货款||\r\n"
                               "62x|某公司|其他|某银行|1031|支行|100|货款||\r\n"),
                {QStringLiteral("您所导入的文件中第3条，收款方账号请输入数字")});
    CListCtrl* list = page.MainList();
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetRowTexts(0), QStringList({"1", "623", "某公司", "否", "某银行", "1031", "",
                                                 "100.00", "货款", ""}));
    // An own-bank row names the bank itself; its routing number is neither checked nor changed.
    EXPECT_EQ(Bank(1), QStringList({"是", kOwnBank, "1031"}));
    // Any flag but "是" is a cross-bank row; the branch is never stored.
    EXPECT_EQ(list->GetRowTexts(2), QStringList({"3", "62x", "某公司", "否", "某银行", "1031", "",
                                                 "100.00", "货款", ""}));
    EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "300.00");

    // A purpose longer than the box takes by typing is kept whole, through "修改" too.
    const QString purpose(80, QChar(u'途'));
    ImportLines("623|某公司|否|某银行|1031||100|" + purpose + "||\r\n");
    list->SelectRow(3);
    Click(IDC_MODIFY);
    Click(IDC_CONFIRM);
    EXPECT_EQ(list->GetItemText(3, 8), purpose);

    // The own-bank row's routing number goes out and comes back with the row.
    test::ScriptedPrompter prompter;
    prompter.ExpectSaveFile(dir.File("out.txt"));
    Click(IDC_EXPORT_TEXT);
    EXPECT_TRUE(dir.Read("out.txt").contains(test::Gbk("623|某公司|是|澄湾银行|1031||100.00|")));
    page.ClearPage();
    prompter.ExpectOpenFile(dir.File("out.txt"))
        .ExpectMessage(QStringLiteral("总共导入"), Answer::Ok, true);
    Click(IDC_IMPORT_TEXT);
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(Bank(1), QStringList({"是", kOwnBank, "1031"}));
}

// The text export's check sets each row's flag as an import of its line would: the radios show
// the selected row's flag again afterwards, and a modification stores it.
TEST_F(MixedPageTest, TheTextExportsCheckLeavesTheRadiosOfTheSelectedRow) {
    ImportLines(QStringLiteral("623|某公司|否|某银行|1031||100|货款||\r\n"
                               "624|乙公司|是||||200|货款||\r\n"));
    CListCtrl* list = page.MainList();
    ASSERT_EQ(list->GetItemCount(), 2);
    list->SetItemText(1, 1, "62x"); // an own-bank account the import refuses
    list->SelectRow(0);
    ASSERT_EQ(Radios(), "他行");
    test::ScriptedPrompter prompter;
    prompter.ExpectMessage(QStringLiteral("您所导出的记录中第2条，收款方账号请输入数字"));
    Click(IDC_EXPORT_TEXT);
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_EQ(Radios(), "他行");
    Click(IDC_MODIFY);
    Click(IDC_CONFIRM);
    EXPECT_EQ(Bank(0), QStringList({"否", "某银行", "1031"}));
}

TEST_F(MixedPageTest, AnImportPutsThePurposeBoxBackToItsFirstEntry) {
    ImportLines(QStringLiteral("623|某公司|否|某银行|1031||100|货款||\r\n"));
    page.MainList()->SelectRow(0);
    EXPECT_EQ(Text(IDC_PURPOSE), QStringLiteral("货款"));
    // Nothing stored: the fields are empty and the purpose is the first entry again.
    ImportLines(QStringLiteral("|某公司|否|某银行|1031||100|其他||\r\n"),
                {QStringLiteral("您所导入的文件中第1条，收款方账号不能为空")});
    EXPECT_EQ(Text(IDC_PURPOSE), QStringLiteral("拨款"));
    EXPECT_EQ(Text(IDC_OI_NAME), "");
    EXPECT_EQ(Text(IDC_AMOUNT), "");
}

TEST_F(MixedPageTest, OneRadioIsAlwaysCheckedAndOpensOrClosesTheBankFields) {
    const int bankFields[] = {IDC_OI_BANK_NAME, IDC_OI_BANK_NO, IDC_OI_QUERY_BANK};
    EXPECT_EQ(Radios(), "本行");
    EXPECT_EQ(Text(IDC_OI_BANK_NAME), kOwnBank);
    EXPECT_FALSE(Enabled(IDC_OI_OWN_BANK));

    Click(IDC_ADD);
    EXPECT_EQ(Radios(), "本行");
    EXPECT_EQ(EnabledStates(bankFields), "000");
    Click(IDC_OI_OTHER_BANK);
    EXPECT_EQ(Radios(), "他行");
    EXPECT_EQ(EnabledStates(bankFields), "111");
    EXPECT_EQ(Text(IDC_OI_BANK_NAME), "");
    Type(IDC_OI_BANK_NAME, "某银行");
    Type(IDC_OI_BANK_NO, "1031");
    Click(IDC_OI_OTHER_BANK); // already chosen: nothing typed is lost
    EXPECT_EQ(Text(IDC_OI_BANK_NO), "1031");
    Click(IDC_OI_OWN_BANK);
    EXPECT_EQ(Radios(), "本行");
    EXPECT_EQ(Text(IDC_OI_BANK_NAME), kOwnBank);
    EXPECT_EQ(Text(IDC_OI_BANK_NO), "");
    EXPECT_EQ(EnabledStates(bankFields), "000");
    Click(IDC_CANCEL);

    Key({false, "9555", "李四", "某银行", "1031", "5", ""});
    Click(IDC_CONFIRM);
    Key({true, "6222", "张三", "", "", "6", ""});
    Click(IDC_CONFIRM);
    EXPECT_EQ(page.MainList()->GetItemText(1, 3), "是");

    // The row selection sets the radios from the row; "修改" opens the bank fields of a
    // cross-bank row only, and holds both lists until it ends.
    page.MainList()->SelectRow(0);
    EXPECT_EQ(Radios(), "他行");
    Click(IDC_MODIFY);
    EXPECT_EQ(EnabledStates(bankFields), "111");
    EXPECT_FALSE(page.MainList()->isEnabled());
    Click(IDC_CANCEL);
    EXPECT_TRUE(page.MainList()->isEnabled());
    page.MainList()->SelectRow(1);
    EXPECT_EQ(Radios(), "本行");
    Click(IDC_MODIFY);
    // "查询" comes on with the radios; only the two bank edits follow " 本行".
    EXPECT_EQ(EnabledStates(bankFields), "001");
    EXPECT_TRUE(Enabled(IDC_OI_OTHER_BANK));
    Click(IDC_OI_OTHER_BANK);
    Type(IDC_OI_BANK_NAME, "别行");
    Type(IDC_OI_BANK_NO, "2002");
    Click(IDC_CONFIRM);
    EXPECT_EQ(Bank(1), QStringList({"否", "别行", "2002"}));
    EXPECT_TRUE(page.MainList()->isEnabled());
    EXPECT_FALSE(Enabled(IDC_PRINT)); // never, whatever the page holds

    test::ScriptedPrompter prompter;
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::No);
    EXPECT_EQ(page.CanLeavePage(), IDNO);
    EXPECT_EQ(Radios(), "本行");
    EXPECT_EQ(Text(IDC_OI_BANK_NAME), kOwnBank);
}

TEST_F(MixedPageTest, ThePickerListsEveryPayeeAndItsFlagSetsTheRadios) {
    dir.Write("QuickAccount.txt",
              test::Gbk("组|6222888|本行甲|是|澄湾银行|313001|营业部|超级网银|\r\n"
                        "组|9555111|他行乙|否|别的银行|102002|支行|大小额|\r\n"
                        "组|7777333|不明丙|未知|某行|303003|||\r\n"));
    struct Case {
        int row;
        QString radiosBefore, radiosAfter, bankFields;
        QStringList stored;
    };
    const Case cases[] = {
        // An own-bank payee keeps the routing number the payee book holds.
        {0, "他行", "本行", "000", {"是", kOwnBank, "313001"}},
        {1, "本行", "他行", "111", {"否", "别的银行", "102002"}},
        {2, "本行", "本行", "000", {"是", kOwnBank, "303003"}},
        {2, "他行", "他行", "111", {"否", "某行", "303003"}},
    };
    const QString accounts[] = {"6222888", "9555111", "7777333"};
    const QString banks[] = {"澄湾银行", "别的银行", "某行"};
    const QString numbers[] = {"313001", "102002", "303003"};
    const QString flags[] = {"是", "否", "未知"};
    int stored = 0;
    for (const Case& c : cases) {
        Click(IDC_ADD);
        if (c.radiosBefore == "他行")
            Click(IDC_OI_OTHER_BANK);
        Type(IDC_AMOUNT, "10");
        test::ScriptedPrompter prompter;
        int listed = -1;
        prompter.ExpectModal([&](QDialog& d) {
            auto& picker = dynamic_cast<CGetBookSearch&>(d);
            d.show();
            listed = d.findChild<CListCtrl*>()->GetItemCount();
            picker.account = accounts[c.row];
            picker.payeeName = QStringLiteral("名");
            picker.bankName = banks[c.row];
            picker.bankNo = numbers[c.row];
            picker.ownBankFlag = flags[c.row];
            return IDOK;
        });
        Click(IDC_PICK_PAYEE);
        EXPECT_EQ(listed, 3); // every payee, whatever its flag
        EXPECT_EQ(Radios(), c.radiosAfter) << c.row;
        EXPECT_EQ(EnabledStates(std::vector<int>{IDC_OI_BANK_NAME, IDC_OI_BANK_NO}),
                  c.bankFields.left(2));
        EXPECT_EQ(Text(IDC_OI_BANK_NO), numbers[c.row]); // as picked, until the check
        EXPECT_TRUE(Text(IDC_AMOUNT).startsWith("10"));  // the rest of the record stays
        Click(IDC_CONFIRM);
        ASSERT_EQ(page.MainList()->GetItemCount(), ++stored);
        EXPECT_EQ(Bank(stored - 1), c.stored) << c.row;
    }

    // A picker left without a payee changes nothing.
    Click(IDC_ADD);
    Click(IDC_OI_OTHER_BANK);
    Type(IDC_OI_ACCOUNT, "手输");
    test::ScriptedPrompter prompter;
    prompter.ExpectModal([](QDialog&) { return IDCANCEL; });
    Click(IDC_PICK_PAYEE);
    EXPECT_EQ(Text(IDC_OI_ACCOUNT), QStringLiteral("手输"));
    EXPECT_EQ(Radios(), "他行");
}

TEST_F(MixedPageTest, TheRoutingLookupFillsTheBankOnlyWhenOneIsChosen) {
    dir.CopyFixture("bankdir/EntBankCode.txt");
    Click(IDC_ADD);
    Click(IDC_OI_OTHER_BANK);
    Type(IDC_OI_BANK_NAME, " 中国 银行 ");
    test::ScriptedPrompter prompter;
    prompter.ExpectModal(
        test::RoutingLookupScript("中国 银行", IDOK, "中国银行北京分行", "104100000004"));
    Click(IDC_OI_QUERY_BANK);
    EXPECT_EQ(Text(IDC_OI_BANK_NAME), "中国银行北京分行");
    EXPECT_EQ(Text(IDC_OI_BANK_NO), "104100000004");
    // Left without a bank, or cancelled: nothing changes.
    prompter.ExpectModal(test::RoutingLookupScript("中国银行北京分行", IDOK, "", ""))
        .ExpectModal(test::RoutingLookupScript("中国银行北京分行", IDCANCEL, "", "999"));
    for (int i = 0; i < 2; ++i) {
        Click(IDC_OI_QUERY_BANK);
        EXPECT_EQ(Text(IDC_OI_BANK_NAME), "中国银行北京分行");
        EXPECT_EQ(Text(IDC_OI_BANK_NO), "104100000004");
    }
}

TEST_F(MixedPageTest, TheBranchColumnIsEmptyInBothExports) {
    Key({false, "9555", "李四", "某银行", "1031", "5", "附"});
    Click(IDC_CONFIRM);
    Key({true, "6222", "张三", "", "", "6", ""});
    Click(IDC_CONFIRM);
    test::ScriptedPrompter prompter;
    prompter.ExpectSaveFile(dir.File("out.txt"));
    Click(IDC_EXPORT_TEXT);
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_TRUE(
        prompter.Shown()[0].file.proposedName.startsWith(QStringLiteral("批量转账行内+跨行-")));
    EXPECT_EQ(dir.Read("out.txt"), test::Gbk("9555|李四|否|某银行|1031||5.00|拨款|附|\r\n"
                                             "6222|张三|是|澄湾银行|||6.00|拨款||\r\n"));

    const QString book = dir.File("out.xlsx");
    prompter.ExpectSaveFile(book).ExpectMessage(QStringLiteral("导出excel成功"));
    Click(IDC_EXPORT_EXCEL);
    const WorkbookReadResult read = ReadActiveSheet(book);
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.sheet.Cell(1, 1).text, QStringLiteral("批量转账行内+跨行"));
    QStringList headers, first;
    for (int col = 1; col <= 9; ++col) {
        headers << read.sheet.Cell(2, col).text;
        first << read.sheet.Cell(3, col).text;
    }
    EXPECT_EQ(headers.mid(5, 2), QStringList({"开户行网点名称（非必输）", "金额（必输）"}));
    EXPECT_EQ(first,
              QStringList({"9555", "李四", "否", "某银行", "1031", "", "5.00", "拨款", "附"}));

    // The check before the workbook: the remark's length, but not the bank fields.
    page.MainList()->SetItemText(1, 4, "");
    page.MainList()->SetItemText(1, 9, QString(65, QChar(u'言')));
    prompter.ExpectMessage(QStringLiteral("您所导出的记录中第2条，请保证附言内容最多为64字符"));
    Click(IDC_EXPORT_EXCEL);
    page.MainList()->SetItemText(1, 1, " ");
    prompter.ExpectMessage(QStringLiteral("您所导出的记录中第2条，请保证收款不能为空"));
    Click(IDC_EXPORT_EXCEL);
}

TEST_F(MixedPageTest, CancelInTheLeaveQuestionKeepsThePage) {
    Key({true, "6222", "张三", "", "", "6", ""});
    Click(IDC_CONFIRM);
    test::ScriptedPrompter prompter;
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Cancel);
    EXPECT_EQ(page.CanLeavePage(), -1);
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_EQ(prompter.Shown().back().caption, QStringLiteral("代发/批量提现"));
    test::ProcessPosted();
    EXPECT_EQ(nav.restored, std::vector<int>({109}));
    EXPECT_EQ(page.MainList()->GetItemCount(), 1);
}
