// The payroll credit page, driven through its controls: its own text export with the row number
// and the identity code, its imports, the encrypted export and its register.

#include "bankdir/DialogTestUtil.h"
#include "framework/DialogTemplate.h"
#include "framework/EncryptionModule.h"
#include "inbank/PayrollCreditDlg.h"
#include "res/PayrollCreditTemplate.h"
#include "shell/Settings.h"
#include "smenvelope/EnvelopeOpener.h"
#include "support/BatchPageFixture.h"
#include "support/DiskFaults.h"
#include "support/EncryptionModules.h"
#include "support/ListCells.h"
#include "support/OpenpyxlWriter.h"
#include "support/ScriptedPrompter.h"
#include "support/UnwrittenPipe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <cmath>
#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::bp;
using namespace vlt::res;

namespace {

// One keyed row; an empty type leaves the type box as it is.
struct Row {
    QString contractNo, idType, idNo, account, name, amount, summary, remark;
};

const QString kLeave = QStringLiteral("信息尚未保存，是否导出保存?");
const QString kTextDone = QStringLiteral("导出文本成功");
const QString kSealDone = QStringLiteral("导出加密文本成功");
const QString kSealFailed = QStringLiteral("导出加密文本文件失败");
const QString kImported = QStringLiteral("总共导入");

class PayrollPageTest : public test::BatchPageFixture<CPayrollCreditDlg> {
protected:
    CComboBox* TypeBox() { return page.Item<CComboBox>(IDC_PR_ID_TYPE); }
    void Key(const Row& r) {
        Type(IDC_PR_CONTRACT_NO, r.contractNo);
        if (!r.idType.isEmpty())
            test::Choose(TypeBox(), r.idType);
        Type(IDC_PR_ID_NO, r.idNo);
        Type(IDC_PR_ACCOUNT, r.account);
        Type(IDC_PR_NAME, r.name);
        Type(IDC_AMOUNT, r.amount);
        Type(IDC_PR_SUMMARY, r.summary);
        Type(IDC_REMARK, r.remark);
    }
    void AddRow(const Row& r) {
        Click(IDC_ADD);
        Key(r);
        Click(IDC_CONFIRM);
    }
    void StoreCode() { dir.Write("standard.ini", QByteArray("Zx90ab\0", 7)); }
    void InstallKey() { test::InstallEnvelopeKey(dir); }
    // The module, the bank's key and the verification code: all an encrypted export needs.
    void ReadyToSeal(test::TestModule module) {
        test::InstallModule(dir, module);
        InstallKey();
        StoreCode();
    }
};

const Row kFirst{"8001", "身份证", "A1234567", "62100", "测试户", "1000", "工资", ""};
const Row kSecond{"8002", "港澳居民来往内地通行", "B7654321", "62200", "王五", "20.5", "奖金",
                  "年终"};
const QString kFirstLine = QStringLiteral("1|8001|01|A1234567|62100|测试户|1000.00|工资||\r\n");
const QString kSecondLine = QStringLiteral("2|8002|05|B7654321|62200|王五|20.50|奖金|年终|\r\n");

} // namespace

TEST_F(PayrollPageTest, TheRoadOfOneBatch) {
    EXPECT_EQ(test::Entries(TypeBox()).size(), 13);
    EXPECT_EQ(TypeBox()->GetWindowText(), QStringLiteral("身份证")); // preselected
    EXPECT_EQ(page.GetDlgItemText(IDC_FIELD_ACCOUNT), QStringLiteral("帐号"));
    EXPECT_FALSE(W(IDC_EXIT)->isVisibleTo(&page));
    EXPECT_FALSE(W(IDC_OPEN_REGISTER)->isVisibleTo(&page));
    EXPECT_FALSE(W(IDC_ADD_TO_REGISTER)->isVisibleTo(&page));

    AddRow(kFirst);
    CListCtrl* list = page.MainList();
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetRowTexts(0), QStringList({"1", "8001", "身份证", "A1234567", "62100",
                                                 "测试户", "1000.00", "工资", ""}));
    // The summary and the type stay for the next row; the other fields are emptied.
    Click(IDC_ADD);
    EXPECT_EQ(page.GetDlgItemText(IDC_PR_SUMMARY), QStringLiteral("工资"));
    EXPECT_EQ(page.GetDlgItemText(IDC_PR_CONTRACT_NO), QString());
    EXPECT_EQ(page.GetDlgItemText(IDC_PR_ID_NO), QString());
    Key(kSecond);
    Click(IDC_CONFIRM);
    EXPECT_EQ(Text(IDC_ROW_COUNT), "2");
    EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "1020.50");

    // Row selection puts the row's type back into the box.
    list->SelectRow(0);
    EXPECT_EQ(TypeBox()->GetWindowText(), QStringLiteral("身份证"));
    list->SelectRow(1);
    EXPECT_EQ(TypeBox()->GetWindowText(), QStringLiteral("港澳居民来往内地通行"));

    // Each new payee went into the register with its identity code.
    EXPECT_EQ(dir.Read("PayrollCreditAccount.txt"),
              test::Gbk("62100|测试户|8001|01|A1234567|\r\n62200|王五|8002|05|B7654321|\r\n"));

    // The text export: the row number first, the identity code, and its own success message.
    test::ScriptedPrompter prompter;
    prompter.ExpectSaveFile(dir.File("batch.txt")).ExpectMessage(kTextDone);
    Click(IDC_EXPORT_TEXT);
    EXPECT_EQ(dir.Read("batch.txt"), test::Gbk(kFirstLine + kSecondLine));
    EXPECT_FALSE(page.HasUnsavedRows());
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_TRUE(prompter.Shown()[0].file.proposedName.startsWith(QStringLiteral("批量代发-")));
}

// A line feed a cell brought along (a workbook cell may hold one) is left out of the text line,
// in any column, and the identity type is still written as its code.
TEST_F(PayrollPageTest, TheTextExportLeavesOutTheLineFeedsOfTheCells) {
    AddRow(kFirst);
    AddRow(kSecond);
    CListCtrl* list = page.MainList();
    list->SetItemText(1, 8, QStringLiteral("年\n终"));
    list->SetItemText(1, 5, QStringLiteral("\n王五\n"));
    test::ScriptedPrompter prompter;
    prompter.ExpectSaveFile(dir.File("batch.txt")).ExpectMessage(kTextDone);
    Click(IDC_EXPORT_TEXT);
    EXPECT_EQ(dir.Read("batch.txt"), test::Gbk(kFirstLine + kSecondLine));
    EXPECT_EQ(list->GetItemText(1, 8), QStringLiteral("年\n终")); // the list keeps its texts
}

TEST_F(PayrollPageTest, ControlStatesFollowTheActions) {
    const int tracked[] = {IDC_PR_CONTRACT_NO, IDC_PR_ID_TYPE,
                           IDC_PR_SUMMARY,     IDC_ADD,
                           IDC_CONFIRM,        IDC_MODIFY,
                           IDC_CANCEL,         IDC_DELETE,
                           IDC_IMPORT_TEXT,    IDC_EXPORT_TEXT,
                           IDC_IMPORT_EXCEL,   IDC_EXPORT_EXCEL,
                           IDC_PRINT,          IDC_PR_ENCRYPTED_EXPORT};
    auto state = [&] { return EnabledStates(tracked); };
    //                        con typ sum add ok mod can del imT exT imX exX prt seal
    const QString idle = "00010000101000";
    const QString editing = "11101010000000";
    const QString browsingRow = "00010101111111";
    const QString browsingNoRow = "00010000111111";
    EXPECT_EQ(state(), idle);
    Click(IDC_ADD);
    EXPECT_EQ(state(), editing);
    Click(IDC_CANCEL);
    EXPECT_EQ(state(), idle);
    AddRow(kFirst);
    EXPECT_EQ(state(), browsingRow);
    Click(IDC_MODIFY);
    EXPECT_EQ(state(), editing);
    Click(IDC_CANCEL);
    EXPECT_EQ(state(), browsingRow);
    page.MainList()->ClearSelection();
    EXPECT_EQ(state(), browsingNoRow);
    test::ScriptedPrompter prompter;
    prompter.ExpectMessage(QStringLiteral("确认删除选中的信息？"), Answer::Yes);
    page.MainList()->SelectRow(0);
    Click(IDC_DELETE);
    EXPECT_EQ(state(), idle);
}

TEST_F(PayrollPageTest, KeyedChecksInOrderWithTheirMessages) {
    struct Case {
        Row row;
        QString message;
    };
    const Case cases[] = {
        {{"", "", "", "62100", "测试户", "1", "工资", ""}, "请保证签约专号内容不为空"},
        {{"  ", "", "A1", "62100", "测试户", "1", "工资", ""}, "请保证签约专号内容不为空"},
        {{"8001", "", " ", "62100", "测试户", "1", "工资", ""}, "请保证证件号码内容不为空"},
        {{"8001", "", "A1", "", "测试户", "1", "工资", ""}, "请保证收款账号不能为空"},
        {{"8001", "", "A1", "62100", "", "1", "工资", ""}, "请输入户名"},
        {{"8001", "", "A1", "62100", "测试户", "", "工资", ""}, "请输入转账金额"},
        {{"8001", "", "A1", "62100", "测试户", "0.00", "工资", ""}, "转账金额不能为0"},
        {{"8001", "", "A1", "62100", "测试户", "1", "", ""}, "请选择摘要"},
        {{"8001", "", "A1", "62100", "测试户", "1", "  ", ""}, "请选择摘要"},
        {{"8001", "", "A|1", "62100", "测试户", "1", "工资", ""}, "证件号码不能包含“|”或换行符"},
    };
    for (const Case& c : cases) {
        test::ScriptedPrompter prompter;
        prompter.ExpectMessage(c.message);
        Click(IDC_ADD);
        Key(c.row);
        Click(IDC_CONFIRM);
        EXPECT_EQ(page.MainList()->GetItemCount(), 0) << c.message.toStdString();
        EXPECT_TRUE(Enabled(IDC_CONFIRM));
        Click(IDC_CANCEL);
    }
    // The account is not held to digits, and every field but the type is stored trimmed.
    AddRow({" 8001 ", "其他", " X-1 ", " 62a ", " 测试户 ", "5", " 工资 ", " 附 "});
    ASSERT_EQ(page.MainList()->GetItemCount(), 1);
    EXPECT_EQ(page.MainList()->GetRowTexts(0),
              QStringList({"1", "8001", "其他", "X-1", "62a", "测试户", "5.00", "工资", "附"}));
}

TEST_F(PayrollPageTest, TheSummaryTakesFourChineseCharactersAndLeavesWithClearing) {
    Click(IDC_ADD);
    Type(IDC_PR_SUMMARY, QStringLiteral("一二三四五"));
    EXPECT_EQ(page.GetDlgItemText(IDC_PR_SUMMARY), QStringLiteral("一二三四"));
    Type(IDC_PR_SUMMARY, "abcdefghij");
    EXPECT_EQ(page.GetDlgItemText(IDC_PR_SUMMARY), "abcdefgh");
    Click(IDC_CANCEL); // an addition cancelled: ResetPage(TRUE)
    EXPECT_EQ(page.GetDlgItemText(IDC_PR_SUMMARY), QString());

    AddRow({"8001", "外国护照", "A1", "62100", "测试户", "1", "工资", ""});
    test::ScriptedPrompter prompter;
    prompter.ExpectMessage(kLeave, Answer::No);
    EXPECT_EQ(page.CanLeavePage(), IDNO);
    EXPECT_EQ(page.GetDlgItemText(IDC_PR_SUMMARY), QString());
    EXPECT_EQ(TypeBox()->GetWindowText(), QStringLiteral("外国护照")); // the type is kept
}

TEST_F(PayrollPageTest, TextImportReadsNumberedLinesOnly) {
    AddRow(kFirst);
    const QString path = WriteImport(
        "in.txt", QStringLiteral("7|9001|13|Q1|63001|甲|12|工资||\r\n"   // imported as row 2
                                 "8|9002|99|Q2|63002|乙|13|工资||\r\n"   // unknown code
                                 "9002|02|Q3|63003|丙|14|工资||\r\n"     // no row number
                                 "9|9004|02|Q4|63004|丁|15|工资|%1|\r\n" // remark too long
                                 "10|9005| 01|Q5|63005|戊|16|工资||\r\n" // code compared exactly
                                 "11|9006|05|Q6|63006|己|17.5|奖金|末|\r\n")
                      .arg(QString(65, QChar(u'长'))));
    test::ScriptedPrompter prompter;
    prompter.ExpectOpenFile(path)
        .ExpectMessage(QStringLiteral("您所导入的文件中第2条，请选择证件类型"))
        .ExpectMessage(QStringLiteral("导入文件中第3行格式错误，导入失败！"))
        .ExpectMessage(QStringLiteral("您所导入的文件中第4条，请保证附言内容最多为64字符"))
        .ExpectMessage(QStringLiteral("您所导入的文件中第5条，请选择证件类型"))
        .ExpectMessage(kImported, Answer::Ok, true);
    Click(IDC_IMPORT_TEXT);
    CListCtrl* list = page.MainList();
    EXPECT_EQ(Column(list, 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(Column(list, 1), QStringList({"8001", "9001", "9006"}));
    EXPECT_EQ(Column(list, 2), QStringList({"身份证", "其他", "港澳居民来往内地通行"}));
    EXPECT_EQ(Text(IDC_ROW_COUNT), "3");
    EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "1029.50");
    EXPECT_TRUE(page.HasUnsavedRows());
    // The fields show the last line read; the register knows the stored payees.
    EXPECT_EQ(page.GetDlgItemText(IDC_PR_NAME), QStringLiteral("己"));
    EXPECT_TRUE(page.RegisterKnows("63001"));
    EXPECT_FALSE(page.RegisterKnows("63002"));
}

TEST_F(PayrollPageTest, ALineTheExportWritesWithinTheLimitIsStoredWhateverTheIdentityType) {
    // The text line carries the identity type as its two-digit code, not as the type's name:
    // a line of 507 characters (room left for a five-digit row number) is stored and written
    // back as it came, and one of 510, which leaves no such room, is refused.
    const QString prefix = QStringLiteral("1|8001|%1|A1234567|62100|");
    const QString suffix = QStringLiteral("|1000.00|工资||");
    for (const char* code : {"01", "06"}) {
        SCOPED_TRACE(code);
        page.ClearPage();
        const QString head = prefix.arg(QLatin1String(code));
        const QString fits = head + QString(507 - head.size() - suffix.size(), 'a') + suffix;
        ASSERT_EQ(fits.size(), 507);
        const QString tooLong = head + QString(510 - head.size() - suffix.size(), 'a') + suffix;
        ImportLines(fits + "\r\n" + tooLong + "\r\n",
                    {QStringLiteral("您所导入的文件中第2条，收款方户名内容过长（每条记录最多1023"
                                    "个字节、511个字符）")});
        ASSERT_EQ(page.MainList()->GetItemCount(), 1);
        test::ScriptedPrompter prompter;
        prompter.ExpectSaveFile(dir.File("out.txt")).ExpectMessage(kTextDone);
        Click(IDC_EXPORT_TEXT);
        EXPECT_TRUE(prompter.AllAnswered());
        EXPECT_EQ(dir.Read("out.txt"), test::Gbk(fits + "\r\n"));
    }
}

TEST_F(PayrollPageTest, AnImportWritesEachNewPayeeOnceAsTheFieldsWouldBeEncoded) {
    dir.Write("PayrollCreditAccount.txt", test::Gbk("62100|测试户|8001|01|A1234567|\r\n"));
    page.ShowWindow(false);
    page.ShowWindow(true);
    const QString path = WriteImport(
        "in.txt", QStringLiteral("1|8001|01|A1234567|62100|测试户|5|工资||\r\n" // known
                                 "2|纜亅|05|B2|62200|鄚王|20.5|工资|年终|\r\n"  // second bytes 0x7C
                                 "3|9003|01|C€3|62300|丙|1|奖金||\r\n"   // the one-byte euro sign
                                 "4|9004|01|C4|62200|另|2|工资||\r\n")); // known by now
    test::ScriptedPrompter prompter;
    prompter.ExpectOpenFile(path).ExpectMessage(kImported, Answer::Ok, true);
    Click(IDC_IMPORT_TEXT);
    ASSERT_EQ(page.MainList()->GetItemCount(), 4);
    EXPECT_EQ(page.MainList()->GetRowTexts(1),
              QStringList({"2", "纜亅", "港澳居民来往内地通行", "B2", "62200", "鄚王", "20.50",
                           "工资", "年终"}));
    EXPECT_EQ(dir.Read("PayrollCreditAccount.txt"),
              test::Gbk("62100|测试户|8001|01|A1234567|\r\n62200|鄚王|纜亅|05|B2|\r\n"
                        "62300|丙|9003|01|C€3|\r\n"));

    // A record typed after the import is checked in full.
    prompter.ExpectMessage(QStringLiteral("收款方户名含有无法保存的字符“😀”"));
    AddRow({"9005", "身份证", "D5", "62500", "张😀", "3", "工资", ""});
    EXPECT_EQ(page.MainList()->GetItemCount(), 4);
    EXPECT_FALSE(page.RegisterKnows("62500"));
}

TEST_F(PayrollPageTest, TextImportStopsAtFiftyThousandRows) {
    std::vector<QStringList> rows;
    for (int r = 0; r < 49999; ++r)
        rows.push_back({QString::number(r + 1), "HT", "身份证", "X", QString::number(700000 + r),
                        "户", "1.00", "工资", ""});
    page.MainList()->AppendRows(std::move(rows));
    const QString path = WriteImport("in.txt", "1|9001|01|Q1|63001|甲|2|工资||\r\n"
                                               "2|9002|01|Q2|63002|乙|3|工资||\r\n");
    test::ScriptedPrompter prompter;
    prompter.ExpectOpenFile(path)
        .ExpectMessage(QStringLiteral("笔数超限，最多支持50000笔录入，录入终止。"))
        .ExpectMessage(kImported, Answer::Ok, true);
    Click(IDC_IMPORT_TEXT);
    EXPECT_EQ(page.MainList()->GetItemCount(), 50000);
    EXPECT_EQ(page.MainList()->GetItemText(49999, 0), "50000");
    EXPECT_EQ(page.MainList()->GetItemText(49999, 4), "63001");
    EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "50001.00");
}

TEST_F(PayrollPageTest, WorkbookExportChecksRowsAndImportsBack) {
    AddRow(kFirst);
    AddRow(kSecond);
    // A row with a zero amount stops the export before anything is written; an empty contract
    // number is not checked again.
    CListCtrl* list = page.MainList();
    list->InsertItem(2, "3");
    const QStringList third = {"3", "", "其他", "", "62300", "赵六", "0.00", "", ""};
    for (int c = 1; c < 9; ++c)
        list->SetItemText(2, c, third[c]);
    test::ScriptedPrompter prompter;
    prompter.ExpectMessage(QStringLiteral("您所导出的记录中第3条，转账金额不能为0"));
    Click(IDC_EXPORT_EXCEL);
    list->SetItemText(2, 8, QString(65, QChar(u'长')));
    list->SetItemText(2, 6, "3");
    prompter.ExpectMessage(QStringLiteral("您所导出的记录中第3条，请保证附言内容最多为64字符"));
    Click(IDC_EXPORT_EXCEL);
    // 64 characters are allowed.
    list->SetItemText(2, 8, QString(64, QChar(u'长')));
    prompter.ExpectSaveFile(dir.File("batch.xlsx")).ExpectMessage(QStringLiteral("导出excel成功"));
    Click(IDC_EXPORT_EXCEL);
    EXPECT_FALSE(page.HasUnsavedRows());
    ASSERT_GE(prompter.Shown().size(), 2u);
    const test::ShownBox& saveBox = prompter.Shown()[prompter.Shown().size() - 2];
    ASSERT_EQ(saveBox.kind, test::ShownBox::SaveFile);
    EXPECT_TRUE(saveBox.file.proposedName.startsWith(QStringLiteral("批量代发")));

    // Read back through the page: the codes become types again, the rows are renumbered.
    ASSERT_EQ(page.CanLeavePage(), 0); // saved: cleared without a question
    prompter.ExpectOpenFile(dir.File("batch.xlsx"))
        .ExpectMessage(QStringLiteral("您所导入的文件中第3条，请保证签约专号内容不为空"))
        .ExpectMessage(kImported, Answer::Ok, true);
    Click(IDC_IMPORT_EXCEL);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetRowTexts(0), QStringList({"1", "8001", "身份证", "A1234567", "62100",
                                                 "测试户", "1000.00", "工资", ""}));
    EXPECT_EQ(list->GetItemText(1, 2), QStringLiteral("港澳居民来往内地通行"));
    EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "1020.50");
}

TEST_F(PayrollPageTest, TheProgramsOwnWorkbookComesBackToTheByte) {
    AddRow(kFirst);
    AddRow(kSecond);
    AddRow({"800300000000001", "身份证", "110101199001010011", "6222020000000001234", "钱九", "0.3",
            "工资", ""});
    test::ScriptedPrompter prompter;
    prompter.ExpectSaveFile(dir.File("before.txt")).ExpectMessage(kTextDone);
    Click(IDC_EXPORT_TEXT);
    prompter.ExpectSaveFile(dir.File("batch.xlsx")).ExpectMessage(QStringLiteral("导出excel成功"));
    Click(IDC_EXPORT_EXCEL);
    ASSERT_EQ(page.CanLeavePage(), 0);
    prompter.ExpectOpenFile(dir.File("batch.xlsx"))
        .ExpectMessage(QStringLiteral("总共导入3条信息\r\n成功导入3条信息"));
    Click(IDC_IMPORT_EXCEL);
    prompter.ExpectSaveFile(dir.File("after.txt")).ExpectMessage(kTextDone);
    Click(IDC_EXPORT_TEXT);
    EXPECT_EQ(dir.Read("after.txt"), dir.Read("before.txt"));
}

TEST_F(PayrollPageTest, NumbersTypedIntoAClerksWorkbookKeepEveryDigitOrAreRefused) {
    const QStringList header = {"序号",       "签约专号", "证件类型", "证件号码", "收款方账号",
                                "收款方户名", "金额",     "摘要",     "附言"};
    // One payee: the contract number, the identity number and the account as given.
    auto sheet = [&](const QString& contractNo, const QString& idNo, const QString& account) {
        const QString path = dir.File("payroll.xlsx");
        EXPECT_TRUE(test::WriteWithOpenpyxl(
            path, {header, {"#1", contractNo, "01", idNo, account, "测试户", "#1000", "工资"}}));
        return path;
    };
    test::ScriptedPrompter prompter;
    // Whole numbers of at most 15 digits arrive as their digits, never with ".00".
    prompter.ExpectOpenFile(sheet("#8001", "A1234567", "#622202000000001"))
        .ExpectMessage(QStringLiteral("总共导入1条信息\r\n成功导入1条信息"));
    Click(IDC_IMPORT_EXCEL);
    ASSERT_EQ(page.MainList()->GetItemCount(), 1);
    EXPECT_EQ(page.MainList()->GetRowTexts(0),
              QStringList({"1", "8001", "身份证", "A1234567", "622202000000001", "测试户",
                           "1000.00", "工资", ""}));

    // Longer numbers, which the spreadsheet has already rounded, and fractions are refused
    // with the cell named; nothing of the sheet is stored.
    struct Case {
        QString contractNo, idNo, account;
        int column;
    };
    const std::vector<Case> cases = {
        {"8001", "#110101199001010011", "62100", 4},
        {"8001", "A1234567", "#6222020000000001", 5},
        {"#8001.5", "A1234567", "62100", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        prompter.ExpectOpenFile(sheet(c.contractNo, c.idNo, c.account))
            .ExpectMessage(QStringLiteral("excel格式错误，请将第2行,第%1列单元格设置成文本格式")
                               .arg(c.column));
        Click(IDC_IMPORT_EXCEL);
        EXPECT_EQ(page.MainList()->GetItemCount(), 1);
    }
}

// A date, a truth value or an error value in the remark, the sheet's last field, or in the
// column after it, the last the import reads (it reads as many fields as the list has columns),
// is refused with its cell named, as anywhere else on the sheet: the rows keyed before stay,
// and nothing of the sheet is stored.
TEST_F(PayrollPageTest, ACellOfAnotherKindInOrAfterTheRemarkIsRefusedWithItsCell) {
    AddRow(kFirst);
    const QStringList header = {"序号",       "签约专号", "证件类型", "证件号码", "收款方账号",
                                "收款方户名", "金额",     "摘要",     "附言"};
    const QStringList sound = {"#1",   "8002",  "01",   "B7654321", "62200",
                               "王五", "#20.5", "奖金", "年终"};
    const QString path = dir.File("payroll.xlsx");
    for (const int column : {9, 10}) {
        for (const char* cell : {"#date(2026, 12, 18)", "#True", "#error('#N/A')"}) {
            SCOPED_TRACE(std::string(cell) + " in column " + std::to_string(column));
            QStringList refused = {"#2",   "8003", "01",   "C7654321", "62300",
                                   "赵六", "#30",  "奖金", "",         ""};
            refused[column - 1] = QString::fromUtf8(cell);
            ASSERT_TRUE(test::WriteWithOpenpyxl(path, {header, sound, refused}));
            test::ScriptedPrompter prompter;
            prompter.ExpectOpenFile(path).ExpectMessage(
                QStringLiteral("excel格式错误，请将第3行,第%1列单元格设置成文本格式").arg(column));
            Click(IDC_IMPORT_EXCEL);
            EXPECT_TRUE(prompter.AllAnswered());
            ASSERT_EQ(page.MainList()->GetItemCount(), 1);
            EXPECT_EQ(page.MainList()->GetRowTexts(0),
                      QStringList({"1", "8001", "身份证", "A1234567", "62100", "测试户", "1000.00",
                                   "工资", ""}));
            EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "1000.00");
        }
    }
}

TEST_F(PayrollPageTest, AWorkbooksCellsAreHeldToWhatARecordLineCanHold) {
    // The header holds what no record line can; the rows are refused each for their own cell,
    // wherever it stands among the sheet's texts, and the others are stored and registered.
    const QString path = dir.File("payroll.xlsx");
    ASSERT_TRUE(test::WriteWithOpenpyxl(
        path, {{"序号", "签约|专号", "证件类型", "证件号码", "收款方账号", "收款方户名😀", "金额",
                "摘要", "附言\n"},
               {"1", "8001", "01", "|A1", "62100", "测试户", "1", "工资", ""},
               {"2", "8002", "01", "B2", "62200", "张😀", "2", "工资", ""},
               {"3", "8003", "01", "C3", "62300", "赵六", "3", "工资", "附\n言"},
               {"4", "8004", "01", "D4", "62400", "王五", "4", "工资", "年终"},
               {"5", "8005", "01", "E5|", "62500", "周九", "5", "工资", ""},
               {"6", "8006", "01", "F6", "62600", " 李四 ", "6", "工资", "年终ก"},
               {"7", "8007", "01", "G7", "62700", "钱七", "7", "工资", "附言"},
               {"8", "8008", "01", "H8", "62800", " 孙八 ", "8", "工资", ""}}));
    test::ScriptedPrompter prompter;
    const QString line = QStringLiteral("您所导入的文件中第%1条，");
    prompter.ExpectOpenFile(path)
        .ExpectMessage(line.arg(1) + QStringLiteral("证件号码不能包含“|”或换行符"))
        .ExpectMessage(line.arg(2) + QStringLiteral("收款方户名含有无法保存的字符“😀”"))
        .ExpectMessage(line.arg(3) + QStringLiteral("附言不能包含“|”或换行符"))
        .ExpectMessage(line.arg(5) + QStringLiteral("证件号码不能包含“|”或换行符"))
        .ExpectMessage(line.arg(6) + QStringLiteral("附言含有无法保存的字符“ก”"))
        .ExpectMessage(QStringLiteral("总共导入8条信息\r\n成功导入3条信息"));
    Click(IDC_IMPORT_EXCEL);
    EXPECT_TRUE(prompter.AllAnswered());
    ASSERT_EQ(page.MainList()->GetItemCount(), 3);
    EXPECT_EQ(Column(page.MainList(), 5), QStringList({"王五", "钱七", "孙八"}));
    EXPECT_EQ(dir.Read("PayrollCreditAccount.txt"),
              test::Gbk("62400|王五|8004|01|D4|\r\n62700|钱七|8007|01|G7|\r\n"
                        "62800|孙八|8008|01|H8|\r\n"));

    // A row typed after the import is checked in full.
    prompter.ExpectMessage(QStringLiteral("收款方户名含有无法保存的字符“😀”"));
    AddRow({"8009", "身份证", "J9", "62900", "张😀", "9", "工资", ""});
    EXPECT_EQ(page.MainList()->GetItemCount(), 3);
}

TEST_F(PayrollPageTest, ARowIsHeldToItsOwnCellsBehindAHeaderOfAnyLength) {
    // Behind a header of thousands of bars, and behind one of tens of thousands of letters
    // (the sheet's texts come in part by part), the rows are held to their own cells.
    const QString letters(30000, QChar(u'a'));
    const std::vector<QStringList> headers = {
        {"序号", QString(6000, QChar(u'|')), "证件类型", "证件号码", "收款方账号", "收款方户名",
         "金额", "摘要", "附言"},
        {"序号", letters, "证件类型", letters + "1", "收款方账号", letters + "2", "金额", "摘要",
         "附言"}};
    for (size_t i = 0; i < headers.size(); ++i) {
        SCOPED_TRACE(i);
        const QString path = dir.File(QStringLiteral("payroll%1.xlsx").arg(i));
        const QString account = QStringLiteral("6220%1").arg(i);
        ASSERT_TRUE(test::WriteWithOpenpyxl(
            path, {headers[i],
                   {"1", "8001", "01", "A1", "62100", "张😀", "1", "工资", ""},
                   {"2", "8002", "01", "B2", account, "王五", "2", "工资", "年终"},
                   {"3", "8003", "01", "C|3", "62300", "赵六", "3", "工资", ""}}));
        test::ScriptedPrompter prompter;
        const QString line = QStringLiteral("您所导入的文件中第%1条，");
        prompter.ExpectOpenFile(path)
            .ExpectMessage(line.arg(1) + QStringLiteral("收款方户名含有无法保存的字符“😀”"))
            .ExpectMessage(line.arg(3) + QStringLiteral("证件号码不能包含“|”或换行符"))
            .ExpectMessage(QStringLiteral("总共导入3条信息\r\n成功导入1条信息"));
        Click(IDC_IMPORT_EXCEL);
        EXPECT_TRUE(prompter.AllAnswered());
        EXPECT_EQ(Column(page.MainList(), 5).back(), QStringLiteral("王五"));
    }
    EXPECT_EQ(dir.Read("PayrollCreditAccount.txt"),
              test::Gbk("62200|王五|8002|01|B2|\r\n62201|王五|8002|01|B2|\r\n"));
}

TEST_F(PayrollPageTest, LeaveQuestionExportsThePayrollTextAndSaysSoOnce) {
    test::ScriptedPrompter prompter;
    AddRow(kFirst);
    prompter.ExpectMessage(kLeave, Answer::Cancel);
    EXPECT_EQ(page.CanLeavePage(), -1);
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_EQ(prompter.Shown().back().caption, QStringLiteral("代发/批量提现"));
    test::ProcessPosted();
    EXPECT_EQ(nav.restored, std::vector<int>({104}));

    // Yes: one success message (an unexpected second box fails the test).
    prompter.ExpectMessage(kLeave, Answer::Yes)
        .ExpectSaveFile(dir.File("leave.txt"))
        .ExpectMessage(kTextDone);
    EXPECT_EQ(page.CanLeavePage(), IDYES);
    ASSERT_GE(prompter.Shown().size(), 3u);
    EXPECT_TRUE(prompter.Shown()[2].file.proposedName.startsWith(QStringLiteral("代付工资-")));
    EXPECT_EQ(dir.Read("leave.txt"), test::Gbk(kFirstLine));
    EXPECT_EQ(page.MainList()->GetItemCount(), 0);
    EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "0.00");
}

TEST_F(PayrollPageTest, EncryptedExportHandsOverTheRowsAndTheCode) {
    ReadyToSeal(test::TestModule::Echo);
    AddRow(kFirst);
    AddRow(kSecond);
    test::ScriptedPrompter prompter;
    prompter.ExpectSaveFile(dir.File("sealed")).ExpectMessage(kSealDone);
    Click(IDC_PR_ENCRYPTED_EXPORT);
    EXPECT_EQ(dir.Read("sealed.txt"), test::Gbk(kFirstLine + kSecondLine + "Zx90ab"));
    EXPECT_FALSE(page.HasUnsavedRows());
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_TRUE(prompter.Shown()[0].file.proposedName.startsWith(QStringLiteral("批量代发-")));
}

TEST_F(PayrollPageTest, EncryptedExportThroughTheRealModuleOpensWithThePrivateKey) {
    ReadyToSeal(test::TestModule::Real);
    AddRow(kFirst);
    AddRow(kSecond);
    test::ScriptedPrompter prompter;
    prompter.ExpectSaveFile(dir.File("sealed.txt")).ExpectMessage(kSealDone);
    Click(IDC_PR_ENCRYPTED_EXPORT);
    QString why;
    const auto opened = test::OpenEnvelope(dir.Read("sealed.txt"), test::PrivateKeyFixture(), &why);
    ASSERT_TRUE(opened) << why.toStdString();
    EXPECT_EQ(opened->plain, test::Gbk(kFirstLine + kSecondLine + "Zx90ab"));
}

TEST_F(PayrollPageTest, AFailedEncryptedExportIsReportedAndLeavesTheFileAndTheFlag) {
    const QByteArray before = "earlier batch";
    const QString moduleMissing = QStringLiteral("%1加载失败，请确认%1是否已存在")
                                      .arg(QString::fromLatin1(kEncryptionModuleFile));
    AddRow(kFirst);
    InstallKey();
    test::InstallModule(dir, test::TestModule::Echo);
    StoreCode();
    dir.Write("sealed.txt", before);
    {
        // A row without a payee name or amount, as a register selection leaves one, is refused
        // by the page's export check before a file is chosen.
        page.MainList()->InsertItem(1, "2");
        page.MainList()->SetItemText(1, 4, "62900");
        test::ScriptedPrompter prompter;
        prompter.ExpectMessage(QStringLiteral("您所导出的记录中第2条，请输入户名"));
        Click(IDC_PR_ENCRYPTED_EXPORT);
        EXPECT_TRUE(prompter.AllAnswered());
        EXPECT_EQ(dir.Read("sealed.txt"), before);
        EXPECT_TRUE(page.HasUnsavedRows());
        page.MainList()->DeleteItem(1);
    }

    struct Case {
        const char* what;
        bool module, code;
        QString message; // the export's own message before the page's
    };
    const Case cases[] = {
        {"no code", true, false,
         QStringLiteral("校验信息不存在，请在左上角“文件”-“添加校验信息”中添加。")},
        {"no module", false, true, moduleMissing},
    };
    for (const Case& c : cases) {
        QFile::remove(dir.File("standard.ini"));
        QFile::remove(dir.File(QString::fromLatin1(kEncryptionModuleFile)));
        if (c.module)
            test::InstallModule(dir, test::TestModule::Echo);
        if (c.code)
            StoreCode();
        dir.Write("sealed.txt", before);
        test::ScriptedPrompter prompter;
        prompter.ExpectSaveFile(dir.File("sealed.txt"));
        if (!c.message.isEmpty())
            prompter.ExpectMessage(c.message);
        prompter.ExpectMessage(kSealFailed);
        Click(IDC_PR_ENCRYPTED_EXPORT);
        EXPECT_EQ(dir.Read("sealed.txt"), before) << c.what;
        EXPECT_TRUE(page.HasUnsavedRows()) << c.what;
    }
    {
        // The save dialog cancelled.
        test::ScriptedPrompter prompter;
        prompter.ExpectSaveFile(std::nullopt).ExpectMessage(kSealFailed);
        Click(IDC_PR_ENCRYPTED_EXPORT);
    }
    // Without the bank's key the export refuses before a file is chosen.
    QFile::remove(dir.File(QString::fromLatin1(settings::kEnvelopeKeyFile)));
    test::ScriptedPrompter prompter;
    prompter
        .ExpectMessage(
            QStringLiteral("尚未安装银行的加密公钥，无法加密导出。\n"
                           "请将银行提供的公钥文件“SMEnvelopeKey.txt”放入程序所在的文件夹。"))
        .ExpectMessage(kSealFailed);
    Click(IDC_PR_ENCRYPTED_EXPORT);
    EXPECT_EQ(dir.Read("sealed.txt"), before);
    EXPECT_TRUE(page.HasUnsavedRows());
}

TEST_F(PayrollPageTest, BothExportsWorkUnderTheWaitCursorAndAFullDiskFailsThemLosingNothing) {
    ReadyToSeal(test::TestModule::Echo);
    AddRow(kFirst);
    AddRow(kSecond);
    {
        test::ScriptedPrompter prompter;
        prompter.ExpectSaveFile(dir.File("batch.txt")).ExpectMessage(kTextDone);
        Click(IDC_EXPORT_TEXT);
        prompter.ExpectSaveFile(dir.File("sealed.txt")).ExpectMessage(kSealDone);
        Click(IDC_PR_ENCRYPTED_EXPORT);
        ASSERT_EQ(prompter.Shown().size(), 4u);
        EXPECT_EQ(prompter.Shown()[1].cursor, Qt::WaitCursor);
        EXPECT_EQ(prompter.Shown()[3].cursor, Qt::WaitCursor);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    AddRow(kFirst);
    const QByteArray text = dir.Read("batch.txt");
    const QByteArray sealed = dir.Read("sealed.txt");
    test::ScriptedPrompter prompter;
    test::FileSizeLimit fullDisk(40);
    prompter.ExpectSaveFile(dir.File("batch.txt"))
        .ExpectMessage(QStringLiteral("导出文本文件失败"));
    Click(IDC_EXPORT_TEXT);
    prompter.ExpectSaveFile(dir.File("sealed.txt")).ExpectMessage(kSealFailed);
    Click(IDC_PR_ENCRYPTED_EXPORT);
    EXPECT_EQ(dir.Read("batch.txt"), text);
    EXPECT_EQ(dir.Read("sealed.txt"), sealed);
    EXPECT_TRUE(page.HasUnsavedRows());
    EXPECT_EQ(page.MainList()->GetItemCount(), 3);
}

TEST_F(PayrollPageTest, AnImportOfWhatIsNotAFileIsRefusedAtOnce) {
    // A device, a pipe with no writer, a folder: none is read, by either import. The device and
    // the pipe end at once where they are read (/dev/null has no bytes, the pipe is given its
    // end), so that an import that reads them fails here rather than waiting.
    const test::UnwrittenPipe pipe(dir.File("pipe.xlsx"));
    ASSERT_TRUE(pipe.Made());
    for (const int button : {IDC_IMPORT_TEXT, IDC_IMPORT_EXCEL}) {
        for (const QString& path : {QStringLiteral("/dev/null"), pipe.Path(), dir.Path()}) {
            SCOPED_TRACE(testing::Message() << button << " " << path.toStdString());
            test::ScriptedPrompter prompter;
            prompter.ExpectOpenFile(path).ExpectMessage(
                QStringLiteral("无法打开文件“%1”，导入失败。").arg(path));
            Click(button);
            EXPECT_EQ(page.MainList()->GetItemCount(), 0);
        }
    }
}

TEST_F(PayrollPageTest, RegisterIsReloadedWhenShownAndAppendedOnce) {
    dir.Write("PayrollCreditAccount.txt", test::Gbk("62100|测试户|8001|01|A1234567|\r\n"));
    page.ShowWindow(false);
    page.ShowWindow(true);
    AddRow(kFirst); // known: nothing appended
    AddRow(kSecond);
    AddRow(kSecond); // appended once
    EXPECT_EQ(dir.Read("PayrollCreditAccount.txt"),
              test::Gbk("62100|测试户|8001|01|A1234567|\r\n62200|王五|8002|05|B7654321|\r\n"));

    // A line with four separators ends the reading; the lines before it are known.
    dir.Write("PayrollCreditAccount.txt",
              test::Gbk("63001|甲|9001|01|Q1|\r\n63002|乙|9002|01|\r\n63003|丙|9003|01|Q3|\r\n"));
    test::ScriptedPrompter prompter;
    prompter.ExpectMessage(QStringLiteral("导入文件格式错误，导入失败！"));
    page.ShowWindow(false);
    page.ShowWindow(true);
    EXPECT_TRUE(page.RegisterKnows("63001"));
    EXPECT_FALSE(page.RegisterKnows("63003"));
}

TEST_F(PayrollPageTest, RegisterSelectionTakesAccountAndNameWithTheBoxsType) {
    AddRow({"8001", "本国护照", "P1", "62100", "测试户", "1", "工资", ""});
    CListCtrl reg;
    for (int c = 0; c < 3; ++c)
        reg.InsertColumn(c, QString::number(c), 50);
    reg.SetCheckBoxes(true);
    for (int r = 0; r < 2; ++r) {
        reg.InsertItem(r, QString::number(r + 1));
        reg.SetItemText(r, 1, QStringLiteral("700%1").arg(r));
        reg.SetItemText(r, 2, QStringLiteral("名%1").arg(r));
        reg.SetCheck(r, true);
    }
    EXPECT_EQ(page.AcceptRegisterSelection(&reg), 0);
    EXPECT_EQ(page.MainList()->GetRowTexts(2),
              QStringList({"3", "", "本国护照", "", "7001", "名1", "", "", ""}));
    EXPECT_TRUE(Enabled(IDC_PR_ENCRYPTED_EXPORT));
    EXPECT_EQ(Text(IDC_ROW_COUNT), "3");
}

// The page built in the program's font, as the clerk sees it.
class PayrollPageInTheProgramsFont : public test::ProgramFontScope, public PayrollPageTest {
protected:
    void SetUp() override {
        if (!Installed())
            GTEST_SKIP() << "the program's font is not installed";
        PayrollPageTest::SetUp();
    }
};

TEST_F(PayrollPageInTheProgramsFont, AnEighteenCharacterIdentityNumberIsShownWhole) {
    for (const char* idNo : {"110105194912310021", "11010519491231002X"}) {
        AddRow({"8001", "身份证", idNo, "6222020011110001", "测试户", "1", "工资", ""});
        const int row = page.MainList()->GetItemCount() - 1;
        ASSERT_EQ(page.MainList()->GetItemText(row, 3), idNo);
        test::ExpectCellShownWhole(page.MainList(), row, 3);
        test::ExpectCellShownWhole(page.MainList(), row, 4);
    }
}

// Each column at its described width (pixels of the dialog font, whose characters are as wide as
// its base unit) shows the widest run of digits that width holds there, in a font where the scale
// to this font has a fraction: a scaled width rounded down would cut a digit's fraction.
TEST_F(PayrollPageInTheProgramsFont, EachColumnShowsTheDigitsItsDescribedWidthHolds) {
    const std::vector<ColumnSpec>& columns = CPayrollCreditDlg::PageSpec().list.columns;
    const int base = BaseUnitsForPointSize(PayrollCreditTemplate().pointSize).x;
    CListCtrl* list = page.MainList();
    ASSERT_EQ(list->GetColumnCount(), static_cast<int>(columns.size()));
    const qreal digit =
        QFontMetricsF(list->font()).horizontalAdvance(QStringLiteral("0123456789")) / 10;
    QStringList widest;
    bool fraction = false;
    for (const ColumnSpec& col : columns) {
        widest.append(QStringLiteral("12345678901234567890123456789").left(col.width / base));
        const qreal scaled = col.width * digit / base;
        fraction = fraction || (col.width % base == 0 && scaled != std::floor(scaled));
    }
    ASSERT_TRUE(fraction) << "no column whose scaled width has a fraction";
    list->AppendRows({widest});
    for (int c = 0; c < list->GetColumnCount(); ++c)
        test::ExpectCellShownWhole(list, 0, c);
}

TEST_F(PayrollPageTest, PrintsOnA4UprightWithEveryRowWhole) {
    // Long headers, 16-digit accounts and identity numbers, remarks of 30 characters: the
    // headers fit the paper, the longer texts wrap, and 80 rows run over several pages.
    QString lines;
    for (int i = 1; i <= 80; ++i) {
        const QString n = QString::number(i);
        lines +=
            n + "|80" + n.rightJustified(4, '0') + "|01|11010519491231" + n.rightJustified(4, '0') +
            "|62220200111" + n.rightJustified(5, '0') +
            QStringLiteral("|澄湾建工第%1工程队|").arg(i) + n +
            QStringLiteral("000.00|工资|二〇二六年十二月份工资及年终奖金发放，请于月底前入账|\r\n");
    }
    ImportLines(lines);
    ASSERT_EQ(page.MainList()->GetItemCount(), 80);
    ExpectPrintedWholeOnA4Upright(page.MainList());
    EXPECT_GT(test::PdfPageCount(dir.File("printed.pdf")), 1);
}

TEST_F(PayrollPageTest, SearchesTheAccountNameAndAmountColumns) {
    AddRow(kFirst);
    AddRow(kSecond);
    struct Case {
        int field;
        QString text;
        QStringList contracts;
    };
    const Case cases[] = {
        {IDC_FIELD_ACCOUNT, "62200", {"8002"}},
        {IDC_FIELD_NAME, QStringLiteral("测试户"), {"8001"}},
        {IDC_FIELD_AMOUNT, "1000", {"8001"}},
        {IDC_FIELD_ACCOUNT, "8001", {}},
    };
    for (const Case& c : cases) {
        Click(c.field);
        Type(c.field == IDC_FIELD_AMOUNT ? IDC_SEARCH_FROM : IDC_SEARCH_TEXT, c.text);
        Click(IDC_FIND);
        EXPECT_EQ(Column(page.SearchList(), 1), c.contracts) << c.text.toStdString();
        if (c.contracts.isEmpty()) {
            // Printing an empty result list still asks for the printer.
            test::ScriptedPrompter prompter;
            prompter.ExpectPrint(false);
            Click(IDC_PRINT);
        }
        Click(IDC_SHOW_ALL);
    }
}

TEST_F(PayrollPageTest, AddingToARegisterThatCannotBeWrittenSaysWhatWasNotSaved) {
    // The page keeps the frame's "添加到名册" off the screen; its button is worked directly.
    auto* add = page.Item<QAbstractButton>(IDC_ADD_TO_REGISTER);
    ASSERT_NE(add, nullptr);
    Click(IDC_ADD);
    Key(kFirst);
    test::ScriptedPrompter prompter;
    prompter.ExpectMessage(QStringLiteral("添加账户名册成功"));
    add->click();
    EXPECT_EQ(dir.Read("PayrollCreditAccount.txt"),
              test::Gbk("62100|测试户|8001|01|A1234567|\r\n"));

    prompter.ExpectMessage(QStringLiteral("该账号信息已经存在"));
    add->click();

    QFile::remove(dir.File("PayrollCreditAccount.txt"));
    ASSERT_TRUE(QDir(dir.Path()).mkdir(QStringLiteral("PayrollCreditAccount.txt")));
    prompter.ExpectMessage(
        QStringLiteral("账号“62100”未能添加到名册：名册文件“PayrollCreditAccount.txt”无法读取。"));
    add->click();
    ASSERT_EQ(prompter.Shown().size(), 3u);
    EXPECT_EQ(prompter.Shown()[2].owner, &page);
    EXPECT_TRUE(prompter.AllAnswered());
}

TEST_F(PayrollPageTest, TheWordsOfTheLongestAmountAreNotCut) {
    ExpectLongestAmountWordsFit();
}
