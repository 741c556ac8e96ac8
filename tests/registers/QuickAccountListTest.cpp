// The payee book "QuickAccount.txt", driven through its controls: the held-at-the-bank and route
// choices, its checks, its column rules, loading, the routing lookup and its workbooks.

#include "registers/QuickAccountListDlg.h"

#include "bankdir/LhhBookSearch.h"
#include "framework/WorkbookReader.h"
#include "framework/WorkbookWriter.h"
#include "registers/RegisterTestUtil.h"

using namespace vlt;
using namespace vlt::res;
using namespace vlt::res::rg;

namespace {

// Builds the text of one register line from its fields. Every expected file below is a
// concatenation of such lines, compared with h.File() as a whole.
const auto Line = test::RegisterLine;

// Each test gets a fresh prompter and a fresh harness. The harness's factory builds the payee
// dialog and leaves its BankDirectory argument unused. Any message, modal or file dialog that a
// click raises is queued on the prompter before that click.
class PayeeBook : public ::testing::Test {
protected:
    // Reads the four radios as one string: own bank yes, own bank no, then the two route radios.
    // For example, "0110" is another bank on the route written to the file as 大小额, and "0101" is
    // the one written as 超级网银.
    QString Radios() const {
        QString s;
        for (int id :
             {IDC_QA_OWN_BANK_YES, IDC_QA_OWN_BANK_NO, IDC_QA_ROUTE_HVPS, IDC_QA_ROUTE_SUPER})
            s += h.Checked(id) ? '1' : '0';
        return s;
    }
    // "新增", the account and the name typed, " 否" and the bank.
    void KeyOtherBank(const QString& account, const QString& name, const QString& bankName,
                      const QString& bankNo) {
        // Stops before confirming, so the caller can still pick a route or press other controls.
        // The group is never typed, so it keeps whatever the new row starts with.
        h.Click(IDC_RG_ADD);
        h.Type(IDC_QA_ACCOUNT, account);
        h.Type(IDC_QA_NAME, name);
        h.Click(IDC_QA_OWN_BANK_NO);
        h.Type(IDC_QA_BANK_NAME, bankName);
        h.Type(IDC_QA_BANK_NO, bankNo);
    }

    test::ScriptedPrompter prompter;
    test::RegisterHarness h{[](QWidget* p, BankDirectory&) { return new CQuickAccountListDlg(p); }};
};

// These controls serve only a payee at another bank. In this order, States() reads them as
// "000000" while the payee is held at the bank and as "111111" once 否 is chosen.
const std::initializer_list<int> kBankBlock = {IDC_QA_BANK_NAME,   IDC_QA_BANK_NO,
                                               IDC_QA_BRANCH_NAME, IDC_QA_ROUTE_HVPS,
                                               IDC_QA_ROUTE_SUPER, IDC_RG_QUERY};

} // namespace

TEST_F(PayeeBook, ANewPayeeIsHeldAtTheBankUntilToldOtherwise) {
    h.Show();
    // A fresh page shows no check boxes and hides the select button. Of the three buttons checked
    // next, add, exit and import are all enabled.
    EXPECT_FALSE(h.List()->HasCheckBoxes());
    EXPECT_FALSE(h.W(IDC_RG_SELECT)->isVisibleTo(h.reg));
    EXPECT_EQ(h.States({IDC_RG_ADD, IDC_RG_EXIT, IDC_RG_IMPORT_EXCEL}), "111");

    h.Click(IDC_RG_ADD);
    // A new row starts on own bank yes with no route selected, the default bank name filled in and
    // the bank controls disabled.
    EXPECT_EQ(Radios(), "1000");
    EXPECT_EQ(h.Text(IDC_QA_BANK_NAME), "澄湾银行");
    EXPECT_EQ(h.States({IDC_RG_CONFIRM, IDC_RG_CANCEL, IDC_QA_GROUP, IDC_QA_ACCOUNT, IDC_QA_NAME,
                        IDC_QA_OWN_BANK_YES, IDC_QA_OWN_BANK_NO}),
              "1111111");
    EXPECT_EQ(h.States(kBankBlock), "000000");
    // The trailing blank is trimmed, so both the row and the file hold the account without it.
    h.Type(IDC_QA_ACCOUNT, "6222020011110001 ");
    h.Type(IDC_QA_NAME, "李東");
    h.Click(IDC_RG_CONFIRM);
    // The list row puts its number before the file's eight fields. The own-bank row keeps the
    // default bank name and leaves the number, branch and route empty.
    EXPECT_EQ(h.List()->GetRowTexts(0),
              QStringList({"1", "", "6222020011110001", "李東", "是", "澄湾银行", "", "", ""}));
    EXPECT_EQ(h.File(), Line({"", "6222020011110001", "李東", "是", "澄湾银行", "", "", ""}));
    EXPECT_EQ(h.Text(IDC_RG_COUNT), "1");
}

TEST_F(PayeeBook, APayeeAtAnotherBankNeedsItsBankAndTakesItsRoute) {
    h.Show();
    h.Click(IDC_RG_ADD);
    h.Type(IDC_QA_GROUP, "一组");
    h.Type(IDC_QA_ACCOUNT, "6217000011112222");
    h.Type(IDC_QA_NAME, "億達科技");
    // Choosing another bank empties the bank name, enables the bank controls and selects the first
    // route.
    h.Click(IDC_QA_OWN_BANK_NO);
    EXPECT_EQ(Radios(), "0110");
    EXPECT_EQ(h.Text(IDC_QA_BANK_NAME), "");
    EXPECT_EQ(h.States(kBankBlock), "111111");
    // Each refusal retypes both bank fields, so every case fails on its own check. A single blank
    // counts as empty, and a letter in the number is refused as not all digits.
    const struct {
        QString bankName, bankNo, message;
    } refusals[] = {{"", "105100000017", "开户银行不能为空"},
                    {"中国建设银行", " ", "开户行行号不能为空"},
                    {"中国建设银行", "10510000001A", "开户行行号请输入数字"}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.message.toStdString());
        h.Type(IDC_QA_BANK_NAME, r.bankName);
        h.Type(IDC_QA_BANK_NO, r.bankNo);
        prompter.ExpectMessage(r.message);
        // The refused confirm adds nothing and leaves the row open, so the next case can retype
        // and confirm again.
        h.Click(IDC_RG_CONFIRM);
        EXPECT_TRUE(prompter.AllAnswered());
    }
    h.Type(IDC_QA_BANK_NAME, "中国建设银行");
    h.Type(IDC_QA_BANK_NO, "105100000017");
    h.Type(IDC_QA_BRANCH_NAME, "北京朝阳支行");
    // No route was clicked here, so the file gets 大小额, the route of the radio that was selected
    // when 否 was chosen.
    h.Click(IDC_RG_CONFIRM);

    // The second payee's group is never typed and is saved empty, so the first payee's group does
    // not carry over into the next new row.
    KeyOtherBank("6217000011113333", "王瑋", "中国银行", "104100000004");
    // Picking the second route moves the route radios to "0101", and the file then carries 超级网银
    // for this payee.
    h.Click(IDC_QA_ROUTE_SUPER);
    EXPECT_EQ(Radios(), "0101");
    h.Click(IDC_RG_CONFIRM);
    EXPECT_EQ(h.File(), Line({"一组", "6217000011112222", "億達科技", "否", "中国建设银行",
                              "105100000017", "北京朝阳支行", "大小额"}) +
                            Line({"", "6217000011113333", "王瑋", "否", "中国银行", "104100000004",
                                  "", "超级网银"}));
}

TEST_F(PayeeBook, TheAccountIsRequiredAndUniqueTheNameRequired) {
    // The loaded line gives an account to collide with. The cases also type its group, so only the
    // account can make a repeat.
    h.WriteFile(Line({"一组", "6222001", "甲", "是", "澄湾银行", "", "", ""}));
    h.Show();
    // In the second case the leading blank is trimmed before the repeat check, so " 6222001" still
    // collides with the loaded account.
    const struct {
        QString account, name, message;
    } cases[] = {{"  ", "乙", "收款账号不能为空"},
                 // the account, not the group, must not repeat; checked before the name
                 {" 6222001", "", "收款账号不能重复"},
                 {"6222002", " ", "收款方户名不能为空"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        h.Click(IDC_RG_ADD);
        h.Type(IDC_QA_GROUP, "一组");
        h.Type(IDC_QA_ACCOUNT, c.account);
        h.Type(IDC_QA_NAME, c.name);
        prompter.ExpectMessage(c.message);
        h.Click(IDC_RG_CONFIRM);
        EXPECT_TRUE(prompter.AllAnswered());
        // Cancelling after each refusal ends the open add, so the next case starts with a fresh
        // add.
        h.Click(IDC_RG_CANCEL);
    }
    // Same group, another account: accepted. A row modified without a new account: accepted.
    h.Add({{IDC_QA_GROUP, "一组"}, {IDC_QA_ACCOUNT, "6222002"}, {IDC_QA_NAME, "乙"}});
    // Modifying row 0 keeps its own account, which does not count as a repeat. The file keeps the
    // rows in list order, with the new name on the first line.
    h.Select(0);
    h.Click(IDC_RG_MODIFY);
    h.Type(IDC_QA_NAME, "甲改");
    h.Click(IDC_RG_CONFIRM);
    EXPECT_EQ(h.File(), Line({"一组", "6222001", "甲改", "是", "澄湾银行", "", "", ""}) +
                            Line({"一组", "6222002", "乙", "是", "澄湾银行", "", "", ""}));
}

TEST_F(PayeeBook, LoadedLinesAreListedAsTheirFlagAndRouteAllow) {
    // Each line tests one load rule: an own-bank line carrying a bank name and a route, a flag of
    // Y, an unknown route, and a payee on 超级网银 with a branch.
    h.WriteFile(Line({"组", "6222001", "甲", "是", "其他银行", "123", "支行", "超级网银"}) +
                Line({"", "6222002", "乙", "Y", "中国银行", "104", "支", "大小额"}) +
                Line({"", "6222003", "丙", "否", "中国银行", "104", "", "奇怪"}) +
                Line({"", "6222004", "丁", "否", "中国银行", "104", "西城支行", "超级网银"}));
    h.Show();
    EXPECT_EQ(test::Rows(h.List()),
              (std::vector<QStringList>{
                  // held at the bank: no route; its bank name stays
                  {"1", "组", "6222001", "甲", "是", "其他银行", "123", "支行", ""},
                  // a flag that is neither: another bank
                  {"2", "", "6222002", "乙", "否", "中国银行", "104", "支", "大小额"},
                  // a route that is neither: none
                  {"3", "", "6222003", "丙", "否", "中国银行", "104", "", ""},
                  {"4", "", "6222004", "丁", "否", "中国银行", "104", "西城支行", "超级网银"}}));

    // Selecting a row shows its choices. Row 3 is another bank on the second route, and its branch
    // name is shown.
    h.Select(3);
    EXPECT_EQ(Radios(), "0101");
    EXPECT_EQ(h.Text(IDC_QA_BRANCH_NAME), "西城支行");
    h.Click(IDC_RG_MODIFY);
    EXPECT_EQ(h.States(kBankBlock), "111111");
    // Switching a row under modify to own bank clears the route radios and disables the bank
    // controls.
    h.Click(IDC_QA_OWN_BANK_YES);
    EXPECT_EQ(Radios(), "1000");
    EXPECT_EQ(h.States(kBankBlock), "000000");
    h.Click(IDC_RG_CONFIRM);
    // On confirm the row takes the default bank name and loses its number, branch and route, even
    // though the file had given them.
    EXPECT_EQ(h.List()->GetRowTexts(3),
              QStringList({"4", "", "6222004", "丁", "是", "澄湾银行", "", "", ""}));

    h.Select(2);
    EXPECT_EQ(Radios(), "0100"); // neither route
    // Row 0's bank name in the file is not the default, yet its own-bank flag alone keeps the bank
    // controls disabled under modify.
    h.Select(0);
    h.Click(IDC_RG_MODIFY);
    EXPECT_EQ(h.States(kBankBlock), "000000"); // held at the bank
}

TEST_F(PayeeBook, ALineOfAnotherFieldCountStopsTheLoadAndIsKept) {
    const QString good = Line({"", "6222001", "甲", "是", "澄湾银行", "", "", ""});
    // One line has seven fields and one has nine. Each is placed between two good lines.
    for (const QString& bad : {Line({"", "6222002", "乙", "是", "澄湾银行", "", ""}),
                               Line({"", "6222002", "乙", "是", "澄湾银行", "", "", "", "多"})}) {
        // Hiding first makes the next Show load the newly written file.
        h.Hide();
        h.WriteFile(good + bad + good);
        // The load raises the message, so it is queued before Show.
        prompter.ExpectMessage("导入文件格式错误，导入失败！");
        h.Show();
        // Loading stops at the bad second line. Only the first line is listed, and the good third
        // line is never read.
        EXPECT_EQ(h.List()->GetItemCount(), 1);
        // Leaving writes the listed row and keeps both the bad line and the good one after it, so
        // the file reads exactly as before.
        EXPECT_EQ(h.reg->CanLeavePage(), 0);
        EXPECT_EQ(h.File(), good + bad + good);
    }
}

TEST_F(PayeeBook, TheRoutingLookupFillsTheBankNameAndNumber) {
    // The lookup's bank categories come from this fixture, copied into the program directory.
    h.dir.CopyFixture("bankdir/EntBankCode.txt"); // the lookup's bank categories
    h.Show();
    // The bank number is left empty. Only the bank name, with blanks both outside and inside it,
    // goes to the lookup.
    KeyOtherBank("6217000011113333", "王瑋", " 中国 银行 ", "");
    // The script expects the lookup to start from the name with its outer blanks trimmed and its
    // inner blank kept. It then answers OK with a bank name and number.
    prompter.ExpectModal(
        test::RoutingLookupScript("中国 银行", IDOK, "中国银行北京分行", "104100000004"));
    h.Click(IDC_RG_QUERY);
    EXPECT_EQ(h.Text(IDC_QA_BANK_NAME), "中国银行北京分行");
    EXPECT_EQ(h.Text(IDC_QA_BANK_NO), "104100000004");
    // Left without a bank, or cancelled: nothing changes.
    prompter.ExpectModal(test::RoutingLookupScript("中国银行北京分行", IDOK, "", ""))
        .ExpectModal(test::RoutingLookupScript("中国银行北京分行", IDCANCEL, "", "999"));
    // Each click consumes one queued script. The first answers OK with empty results, and the
    // second cancels after setting a number. Neither overwrites the fields the earlier lookup
    // filled.
    for (int i = 0; i < 2; ++i) {
        h.Click(IDC_RG_QUERY);
        EXPECT_EQ(h.Text(IDC_QA_BANK_NAME), "中国银行北京分行");
        EXPECT_EQ(h.Text(IDC_QA_BANK_NO), "104100000004");
    }
}

TEST_F(PayeeBook, ItsWorkbookCarriesTheRowNumberAndReadsBack) {
    const QString lines = Line({"一组", "6217000011112222", "億達科技", "否", "中国建设银行",
                                "105100000017", "北京朝阳支行", "大小额"}) +
                          Line({"", "6222020011110001", "李東", "是", "澄湾银行", "", "", ""});
    h.WriteFile(lines);
    h.Show();
    // Row 0 is selected before exporting, yet the export still writes both rows, as the import
    // count of two shows.
    h.Select(0);
    const QString book = h.dir.File("payees.xlsx");
    // The save dialog is answered with the book's path, and the success message is expected after
    // it.
    prompter.ExpectSaveFile(book).ExpectMessage("导出excel成功");
    h.Click(IDC_RG_EXPORT_EXCEL);
    ASSERT_FALSE(prompter.Shown().empty());
    // The proposed file name starts with the register's title followed by a dash.
    EXPECT_TRUE(prompter.Shown()[0].file.proposedName.startsWith(QStringLiteral("收款人名册-")));
    const WorkbookReadResult read = ReadActiveSheet(book);
    ASSERT_TRUE(read.Ok());
    QStringList header, first;
    // The sheet has nine columns. Sheet row 1 holds the headers, and row 2 is the first data row,
    // starting with its row number.
    for (int col = 1; col <= 9; ++col) {
        header << read.sheet.Cell(1, col).text;
        first << read.sheet.Cell(2, col).text;
    }
    EXPECT_EQ(header,
              QStringList({"序号", "组别（非必输）", "收款账号（必输）", "收款方户名（必输）",
                           "是否澄湾账户（必输）", "开户银行（必输）", "开户行行号（必输）",
                           "开户行支行名称（非必输）", "跨行收款汇路（非必输）"}));
    // The first data row matches list row 0 cell for cell, its number included.
    EXPECT_EQ(first, h.List()->GetRowTexts(0));

    h.Hide();
    // The register is emptied and reloaded before importing, so every workbook row is new.
    h.WriteFile(QString());
    h.Show();
    prompter.ExpectOpenFile(book).ExpectMessage("总共导入2条信息\r\n成功导入2条信息");
    h.Click(IDC_RG_IMPORT_EXCEL);
    // The number column is dropped on import, so the file comes back line for line, routes and the
    // empty group included.
    EXPECT_EQ(h.File(), lines);
}

TEST_F(PayeeBook, AnImportedRowWithoutAnOwnBankChoiceIsRefused) {
    // Unlike the same-city book, this one has no title row; its first row is the header.
    const QString book = h.WriteBook(
        "in.xlsx", {{"序号", "组别", "收款账号", "户名", "是否", "银行", "行号", "支行", "汇路"},
                    {"1", "", "6222001", "甲", "", "中国银行", "104", "", "大小额"},
                    {"2", "", "6222002", "乙", "否", "中国银行", "104", "", "其他"},
                    {"3", "", "6222002", "丙", "是", "", "", "", ""}});
    h.Show();
    // Row 1 lacks the own-bank flag, so it gets the check's message and then its format failure.
    // Row 2 is kept. Row 3 repeats row 2's account and is refused. The summary counts three rows,
    // one of them imported.
    prompter.ExpectOpenFile(book)
        .ExpectMessage("是否为澄湾银行账户不能为空")
        .ExpectMessage("导入文件中第1行格式错误，导入失败！")
        .ExpectMessage("导入文件中第3行内容重复，导入失败！")
        .ExpectMessage("总共导入3条信息\r\n成功导入1条信息");
    h.Click(IDC_RG_IMPORT_EXCEL);
    // A route that is neither leaves the route empty.
    EXPECT_EQ(h.File(), Line({"", "6222002", "乙", "否", "中国银行", "104", "", ""}));
}
