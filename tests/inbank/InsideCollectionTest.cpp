// The in-bank collection page, driven through its controls: its record order, its register
// line without virtual fields, its checks before a workbook export and its headers-only
// workbook.

#include "framework/WorkbookReader.h"
#include "inbank/InsideCollectionDlg.h"
#include "res/InsideCollectionTemplate.h"
#include "support/BatchPageFixture.h"
#include "support/OpenpyxlWriter.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::bp;
using namespace vlt::res;

namespace {

// One collection record as AddRow keys it, in the order of the page's fields. The page has no
// virtual account or virtual name fields, so the record has five texts where the transfer page's
// has seven.
struct Row {
    QString account, name, amount, purpose, remark;
};

// Drives CInsideCollectionDlg through the shared batch-page fixture. The fixture supplies Click,
// Type, Text, Column, ImportLines and the scratch folder dir in which the page finds its register
// and the tests write their files.
class CollectionPageTest : public test::BatchPageFixture<CInsideCollectionDlg> {
protected:
    // "新增" opens the fields, all five are typed (empty texts included), and "确定" stores the
    // record. A refusal shows up only as a message, so any caller that expects one scripts it on a
    // ScriptedPrompter first.
    void AddRow(const Row& r) {
        Click(IDC_ADD);
        Type(IDC_IC_ACCOUNT, r.account);
        Type(IDC_IC_NAME, r.name);
        Type(IDC_AMOUNT, r.amount);
        Type(IDC_PURPOSE, r.purpose);
        Type(IDC_REMARK, r.remark);
        Click(IDC_CONFIRM);
    }
};

} // namespace

// The list keeps the remark in column 3 and the amount in column 4. The text export writes them in
// that same order, account|name|remark|amount|purpose|, in GBK with CRLF.
TEST_F(CollectionPageTest, TheRemarkComesBeforeTheAmountInTheTextRecord) {
    AddRow({"6222001", "张三", "12", "货款", "房租"});
    // The first column is the running number. The keyed amount "12" is stored with two decimals.
    EXPECT_EQ(page.MainList()->GetRowTexts(0),
              QStringList({"1", "6222001", "张三", "房租", "12.00", "货款"}));
    EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "12.00");
    // The save dialog is answered with out.txt. The name the dialog proposes must start with the
    // page's own prefix and a hyphen.
    test::ScriptedPrompter prompter;
    prompter.ExpectSaveFile(dir.File("out.txt"));
    Click(IDC_EXPORT_TEXT);
    EXPECT_EQ(dir.Read("out.txt"), test::Gbk("6222001|张三|房租|12.00|货款|\r\n"));
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_TRUE(prompter.Shown()[0].file.proposedName.startsWith(QStringLiteral("行内收款-")));
    // A text export that succeeds marks the whole batch saved.
    EXPECT_FALSE(page.HasUnsavedRows());

    // The same values in the transfer page's order put the amount into the remark.
    ImportLines("6222002|李四|水费|5|拨款|\r\n6222003|王五|5|拨款|水费|\r\n",
                {QStringLiteral("您所导入的文件中第2条，金额格式错误")});
    // The first line is taken as remark 水费 with amount 5. In the second line "5" falls in the
    // remark slot and 拨款 in the amount slot, so it is refused as record 2 and only 6222002 joins
    // the list.
    EXPECT_EQ(Column(page.MainList(), 1), QStringList({"6222001", "6222002"}));
    EXPECT_EQ(page.MainList()->GetRowTexts(1),
              QStringList({"2", "6222002", "李四", "水费", "5.00", "拨款"}));
    // 12.00 + 5.00 = 17.00; the refused line adds nothing to the total.
    EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "17.00");
}

TEST_F(CollectionPageTest, PayersJoinTheInBankRegisterWithoutVirtualFields) {
    // The register is seeded with a line that carries virtual fields. Hiding and showing the page
    // makes it read the register again.
    dir.Write("InsideAccount.txt", test::Gbk("6222005|V5|王五|虚名|\r\n"));
    page.ShowWindow(false);
    page.ShowWindow(true);
    AddRow({"6222005", "王五", "1", "货款", ""}); // held with virtual fields: nothing appended
    AddRow({"6222001", "张三", "2", "货款", ""});
    AddRow({"6222001", "张三", "3", "货款", ""}); // once
    // The imported payee that is new is appended to the register. The one already appended by the
    // keyed rows is not appended again.
    ImportLines("6222009|钱七||4|货款|\r\n6222001|张三||5|货款|\r\n");
    // Every appended line leaves both virtual fields empty, as account||name||. The lines follow
    // the order in which the payees first appeared.
    EXPECT_EQ(dir.Read("InsideAccount.txt"),
              test::Gbk("6222005|V5|王五|虚名|\r\n6222001||张三||\r\n6222009||钱七||\r\n"));

    // A register's ticked rows bring their account and name, not the virtual fields.
    CListCtrl reg;
    // A five-column checkable list, shaped as the register dialog's list, that hands over one
    // ticked row.
    for (int c = 0; c < 5; ++c)
        reg.InsertColumn(c, QString::number(c), 50);
    reg.SetCheckBoxes(true);
    reg.InsertItem(0, "1");
    for (int c = 1; c < 5; ++c)
        reg.SetItemText(0, c, QStringLiteral("格%1").arg(c));
    // Column 1 is overwritten with the account, so the row reads 1, 6222777, 格2, 格3, 格4.
    reg.SetItemText(0, 1, "6222777");
    reg.SetCheck(0, true);
    // The call returns 0 when it has taken the selection. Three keyed rows and two imported rows
    // stand before it, so the new row is index 5 and is numbered "6".
    EXPECT_EQ(page.AcceptRegisterSelection(&reg), 0);
    // The name comes from register column 3 (格3); 格2 and 格4 are dropped. The remark and amount
    // stay empty, and the purpose arrives as 拨款.
    EXPECT_EQ(page.MainList()->GetRowTexts(5),
              QStringList({"6", "6222777", QStringLiteral("格3"), "", "", QStringLiteral("拨款")}));
}

TEST_F(CollectionPageTest, TheWorkbookExportChecksAmountsButNotThePurpose) {
    AddRow({"6222001", "张三", "12", "货款", ""});
    AddRow({"6222002", "李四", "5", "拨款", ""});
    CListCtrl* list = page.MainList();
    // Both changes are written straight into the list, past the keyed checks: record 1 loses its
    // purpose and record 2's amount becomes zero.
    list->SetItemText(0, 5, "");
    list->SetItemText(1, 4, "0.00");
    test::ScriptedPrompter prompter;
    // Only the zero amount of record 2 is reported; the empty purpose of record 1 passes. The
    // message comes before any save dialog.
    prompter.ExpectMessage(QStringLiteral("您所导出的记录中第2条，转账金额不能为0"));
    Click(IDC_EXPORT_EXCEL);
    // The refused export writes no file and leaves the batch unsaved.
    EXPECT_FALSE(QFile::exists(dir.File("batch.xlsx")));
    EXPECT_TRUE(page.HasUnsavedRows());

    // With the amount restored the export goes through, even though record 1's purpose is still
    // empty.
    list->SetItemText(1, 4, "5.00");
    prompter.ExpectSaveFile(dir.File("batch.xlsx")).ExpectMessage(QStringLiteral("导出excel成功"));
    Click(IDC_EXPORT_EXCEL);
    EXPECT_FALSE(page.HasUnsavedRows());
}

TEST_F(CollectionPageTest, TheWorkbookHoldsTheHeadersInRowOneAndReadsBack) {
    AddRow({"6222001", "张三", "12", "货款", "房租"});
    AddRow({"6222002", "李四", "100.5", "其他", ""});
    const QString book = dir.File("batch.xlsx");
    test::ScriptedPrompter prompter;
    prompter.ExpectSaveFile(book).ExpectMessage(QStringLiteral("导出excel成功"));
    Click(IDC_EXPORT_EXCEL);
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_TRUE(prompter.Shown()[0].file.proposedName.startsWith(QStringLiteral("行内收款")));
    // The workbook has no title row: row 1 holds the headers, so the second record is in sheet row
    // 3. Cells are addressed from 1.
    const WorkbookReadResult read = ReadActiveSheet(book);
    ASSERT_TRUE(read.Ok());
    QStringList header, second;
    for (int col = 1; col <= 5; ++col) {
        header << read.sheet.Cell(1, col).text;
        second << read.sheet.Cell(3, col).text;
    }
    // The headers follow the list's order, with the remark third.
    EXPECT_EQ(header, QStringList({"付款账号（必输项）", "付款户名（必输项）", "附言（非必输项）",
                                   "交易金额（必输项）", "付款用途（必输项）"}));
    // The keyed "100.5" is exported as 100.50, and the empty remark as an empty cell.
    EXPECT_EQ(second, QStringList({"6222002", "李四", "", "100.50", "其他"}));

    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::No, false);
    // "修改" and "确定" with the row unchanged: the batch is unsaved again.
    page.MainList()->SelectRow(0);
    Click(IDC_MODIFY);
    Click(IDC_CONFIRM);
    // Answering No returns IDNO and clears the page, so the import below starts from an empty list
    // and yields exactly the two exported records.
    EXPECT_EQ(page.CanLeavePage(), IDNO);
    prompter.ExpectOpenFile(book).ExpectMessage(QStringLiteral("总共导入"), Answer::Ok, true);
    Click(IDC_IMPORT_EXCEL);
    ASSERT_EQ(page.MainList()->GetItemCount(), 2);
    EXPECT_EQ(page.MainList()->GetRowTexts(0),
              QStringList({"1", "6222001", "张三", "房租", "12.00", "货款"}));
    // 12.00 + 100.50 = 112.50.
    EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "112.50");
}

TEST_F(CollectionPageTest, AWorkbookRecordLongerThanARecordLineIsRefusedByNumber) {
    const QString book = dir.File("in.xlsx");
    // The first record's name is 600 copies of one character, beyond the 511-character limit that
    // the message states.
    ASSERT_TRUE(test::WriteWithOpenpyxl(
        book, {{"付款账号（必输项）", "付款户名（必输项）", "附言（非必输项）",
                "交易金额（必输项）", "付款用途（必输项）"},
               {"6222001", QString(600, QChar(u'名')), "", "1", "货款"},
               {"6222002", "李四", "", "2", "货款"}}));
    test::ScriptedPrompter prompter;
    // The refusal names record 1 and the field. The summary then counts 2 read and 1 stored.
    prompter.ExpectOpenFile(book)
        .ExpectMessage(QStringLiteral("您所导入的文件中第1条，付款户名内容过长（每条记录最多1023"
                                      "个字节、511个字符）"))
        .ExpectMessage(QStringLiteral("总共导入2条信息\r\n成功导入1条信息"));
    Click(IDC_IMPORT_EXCEL);
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_EQ(Column(page.MainList(), 1), QStringList({"6222002"}));
    // Nothing of the refused record is kept, and no register line is lost without a word.
    EXPECT_EQ(dir.Read("InsideAccount.txt"), test::Gbk("6222002||李四||\r\n"));
    prompter.ExpectSaveFile(dir.File("out.txt"));
    Click(IDC_EXPORT_TEXT);
    // The export holds only the stored record, with its amount "2" written as 2.00.
    EXPECT_EQ(dir.Read("out.txt"), test::Gbk("6222002|李四||2.00|货款|\r\n"));
}

TEST_F(CollectionPageTest, TheRemarkTakesTwentyTypedAndSixtyFourImportedCharacters) {
    Click(IDC_ADD);
    // Typing 21 characters leaves 20 in the field, the keyed limit.
    Type(IDC_REMARK, QString(21, QChar(u'附')));
    EXPECT_EQ(page.GetDlgItemText(IDC_REMARK).size(), 20);
    Click(IDC_CANCEL);
    const QString r64(64, QChar(u'长'));
    // Imports allow 64 characters. The second line's remark has 65, so record 2 is refused and
    // column 3 holds only the first remark.
    ImportLines("6222001|张三|" + r64 + "|1|货款|\r\n6222002|李四|" + r64 + "长|2|货款|\r\n",
                {QStringLiteral("您所导入的文件中第2条，请保证附言内容最多为64字符")});
    EXPECT_EQ(Column(page.MainList(), 3), QStringList({r64}));
}

TEST_F(CollectionPageTest, KeyedChecksUseTheTransferPagesWords) {
    struct Case {
        Row row;
        QString message;
    };
    const Case cases[] = {
        {{"", "张三", "1", "货款", ""}, "请保证收款账号不能为空"},
        {{"62 01", "张三", "1", "货款", ""}, "收款账号请输入数字"},
        {{"6222", "", "1", "货款", ""}, "请输入户名"},
        {{"6222", "张三", "", "货款", ""}, "请输入转账金额"},
        {{"6222", "张三", "0", "货款", ""}, "转账金额不能为0"},
        {{"6222", "张三", "1", "", ""}, "请输入付款用途"},
    };
    // In each case the message is expected and no row is stored. Cancel ends the editing so that
    // the next case starts from "新增".
    for (const Case& c : cases) {
        test::ScriptedPrompter prompter;
        prompter.ExpectMessage(c.message);
        AddRow(c.row);
        EXPECT_EQ(page.MainList()->GetItemCount(), 0) << c.message.toStdString();
        Click(IDC_CANCEL);
    }
}

TEST_F(CollectionPageTest, LeavingWithNoKeepsTheSearchText) {
    AddRow({"6222001", "张三", "12", "货款", ""});
    // Finding the stored account switches the page to its search view.
    Type(IDC_SEARCH_TEXT, "6222001");
    Click(IDC_FIND);
    test::ScriptedPrompter prompter;
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::No);
    // No empties both lists and resets both counters, yet the search text stays as typed.
    EXPECT_EQ(page.CanLeavePage(), IDNO);
    ASSERT_FALSE(prompter.Shown().empty());
    // The caption is this page's own.
    EXPECT_EQ(prompter.Shown().back().caption, QStringLiteral("代发/批量提现"));
    EXPECT_EQ(page.MainList()->GetItemCount(), 0);
    EXPECT_EQ(page.SearchList()->GetItemCount(), 0);
    EXPECT_EQ(Text(IDC_ROW_COUNT), "0");
    EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "0.00");
    EXPECT_EQ(Text(IDC_SEARCH_TEXT), "6222001");

    AddRow({"6222001", "张三", "12", "货款", ""});
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Cancel);
    // Cancel returns -1 and keeps the row. ProcessPosted runs the queued work, after which the
    // fixture's navigation records one restore, 102.
    EXPECT_EQ(page.CanLeavePage(), -1);
    test::ProcessPosted();
    EXPECT_EQ(nav.restored, std::vector<int>({102}));
}

TEST_F(CollectionPageTest, OffersNeitherPrintingNorTheTemplatesHiddenButtons) {
    // W returns null for these four buttons, so the page does not create them.
    for (int id : {IDC_EXIT, IDC_ADD_TO_REGISTER, IDC_OPEN_REGISTER, IDC_PICK_PAYEE})
        EXPECT_EQ(W(id), nullptr) << id;
    // The account radio is captioned 帐号.
    EXPECT_EQ(page.Item<QAbstractButton>(IDC_FIELD_ACCOUNT)->text(), QStringLiteral("帐号"));
    AddRow({"6222001", "张三", "12", "货款", ""});
    // Printing stays off even with a stored row, while the workbook export is on.
    EXPECT_FALSE(Enabled(IDC_PRINT));
    EXPECT_TRUE(Enabled(IDC_EXPORT_EXCEL));
}
