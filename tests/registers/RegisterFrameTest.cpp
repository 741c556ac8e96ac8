// The register frame on the same-city register "NormalAccount.txt", driven through its
// controls: keying, checks, modifying, deleting, the account notice, loading and saving, the
// workbook round trip, the lookup and leaving.

#include "registers/AccountListDlgs.h"

#include "bankdir/NormalQueryBankDlg.h"
#include "framework/WorkbookReader.h"
#include "framework/WorkbookWriter.h"
#include "registers/RegisterTestUtil.h"
#include "shell/AppWindows.h"

#include <QDir>
#include <QFile>

using namespace vlt;
using namespace vlt::res;
using namespace vlt::res::rg;
using vlt::test::Gbk;

namespace {

// Builds the text of one register line from its fields. Expected files are concatenations of such
// lines.
const auto Line = test::RegisterLine;

// The six edits in the file's field order, which is also the list's column order after the row
// number.
constexpr int kFields[] = {IDC_NA_ACCOUNT,           IDC_NA_NAME,
                           IDC_NA_CLEARING_HOUSE_NO, IDC_NA_CLEARING_HOUSE_NAME,
                           IDC_NA_CLEARING_BANK_NO,  IDC_NA_CLEARING_BANK_NAME};

// Three payees. kC's account 32001 begins with kB's 3200, so typing 3200 or 32 opens a completion
// list.
const QStringList kA{"3100", "上海甲公司", "0011", "上海交换所", "102290000011", "工商银行"};
const QStringList kB{"3200", "杭州乙公司", "0012", "杭州交换所", "102331000012", "建设银行"};
const QStringList kC{"32001", "南京丙公司", "0013", "南京交换所", "102301000013", "农业银行"};

// The harness builds the same-city dialog and hands it the bank directory. Each test starts with a
// fresh one.
class SameCityRegister : public ::testing::Test {
protected:
    // Types the six fields (one text each, in field order).
    void Key(const QStringList& six) {
        // value() gives an empty text for a missing item, so a shorter list empties the remaining
        // edits.
        for (int i = 0; i < 6; ++i)
            h.Type(kFields[i], six.value(i));
    }
    void AddRow(const QStringList& six) {
        h.Click(IDC_RG_ADD);
        Key(six);
        h.Click(IDC_RG_CONFIRM);
    }
    // Reads the six edits back in field order.
    QStringList Fields() const {
        QStringList texts;
        for (int id : kFields)
            texts << h.Text(id);
        return texts;
    }
    // A list row as shown: its number, counted from 1, then the six fields.
    static QStringList Numbered(int number, const QStringList& fields) {
        return QStringList{QString::number(number)} + fields;
    }
    // Types into the account edit and presses `key` while the completion list is open.
    void CompleteAccount(const QString& typed, Qt::Key key = Qt::Key_Return) {
        h.Type(IDC_NA_ACCOUNT, typed);
        // Stops the test if the typed text opened no completion list, since the key would then
        // reach only the edit.
        ASSERT_TRUE(h.reg->AccountCompletion().List().isVisible()) << typed.toStdString();
        QTest::keyClick(h.W(IDC_NA_ACCOUNT), key);
    }

    test::ScriptedPrompter prompter;
    test::RegisterHarness h{
        [](QWidget* p, BankDirectory& d) { return new CNormalAccountListDlg(d, p); }};
};

// The nine buttons, read by States() as one string with 1 for enabled and 0 for disabled, in this
// order. For example, "100001100" means add, exit and import are enabled.
const std::initializer_list<int> kButtons = {
    IDC_RG_ADD,  IDC_RG_CONFIRM,      IDC_RG_MODIFY,       IDC_RG_CANCEL, IDC_RG_DELETE,
    IDC_RG_EXIT, IDC_RG_IMPORT_EXCEL, IDC_RG_EXPORT_EXCEL, IDC_RG_SELECT};

} // namespace

TEST_F(SameCityRegister, TheRoadOfOneEntry) {
    h.Show(); // no file: an empty register
    EXPECT_EQ(h.Text(IDC_RG_COUNT), "0");
    // With no rows, only add, exit and import are enabled.
    EXPECT_EQ(h.States(kButtons), "100001100");

    h.Click(IDC_RG_ADD);
    // Adding enables confirm, cancel and exit among the buttons, plus all six edits and the lookup
    // button.
    EXPECT_EQ(h.States(kButtons), "010101000");
    EXPECT_EQ(
        h.States({IDC_NA_ACCOUNT, IDC_NA_NAME, IDC_NA_CLEARING_HOUSE_NO, IDC_NA_CLEARING_HOUSE_NAME,
                  IDC_NA_CLEARING_BANK_NO, IDC_NA_CLEARING_BANK_NAME, IDC_RG_QUERY}),
        "1111111");
    // Blanks around a typed value are not kept: "3100 " is the payee "3100".
    Key({" 3100 ", "上海甲公司 ", "0011", " 上海交换所", "102290000011", "工商银行"});
    h.Click(IDC_RG_CONFIRM);

    ASSERT_EQ(h.List()->GetItemCount(), 1);
    EXPECT_EQ(h.List()->GetRowTexts(0), Numbered(1, kA));
    EXPECT_EQ(h.File(), Line(kA));
    EXPECT_EQ(h.Text(IDC_RG_COUNT), "1");
    // The new row is selected, and the buttons return to the selected-row set: add, modify,
    // delete, exit, import and export. The edits lock again.
    EXPECT_EQ(h.List()->GetFirstSelectedRow(), 0);
    EXPECT_EQ(h.States(kButtons), "101011110");
    EXPECT_FALSE(h.Enabled(IDC_NA_ACCOUNT));

    AddRow(kB);
    EXPECT_EQ(test::Rows(h.List()), (std::vector<QStringList>{Numbered(1, kA), Numbered(2, kB)}));
    EXPECT_EQ(h.File(), Line(kA) + Line(kB));
    // Each confirmed add selects the row it appended.
    EXPECT_EQ(h.List()->GetFirstSelectedRow(), 1);

    // The name takes at most 30 typed characters.
    h.Click(IDC_RG_ADD);
    h.Type(IDC_NA_NAME, QString(35, QChar('n')));
    EXPECT_EQ(h.Text(IDC_NA_NAME), QString(30, QChar('n')));
}

TEST_F(SameCityRegister, ChecksRefuseARecordWithTheFirstFailureAndChangeNothing) {
    h.WriteFile(Line(kA));
    h.Show();
    // Each case fails exactly one check, so its message is the first failure. The last two cases
    // show that a separator, or a character the GBK file cannot hold, is refused by the edit's
    // name.
    const struct {
        QStringList fields;
        QString message;
    } cases[] = {
        {{"  ", "乙", "0012", "所", "102", "行"}, "请保证账号长度不能为空"},
        {{"3200", " ", "0012", "所", "102", "行"}, "请输入账户名称"},
        {{"3200", "乙", "", "所", "102", "行"}, "请输入交换所号"},
        {{"3200", "乙", "00a2", "所", "102", "行"}, "交换所号请输入数字 "},
        {{"3200", "乙", "0012", "所", "", "行"}, "请输入银行行号"},
        // another row's account, also with blanks around it
        {{"3100", "乙", "0012", "所", "102", "行"}, "收款账号不能重复"},
        {{" 3100", "乙", "0012", "所", "102", "行"}, "收款账号不能重复"},
        // what a register line cannot hold
        {{"3200", "乙|丙", "0012", "所", "102", "行"}, "收款账户名称不能包含“|”或换行符"},
        {{"3200", "乙", "0012", "所🙂", "102", "行"},
         "交换所名称含有无法保存的字符“🙂”"},
    };
    // Each case starts a fresh add and ends by cancelling, so nothing typed carries over. After a
    // refusal the register still has one row and stays in adding mode.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        h.Click(IDC_RG_ADD);
        Key(c.fields);
        prompter.ExpectMessage(c.message);
        h.Click(IDC_RG_CONFIRM);
        EXPECT_TRUE(prompter.AllAnswered());
        EXPECT_EQ(h.List()->GetItemCount(), 1);
        EXPECT_TRUE(h.Enabled(IDC_RG_CONFIRM)); // still adding
        h.Click(IDC_RG_CANCEL);
    }
    // A NUL, which a lookup's result can bring into a field, is refused by name too.
    h.Click(IDC_RG_ADD);
    Key({"3200", "乙", "0012", "所", "102", "行"});
    // setText writes the NUL straight into the edit, which typing cannot do.
    qobject_cast<QLineEdit*>(h.W(IDC_NA_NAME))->setText(QStringLiteral("乙") + QChar(u'\0'));
    prompter.ExpectMessage("收款账户名称不能包含空字符");
    h.Click(IDC_RG_CONFIRM);
    EXPECT_TRUE(prompter.AllAnswered());
    h.Click(IDC_RG_CANCEL);
    // None of the refused records reached the file.
    EXPECT_EQ(h.File(), Line(kA));
    // The clearing names and the clearing bank number's digits are not checked.
    AddRow({"3200", "乙", "0012", "", "10x", ""});
    // Empty clearing names and a clearing bank number containing a letter are accepted.
    EXPECT_EQ(h.List()->GetItemCount(), 2);
}

TEST_F(SameCityRegister, ModifyOverwritesTheSelectedRowButNeverTakesAnotherRowsAccount) {
    h.WriteFile(Line(kA) + Line(kB) + Line(kC));
    h.Show();
    EXPECT_FALSE(h.Enabled(IDC_RG_MODIFY)); // nothing selected yet

    h.Select(1);
    EXPECT_EQ(Fields(), kB);
    EXPECT_TRUE(h.Enabled(IDC_RG_MODIFY));
    // Another row's account is refused on modify, and the list and file stay as loaded.
    h.Click(IDC_RG_MODIFY);
    h.Type(IDC_NA_ACCOUNT, "3100");
    prompter.ExpectMessage("收款账号不能重复");
    h.Click(IDC_RG_CONFIRM);
    EXPECT_EQ(test::Rows(h.List()),
              (std::vector<QStringList>{Numbered(1, kA), Numbered(2, kB), Numbered(3, kC)}));
    EXPECT_EQ(h.File(), Line(kA) + Line(kB) + Line(kC));

    // Keeping its own account is no collision.
    h.Type(IDC_NA_ACCOUNT, "3200");
    h.Type(IDC_NA_NAME, "杭州新名");
    // The refused confirm left the modify open, so this confirm finishes that same modify.
    h.Click(IDC_RG_CONFIRM);
    QStringList changed = kB;
    changed[1] = "杭州新名";
    EXPECT_EQ(h.List()->GetRowTexts(1), Numbered(2, changed));
    EXPECT_EQ(h.File(), Line(kA) + Line(changed) + Line(kC));

    // The account's entry now holds the new name.
    h.Click(IDC_RG_ADD);
    // 3200 opens the list because 32001 also begins with it. Return fills the edits from 3200's
    // entry, which now holds the new name.
    CompleteAccount("3200");
    EXPECT_EQ(Fields(), changed);
}

TEST_F(SameCityRegister, DeleteAsksFirstAndOnlyYesChangesTheRowsTheFileAndTheAccounts) {
    h.WriteFile(Line(kA) + Line(kB) + Line(kC));
    h.Show();
    h.Select(1);
    // Answering No leaves the rows, the file and the account's entry untouched. The prompt's
    // caption is checked as well.
    prompter.ExpectMessage("确认删除选中信息？", Answer::No);
    h.Click(IDC_RG_DELETE);
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_EQ(prompter.Shown().back().caption, QStringLiteral("删除"));
    EXPECT_EQ(h.List()->GetItemCount(), 3);
    EXPECT_EQ(h.File(), Line(kA) + Line(kB) + Line(kC));
    // The account is still known.
    h.Click(IDC_RG_ADD);
    CompleteAccount("3200");
    EXPECT_EQ(Fields(), kB);
    h.Click(IDC_RG_CANCEL);

    h.Select(1);
    prompter.ExpectMessage("确认删除选中信息？", Answer::Yes);
    // Yes removes row 1 from both the list and the file, and renumbers the rows after it.
    h.Click(IDC_RG_DELETE);
    EXPECT_EQ(test::Rows(h.List()), (std::vector<QStringList>{Numbered(1, kA), Numbered(2, kC)}));
    EXPECT_EQ(h.File(), Line(kA) + Line(kC));
    EXPECT_EQ(h.Text(IDC_RG_COUNT), "2");
    EXPECT_EQ(h.List()->GetFirstSelectedRow(), 1); // the row that took its place
    EXPECT_EQ(Fields(), kC);
    // No longer known: the notice empties the other fields.
    h.Click(IDC_RG_ADD);
    CompleteAccount("3200");
    // The list still opens because 32001 begins with 3200, but 3200 itself no longer answers, so
    // the five other edits are emptied.
    EXPECT_EQ(Fields(), QStringList({"3200", "", "", "", "", ""}));
    h.Click(IDC_RG_CANCEL);

    // Without a selected row "删除" asks nothing and deletes nothing.
    h.List()->ClearSelection();
    h.Click(IDC_RG_DELETE);
    EXPECT_EQ(h.List()->GetItemCount(), 2);
}

TEST_F(SameCityRegister, CancelShowsTheSelectedRowAgainAndSelectsNothingWithoutOne) {
    h.WriteFile(Line(kA) + Line(kB));
    h.Show();
    h.Click(IDC_RG_ADD);
    Key(kC);
    // Cancelling an add with no row selected empties the edits and enables add, delete, exit and
    // import.
    h.Click(IDC_RG_CANCEL);
    EXPECT_TRUE(h.List()->GetSelectedRows().empty());
    EXPECT_EQ(Fields(), QStringList({"", "", "", "", "", ""}));
    EXPECT_EQ(h.States(kButtons), "100011100");

    h.Select(0);
    h.Click(IDC_RG_ADD);
    Key(kC);
    h.Click(IDC_RG_CANCEL);
    // The selection made before adding survives the cancel.
    EXPECT_EQ(h.List()->GetSelectedRows(), std::vector<int>{0});
    EXPECT_EQ(Fields(), kA); // what was typed is given up

    h.Select(1);
    h.Click(IDC_RG_MODIFY);
    h.Type(IDC_NA_NAME, "另一个名字");
    // Cancelling a modify restores the row's fields and the selected-row buttons, and writes
    // nothing.
    h.Click(IDC_RG_CANCEL);
    EXPECT_EQ(Fields(), kB);
    EXPECT_EQ(h.States(kButtons), "101011110");
    EXPECT_EQ(h.File(), Line(kA) + Line(kB));
}

TEST_F(SameCityRegister, TheAccountNoticeFillsAKnownAccountAndEmptiesTheFieldsOtherwise) {
    h.WriteFile(Line(kA) + Line(kB) + Line(kC));
    h.Show();
    h.Click(IDC_RG_ADD);
    // The name typed before the account is overwritten by the known account's fields.
    h.Type(IDC_NA_NAME, "已输入的名字");
    CompleteAccount("3200");
    EXPECT_EQ(Fields(), kB);
    // A beginning of accounts is none of them.
    CompleteAccount("32", Qt::Key_Escape);
    // Nothing answers to 32, so every edit except the account is emptied.
    EXPECT_EQ(Fields(), QStringList({"32", "", "", "", "", ""}));
    // A match chosen with the arrow keys, then Enter.
    h.Type(IDC_NA_ACCOUNT, "31");
    // Down highlights 3100, the only account beginning with 31, and Return takes it.
    QTest::keyClick(h.W(IDC_NA_ACCOUNT), Qt::Key_Down);
    QTest::keyClick(h.W(IDC_NA_ACCOUNT), Qt::Key_Return);
    EXPECT_EQ(Fields(), kA);
    // With the list closed Enter moves on and looks nothing up.
    h.Type(IDC_NA_ACCOUNT, "9999");
    ASSERT_FALSE(h.reg->AccountCompletion().List().isVisible());
    QTest::keyClick(h.W(IDC_NA_ACCOUNT), Qt::Key_Return);
    // With the list closed the notice is not given. The edits keep kA's values from the previous
    // step, and focus moves on to the name.
    EXPECT_EQ(Fields(), QStringList({"9999", kA[1], kA[2], kA[3], kA[4], kA[5]}));
    EXPECT_EQ(QApplication::focusWidget(), h.W(IDC_NA_NAME));
}

TEST_F(SameCityRegister, EveryLineIsListedAndKeptRepeatedAccountsAndEmptyAccountsToo) {
    QStringList again = kA;
    again[1] = "重复的账号";
    const QStringList noAccount{"", "无账号", "0019", "", "102", ""};
    // The second line repeats kA's account and the third has no account. Both are listed and kept.
    h.WriteFile(Line(kA) + Line(again) + Line(noAccount));
    h.Show();
    EXPECT_EQ(test::Rows(h.List()), (std::vector<QStringList>{Numbered(1, kA), Numbered(2, again),
                                                              Numbered(3, noAccount)}));
    EXPECT_EQ(h.Text(IDC_RG_COUNT), "3");
    // Of two lines with one account the first answers.
    h.Click(IDC_RG_ADD);
    CompleteAccount("3100");
    EXPECT_EQ(Fields(), kA);
    h.Click(IDC_RG_CANCEL);
    // The new row goes after all three loaded lines, which are written back unchanged.
    AddRow(kB);
    EXPECT_EQ(h.File(), Line(kA) + Line(again) + Line(noAccount) + Line(kB));
}

TEST_F(SameCityRegister, LinesThatCouldNotBeReadAreWrittenBackAfterTheRows) {
    // Seven closed fields where the layout has six, so this line stops the read.
    const QString bad = QStringLiteral("3300|七个|字段|的|一|行|多|\r\n");
    const struct {
        const char* what;
        QString file;
        QString message; // empty: none
        int listed;
        QString unread;
    } cases[] = {
        {"a bad line", Line(kA) + Line(kC) + bad + Line(kB), "导入文件格式错误，导入失败！", 2,
         bad + Line(kB)},
        {"an empty line", Line(kA) + "\r\n" + Line(kB) + Line(kC), "", 1,
         "\r\n" + Line(kB) + Line(kC)},
        {"a last line without its line end", Line(kA) + "3300|半行", "导入文件格式错误，导入失败！",
         1, "3300|半行"},
    };
    // Hiding before writing makes Show load the new file. A message is queued only for the cases
    // that raise one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        h.Hide();
        h.WriteFile(c.file);
        if (!c.message.isEmpty())
            prompter.ExpectMessage(c.message);
        h.Show();
        ASSERT_EQ(h.List()->GetItemCount(), c.listed);
        // The rows listed are those before the stopping line: kA alone, or kA and kC.
        const QString listed = c.listed == 1 ? Line(kA) : Line(kA) + Line(kC);

        const QStringList added{"4400", "新增的", "0044", "", "104", ""};
        AddRow(added);
        // The added row goes after the listed rows. The unread lines follow it as they were,
        // including the empty line and the half line with no line end.
        EXPECT_EQ(h.File(), listed + Line(added) + c.unread);
        h.Select(0);
        prompter.ExpectMessage("确认删除选中信息？", Answer::Yes);
        h.Click(IDC_RG_DELETE);
        const QString rest = c.listed == 1 ? QString() : Line(kC);
        // Deleting a listed row rewrites the file, with the unread lines still after the rows.
        EXPECT_EQ(h.File(), rest + Line(added) + c.unread);
        // Leaving saves once more, and the file is unchanged.
        EXPECT_EQ(h.reg->CanLeavePage(), 0);
        EXPECT_EQ(h.File(), rest + Line(added) + c.unread);
    }
}

TEST_F(SameCityRegister, AFileBeyondTheRowLimitListsFiveThousandRowsAndKeepsTheRest) {
    QByteArray file;
    // 5003 lines with distinct accounts, three of them past the limit.
    for (int i = 0; i < 5003; ++i)
        file += Gbk(Line({QString::number(1000000 + i), "名", "0011", "", "102", ""}));
    h.dir.Write("NormalAccount.txt", file);
    prompter.ExpectMessage("已超过代发工具上限五千条!导入终止");
    h.Show();
    // Only the first 5000 rows are listed and counted.
    EXPECT_EQ(h.List()->GetItemCount(), 5000);
    EXPECT_EQ(h.Text(IDC_RG_COUNT), "5000");
    EXPECT_EQ(h.reg->CanLeavePage(), 0);
    // Leaving writes back the same bytes, including the three lines past the limit.
    EXPECT_EQ(h.dir.Read("NormalAccount.txt"), file);
}

TEST_F(SameCityRegister, AFileThatCannotBeReadLeavesTheRegisterReadOnly) {
    // A directory takes the file's place, so the file cannot be read.
    ASSERT_TRUE(QDir().mkdir(h.dir.File("NormalAccount.txt")));
    prompter.ExpectMessage("无法读取名册文件“NormalAccount.txt”，名册只能查看，不能修改。");
    h.Show();
    // Only exit stays enabled, so nothing in the register can be changed.
    EXPECT_EQ(h.States(kButtons), "000001000");
    EXPECT_EQ(h.reg->CanLeavePage(), 0); // says nothing, writes nothing
    // The directory is still there after leaving, so nothing was written in its place.
    EXPECT_TRUE(QFileInfo(h.dir.File("NormalAccount.txt")).isDir());
}

TEST_F(SameCityRegister, ASaveThatFailsSaysSoAndTheListKeepsTheRows) {
    h.WriteFile(Line(kA));
    h.Show();
    // The file becomes something that cannot be replaced.
    ASSERT_TRUE(QFile::remove(h.dir.File("NormalAccount.txt")));
    // The file is replaced by a directory holding an entry, so saving cannot write the file.
    ASSERT_TRUE(QDir().mkpath(h.dir.File("NormalAccount.txt/inside")));
    h.Click(IDC_RG_ADD);
    Key(kB);
    prompter.ExpectMessage("保存文件失败！");
    h.Click(IDC_RG_CONFIRM);
    // The failed save still adds the row to the list.
    EXPECT_EQ(h.List()->GetItemCount(), 2);
    prompter.ExpectMessage("保存文件失败！");
    // Leaving tries to save again and fails with the same message, yet it returns 0 and empties
    // the list.
    EXPECT_EQ(h.reg->CanLeavePage(), 0);
    EXPECT_EQ(h.List()->GetItemCount(), 0);
}

TEST_F(SameCityRegister, LeavingSavesAndEmptiesTheRegisterAndShowingReloadsIt) {
    h.WriteFile(Line(kA));
    h.Show();
    AddRow(kB);
    h.Select(0);
    // Leaving with a row selected saves both rows and empties the list, the count and the edits.
    EXPECT_EQ(h.reg->CanLeavePage(), 0);
    EXPECT_EQ(h.List()->GetItemCount(), 0);
    EXPECT_EQ(h.Text(IDC_RG_COUNT), "0");
    EXPECT_EQ(Fields(), QStringList({"", "", "", "", "", ""}));
    EXPECT_EQ(h.File(), Line(kA) + Line(kB));

    // Asked again before it is shown, the emptied register writes nothing.
    h.WriteFile(Line(kC));
    EXPECT_EQ(h.reg->CanLeavePage(), 0);
    EXPECT_EQ(h.File(), Line(kC));
    h.Hide();
    // Showing reloads from the file, which now holds kC alone.
    h.Show();
    EXPECT_EQ(test::Rows(h.List()), std::vector<QStringList>{Numbered(1, kC)});
}

TEST_F(SameCityRegister, TheWorkbookExportReadsBackIntoTheRegister) {
    h.WriteFile(Line(kA) + Line(kB));
    h.Show();
    const QString book = h.dir.File("名册.xlsx");
    prompter.ExpectSaveFile(book).ExpectMessage("导出excel成功");
    h.Click(IDC_RG_EXPORT_EXCEL);
    ASSERT_FALSE(prompter.Shown().empty());
    // The proposed name starts with the register's title followed by a dash.
    EXPECT_TRUE(prompter.Shown()[0].file.proposedName.startsWith(QStringLiteral("同城票交名册-")));
    const WorkbookReadResult read = ReadActiveSheet(book);
    ASSERT_TRUE(read.Ok());
    const SheetContent& sheet = read.sheet;
    // The title names the register, not another business.
    EXPECT_EQ(sheet.Cell(1, 1).text, QStringLiteral("同城票交名册"));
    // The header row carries the register's own captions.
    QStringList headers, first;
    // Row 1 holds the title, row 2 the headers, and data starts at row 3. No number column comes
    // before the fields.
    for (int col = 1; col <= 6; ++col) {
        headers << sheet.Cell(2, col).text;
        first << sheet.Cell(3, col).text;
    }
    EXPECT_EQ(headers, QStringList({"收款账号", "收款账户名称", "交换所号", "交换所名称",
                                    "交换所行号", "交换所银行名称"}));
    EXPECT_EQ(first, kA);
    // One title row, one header row and two data rows, so the last row is 4.
    EXPECT_EQ(sheet.LastRow(), 4);

    // Into an emptied register, and into one that holds one of the accounts already.
    h.Hide();
    h.WriteFile(QString());
    h.Show();
    prompter.ExpectOpenFile(book).ExpectMessage("总共导入2条信息\r\n成功导入2条信息");
    h.Click(IDC_RG_IMPORT_EXCEL);
    EXPECT_EQ(h.File(), Line(kA) + Line(kB));
    EXPECT_EQ(h.Text(IDC_RG_COUNT), "2");
    // After import the first row is selected and the selected-row buttons are enabled.
    EXPECT_EQ(h.States(kButtons), "101011110");
    EXPECT_EQ(Fields(), kA); // the first row is selected

    h.Hide();
    h.WriteFile(Line(kB));
    h.Show();
    // kB is already in the file, so its workbook row is refused as a repeat. Only kA is added,
    // after kB.
    prompter.ExpectOpenFile(book)
        .ExpectMessage("导入文件中第3行内容重复，导入失败！")
        .ExpectMessage("总共导入2条信息\r\n成功导入1条信息");
    h.Click(IDC_RG_IMPORT_EXCEL);
    EXPECT_EQ(h.File(), Line(kB) + Line(kA));
}

TEST_F(SameCityRegister, AnImportedRowIsCheckedAndTrimmedAsAKeyedOne) {
    // A title row, a header row, then four rows. Only the first passes, once trimmed.
    const QString book = h.WriteBook(
        "in.xlsx",
        {{"标题"},
         {"收款账号", "收款账户名称", "交换所号", "交换所名称", "交换所行号", "交换所银行名称"},
         {" 3100 ", "上海甲公司", "0011", "上海交换所", "102290000011", "工商银行 "},
         {"3300", "两行\n的名字", "0013", "", "102", ""},
         {"3400", "竖线|名字", "0014", "", "102", ""},
         {"3500", "没有交换所号", "", "", "102", ""}});
    h.Show();
    // Each refused row gives its check's message followed by its row's failure. A line break in
    // the name is refused like a "|". The summary counts four rows, one of them imported.
    prompter.ExpectOpenFile(book)
        .ExpectMessage("收款账户名称不能包含“|”或换行符")
        .ExpectMessage("导入文件中第2行格式错误，导入失败！")
        .ExpectMessage("收款账户名称不能包含“|”或换行符")
        .ExpectMessage("导入文件中第3行格式错误，导入失败！")
        .ExpectMessage("请输入交换所号")
        .ExpectMessage("导入文件中第4行格式错误，导入失败！")
        .ExpectMessage("总共导入4条信息\r\n成功导入1条信息");
    h.Click(IDC_RG_IMPORT_EXCEL);
    // The imported row was trimmed to exactly kA.
    EXPECT_EQ(h.File(), Line(kA));
}

TEST_F(SameCityRegister, TheClearingBankLookupFillsTheFourClearingFields) {
    h.Show();
    h.Click(IDC_RG_ADD);
    Key({"3100", "上海甲公司", "", "", "", ""});
    // The script plays the lookup. It checks that the modal is the clearing bank lookup, then sets
    // the four results and answers OK.
    prompter.ExpectModal([](QDialog& d) {
        auto* lookup = dynamic_cast<CNormalQueryBankDlg*>(&d);
        EXPECT_TRUE(lookup);
        if (!lookup)
            return IDCANCEL;
        lookup->clearingHouseNo = "0011";
        lookup->clearingHouseName = "上海交换所";
        lookup->clearingBankNo = "102290000011";
        lookup->clearingBankName = "工商银行";
        return IDOK;
    });
    h.Click(IDC_RG_QUERY);
    // The four clearing edits take the results, while the typed account and name stay.
    EXPECT_EQ(Fields(), kA);
    // Cancelled, it changes nothing.
    prompter.ExpectModal([](QDialog& d) {
        // A dynamic_cast to a reference throws if the modal is of another type.
        auto& lookup = dynamic_cast<CNormalQueryBankDlg&>(d);
        lookup.clearingHouseNo = "9999";
        // The changed value is not taken, because the lookup is cancelled.
        return IDCANCEL;
    });
    h.Click(IDC_RG_QUERY);
    EXPECT_EQ(Fields(), kA);
}

TEST_F(SameCityRegister, ExitAsksAndGoesBackToTheWelcomePageOnlyOnOk) {
    test::SwitchSpy view;
    // The spy takes the business view's place so the page switch can be observed.
    AppWindows::businessView = &view;
    h.Show();
    prompter.ExpectMessage("确定退出到欢迎界面？", Answer::Cancel);
    h.Click(IDC_RG_EXIT);
    // The switch is checked only after posted events run, so each exit click is followed by this.
    test::ProcessPosted();
    EXPECT_TRUE(view.switched.empty());
    ASSERT_FALSE(prompter.Shown().empty());
    // The caption of the exit prompt is checked too.
    EXPECT_EQ(prompter.Shown().back().caption, QStringLiteral("行内往来"));
    prompter.ExpectMessage("确定退出到欢迎界面？", Answer::Ok);
    h.Click(IDC_RG_EXIT);
    test::ProcessPosted();
    // Answering OK switches the view to page -1 exactly once.
    EXPECT_EQ(view.switched, std::vector<int>{-1});
    // The spy is a local, so the pointer is cleared before the spy goes out of scope.
    AppWindows::businessView = nullptr;
}
