// The in-bank transfer page, driven through its controls: the batch frame's behaviour on its
// first real page.

#include "inbank/InsidePaymentDlg.h"
#include "res/InsidePaymentTemplate.h"
#include "shell/TextHelpers.h"
#include "shell/TextRecords.h"
#include "support/BatchPageFixture.h"
#include "support/DiskFaults.h"
#include "support/OpenpyxlWriter.h"
#include "support/ScriptedPrompter.h"
#include "support/XlsxBuilder.h"

#include <QDir>
#include <QHeaderView>
#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::bp;
using namespace vlt::res;
using vlt::test::TypeInto;

namespace {

// One keyed transfer record, in the order of the list's columns 1 to 7 and of the text export:
// account, virtual account, name, virtual name, amount, purpose, remark.
struct Row {
    QString account, virtualAccount, name, virtualName, amount, purpose, remark;
};

// Drives CInsidePaymentDlg through the batch-page fixture. dir is the scratch folder in which the
// page reads InsideAccount.txt and QuickAccount.txt and the tests write their imports and exports.
class PageTest : public test::BatchPageFixture<CInsidePaymentDlg> {
protected:
    // Types every field, empty ones included, so no text is left over from an earlier record. It
    // neither opens nor confirms the editing; callers do that around it.
    void Key(const Row& r) {
        Type(IDC_IP_ACCOUNT, r.account);
        Type(IDC_IP_VIRTUAL_ACCOUNT, r.virtualAccount);
        Type(IDC_IP_NAME, r.name);
        Type(IDC_IP_VIRTUAL_NAME, r.virtualName);
        Type(IDC_AMOUNT, r.amount);
        Type(IDC_PURPOSE, r.purpose);
        Type(IDC_REMARK, r.remark);
    }
    // "新增", the row typed in, "确定".
    void AddRow(const Row& r) {
        Click(IDC_ADD);
        Key(r);
        Click(IDC_CONFIRM);
    }
    // The register hands back one ticked row: its account, and its name in column 3.
    int TakeFromRegister(const QString& account, const QString& name = QString()) {
        // Only columns 1 and 3 are filled. AcceptRegisterSelection returns 0 when it takes the
        // ticked row, and -1 for a null list.
        CListCtrl reg;
        for (int c = 0; c < 5; ++c)
            reg.InsertColumn(c, QString::number(c), 50);
        reg.SetCheckBoxes(true);
        reg.InsertItem(0, "1");
        reg.SetItemText(0, 1, account);
        reg.SetItemText(0, 3, name);
        reg.SetCheck(0, true);
        return page.AcceptRegisterSelection(&reg);
    }
    // A workbook as the page's own export lays it out: the title row, the header row, the rows.
    QString WriteWorkbook(const QString& name, const std::vector<QStringList>& rows) {
        // The records start at sheet row 3, below the title row and the header row.
        std::vector<QStringList> sheet = {{QStringLiteral("批量行内转账")},
                                          {"收款账户", "收款虚拟账号", "收款户名", "收款虚拟账号名",
                                           "转账金额", "付款用途", "附言"}};
        sheet.insert(sheet.end(), rows.begin(), rows.end());
        QByteArray xml;
        for (size_t r = 0; r < sheet.size(); ++r) {
            // Sheet rows are numbered from 1, hence r + 1.
            xml += QStringLiteral("<row r=\"%1\">").arg(r + 1).toUtf8();
            for (int c = 0; c < sheet[r].size(); ++c) {
                // Every cell is an inline string, so the values stay text however they look. The
                // column letter is 'A' + c, enough for the seven columns used. toHtmlEscaped keeps
                // characters such as & and < from breaking the XML.
                xml += QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"><is><t>%3</t></is></c>")
                           .arg(QChar(u'A' + c))
                           .arg(r + 1)
                           .arg(sheet[r][c].toHtmlEscaped())
                           .toUtf8();
            }
            xml += "</row>";
        }
        // A failed write fails the test but still returns the path, so the caller's import then
        // reports on a missing or broken file.
        EXPECT_TRUE(test::WriteXlsx(dir.File(name), test::XlsxParts(xml)));
        return dir.File(name);
    }
    // Whatever "修改" offers acts on the row the fields show: when it is on, the selected row of
    // the shown list holds the fields' texts, and "修改", "确定" leaves every row as it was.
    void ExpectModifyActsOnTheShownRecord(const char* where) {
        SCOPED_TRACE(where);
        CListCtrl* shown = page.ShownList();
        // The selection is -1 when nothing is selected in whichever list is shown.
        const int row = shown->GetFirstSelectedRow();
        EXPECT_EQ(Enabled(IDC_MODIFY), row >= 0);
        EXPECT_EQ(Enabled(IDC_DELETE), row >= 0);
        // A snapshot of both lists, main list first. It must be the same after "修改", "确定", which
        // proves the round trip rewrote no row.
        auto allRows = [this] {
            std::vector<QStringList> rows;
            for (CListCtrl* list : {page.MainList(), page.SearchList()})
                for (int r = 0; r < list->GetItemCount(); ++r)
                    rows.push_back(list->GetRowTexts(r));
            return rows;
        };
        const std::vector<QStringList> before = allRows();
        // With nothing selected, only the enabled states of modify and delete are checked.
        if (row < 0)
            return;
        // The list holds the name in column 3 and the amount in column 5.
        EXPECT_EQ(page.GetDlgItemText(IDC_IP_NAME), shown->GetItemText(row, 3));
        EXPECT_EQ(page.GetDlgItemText(IDC_AMOUNT), shown->GetItemText(row, 5));
        Click(IDC_MODIFY);
        Click(IDC_CONFIRM);
        EXPECT_EQ(allRows(), before);
    }
};

// kZhang has no virtual fields but has a remark. kLi has both virtual fields, a fractional amount
// and no remark; together their amounts make 112.50.
const Row kZhang{"6222001", "", "张三", "", "12", "货款", "备注"};
const Row kLi{"6222002", "V9", "李四", "虚名", "100.5", "拨款", ""};

} // namespace

TEST_F(PageTest, TheRoadOfOneBatch) {
    Click(IDC_ADD);
    Type(IDC_IP_ACCOUNT, "6222001");
    Type(IDC_IP_NAME, "张三");
    Type(IDC_AMOUNT, "1");
    // The amount in words follows the field; "1" reads 壹元.
    EXPECT_EQ(Text(IDC_AMOUNT_WORDS), QStringLiteral("壹元"));
    // TypeInto adds a key to the field's text, making "12", and the words change with it.
    TypeInto(W(IDC_AMOUNT), "2");
    EXPECT_EQ(Text(IDC_AMOUNT_WORDS), QStringLiteral("拾贰元")); // follows every key
    Type(IDC_PURPOSE, "货款");
    Type(IDC_REMARK, "备注");
    Click(IDC_CONFIRM);

    CListCtrl* list = page.MainList();
    ASSERT_EQ(list->GetItemCount(), 1);
    // "12" is stored as 12.00, and the empty virtual fields as empty columns.
    EXPECT_EQ(list->GetRowTexts(0),
              QStringList({"1", "6222001", "", "张三", "", "12.00", "货款", "备注"}));
    EXPECT_EQ(Text(IDC_ROW_COUNT), "1");
    EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "12.00");
    EXPECT_TRUE(page.HasUnsavedRows());
    // The new payee went into the in-bank register.
    EXPECT_EQ(dir.Read("InsideAccount.txt"), test::Gbk("6222001||张三||\r\n"));

    // The second row is numbered 2, and 12.00 + 100.50 = 112.50.
    AddRow(kLi);
    EXPECT_EQ(Column(list, 0), QStringList({"1", "2"}));
    EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "112.50");

    test::ScriptedPrompter prompter;
    prompter.ExpectSaveFile(dir.File("batch.txt"));
    Click(IDC_EXPORT_TEXT);
    // Each record is seven fields, each followed by "|", then CRLF, in GBK. The empty remark
    // leaves "||" at the end of kLi's line.
    EXPECT_EQ(
        dir.Read("batch.txt"),
        test::Gbk("6222001||张三||12.00|货款|备注|\r\n6222002|V9|李四|虚名|100.50|拨款||\r\n"));
    EXPECT_FALSE(page.HasUnsavedRows());
    ASSERT_FALSE(prompter.Shown().empty());
    // The proposed file name starts with the page's prefix and a hyphen.
    EXPECT_TRUE(prompter.Shown()[0].file.proposedName.startsWith(QStringLiteral("行内转账-")));
}

TEST_F(PageTest, ControlStatesFollowTheActions) {
    // The order of the tracked controls is the order of the digits in the state strings below,
    // where '1' means enabled.
    const int tracked[] = {IDC_IP_ACCOUNT,   IDC_ADD,          IDC_CONFIRM,     IDC_MODIFY,
                           IDC_CANCEL,       IDC_DELETE,       IDC_IMPORT_TEXT, IDC_EXPORT_TEXT,
                           IDC_IMPORT_EXCEL, IDC_EXPORT_EXCEL, IDC_PRINT,       IDC_PICK_PAYEE};
    auto state = [&] { return EnabledStates(tracked); };
    //                        acc add ok mod can del imT exT imX exX prt pick
    const QString idle = "010000101000";
    // Editing: the account field, confirm, cancel and the payee picker are on.
    const QString editing = "101010000001";
    // Browsing with a selected row: add, modify, delete, both imports and both exports are on;
    // print stays off.
    const QString browsingRow = "010101111100";
    // Browsing without a selection: modify and delete turn off.
    const QString browsingNoRow = "010000111100";
    EXPECT_EQ(state(), idle);
    Click(IDC_ADD);
    EXPECT_EQ(state(), editing);
    Click(IDC_CANCEL);
    EXPECT_EQ(state(), idle);
    AddRow(kZhang);
    EXPECT_EQ(state(), browsingRow); // the stored row is the selected row
    EXPECT_EQ(page.MainList()->GetFirstSelectedRow(), 0);
    // ModifyMode is true only between "修改" and the end of that editing; cancel ends it.
    Click(IDC_MODIFY);
    EXPECT_EQ(state(), editing);
    EXPECT_TRUE(page.ModifyMode());
    Click(IDC_CANCEL);
    EXPECT_EQ(state(), browsingRow);
    EXPECT_FALSE(page.ModifyMode());
    // Clearing the selection by hand updates the states at once.
    page.MainList()->ClearSelection();
    EXPECT_EQ(state(), browsingNoRow);
    page.MainList()->SelectRow(0);
    EXPECT_EQ(state(), browsingRow);
    // Selecting the row puts its texts back into the fields.
    EXPECT_EQ(page.GetDlgItemText(IDC_IP_NAME), QStringLiteral("张三"));
    test::ScriptedPrompter prompter;
    prompter.ExpectMessage(QStringLiteral("确认删除选中的信息？"), Answer::Yes);
    // Deleting the only row returns the page to idle, and with no rows left nothing is unsaved.
    Click(IDC_DELETE);
    EXPECT_EQ(state(), idle);
    EXPECT_FALSE(page.HasUnsavedRows());
}

TEST_F(PageTest, CancelledModificationRestoresTheRowsTexts) {
    AddRow(kZhang);
    Click(IDC_MODIFY);
    // Cancel puts the row's own texts back into the fields.
    Type(IDC_IP_NAME, "改了");
    Click(IDC_CANCEL);
    EXPECT_EQ(page.GetDlgItemText(IDC_IP_NAME), QStringLiteral("张三"));
    // The next add is a new row. Row 1 keeps 张三, so the cancelled text reached no row.
    Click(IDC_ADD);
    Key(kLi);
    Click(IDC_CONFIRM);
    EXPECT_EQ(Column(page.MainList(), 3), QStringList({"张三", "李四"}));
}

TEST_F(PageTest, KeyedChecksInOrderWithTheirMessages) {
    struct Case {
        Row row;
        QString message;
    };
    const QString remark65(65, QChar(u'字'));
    // The checks run in a fixed order, and only the first failing check speaks; a row of blanks
    // with a spaced account therefore gets the account message. Spaces alone count as empty, and
    // "0.00" counts as zero. The virtual name may not hold "|" or a line break, and a name holding
    // a character the page cannot save is refused with that character named.
    const Case cases[] = {
        {{"", "", "张三", "", "12", "货款", ""}, "请保证收款账号不能为空"},
        {{"   ", "", "", "", "", "", ""}, "请保证收款账号不能为空"},
        {{"62a1", "", "", "", "", "", ""}, "收款账号请输入数字"},
        {{"6222", "", "  ", "", "12", "货款", ""}, "请输入户名"},
        {{"6222", "", "张三", "", "", "货款", ""}, "请输入转账金额"},
        {{"6222", "", "张三", "", "0", "货款", ""}, "转账金额不能为0"},
        {{"6222", "", "张三", "", "0.00", "货款", ""}, "转账金额不能为0"},
        {{"6222", "", "张三", "", "12", "", ""}, "请输入付款用途"},
        {{"6222", "", "张三", "|x", "12", "货款", ""}, "收款虚拟账号名不能包含“|”或换行符"},
        {{"6222", "", "张三😀", "", "12", "货款", ""}, "收款户名含有无法保存的字符“😀”"},
    };
    // After a refusal the page is still editing, so confirm stays on. Cancel returns the page to
    // idle before the next case.
    for (const Case& c : cases) {
        test::ScriptedPrompter prompter;
        prompter.ExpectMessage(c.message);
        Click(IDC_ADD);
        Key(c.row);
        Click(IDC_CONFIRM);
        EXPECT_EQ(page.MainList()->GetItemCount(), 0) << c.message.toStdString();
        EXPECT_TRUE(Enabled(IDC_CONFIRM)); // still editing
        Click(IDC_CANCEL);
    }
    // The limit of the remark applies to typing; the check counts 64 characters.
    test::ScriptedPrompter prompter;
    Click(IDC_ADD);
    // Of the 70 typed characters the field keeps 60. That is within the check's 64, so the row is
    // stored without a message.
    Key({"6222", "", "张三", "", "12", "货款", QString(70, QChar(u'字'))});
    EXPECT_EQ(page.GetDlgItemText(IDC_REMARK).size(), 60);
    Click(IDC_CONFIRM);
    EXPECT_EQ(page.MainList()->GetItemCount(), 1);
    EXPECT_EQ(remark65.size(), 65);
}

TEST_F(PageTest, AmountsAreTidiedAndZeroOrMalformedAmountsRefused) {
    struct Case {
        const char* typed;
        const char* stored; // nullptr: refused with the message
        const char* message;
    };
    // A trailing dot is completed and a leading dot gets a zero before it. Any spelling of zero is
    // refused as zero. A second dot, or a third decimal, is refused as a malformed amount.
    const Case cases[] = {
        {"12", "12.00", nullptr},
        {"12.", "12.00", nullptr},
        {"12.5", "12.50", nullptr},
        {"0.01", "0.01", nullptr},
        {".5", "0.50", nullptr},
        {".50", "0.50", nullptr},
        {"0.", nullptr, "转账金额不能为0"},
        {"00", nullptr, "转账金额不能为0"},
        {"0.0", nullptr, "转账金额不能为0"},
        {".00", nullptr, "转账金额不能为0"},
        {"000", nullptr, "转账金额不能为0"},
        {"1.2.3", nullptr, "金额格式错误"},
        {"12.345", nullptr, "金额格式错误"},
    };
    for (const Case& c : cases) {
        test::ScriptedPrompter prompter;
        if (c.message)
            prompter.ExpectMessage(QString::fromUtf8(c.message));
        const int before = page.MainList()->GetItemCount();
        Click(IDC_ADD);
        Key({"6222", "", "张三", "", "", "货款", ""});
        // Set as the clerk's own text would stand after tidying by focus loss is not wanted
        // here: the amount goes in as typed.
        page.Item<CEdit>(IDC_AMOUNT)->setText(QString::fromUtf8(c.typed));
        Click(IDC_CONFIRM);
        // A stored amount is appended as the last row, with its tidied text in column 5.
        if (c.stored) {
            ASSERT_EQ(page.MainList()->GetItemCount(), before + 1) << c.typed;
            EXPECT_EQ(page.MainList()->GetItemText(before, 5), QString::fromUtf8(c.stored))
                << c.typed;
        } else {
            EXPECT_EQ(page.MainList()->GetItemCount(), before) << c.typed;
            // A refused amount leaves the page editing, so Cancel comes before the next case.
            Click(IDC_CANCEL);
        }
    }
}

TEST_F(PageTest, ImportUsesTheNumberedWordingAndGoesOn) {
    const QString path = WriteImport(
        "in.txt",
        "6222001||张三||12|货款||\r\n62x||李四||5|货款||\r\n6222003||王五||0.00|拨款||\r\n"
        "6222004||赵六||3.5|拨款|附言|\r\n");
    test::ScriptedPrompter prompter;
    prompter.ExpectOpenFile(path)
        .ExpectMessage(QStringLiteral("您所导入的文件中第2条，收款账号请输入数字"))
        .ExpectMessage(QStringLiteral("您所导入的文件中第3条，转账金额不能为0"))
        .ExpectMessage(QStringLiteral("总共导入"), Answer::Ok, true);
    Click(IDC_IMPORT_TEXT);
    EXPECT_EQ(Column(page.MainList(), 1), QStringList({"6222001", "6222004"}));
    // The stored rows are numbered 1 and 2 with no gaps for the refused lines.
    EXPECT_EQ(Column(page.MainList(), 0), QStringList({"1", "2"}));
    EXPECT_EQ(Column(page.MainList(), 5), QStringList({"12.00", "3.50"}));
    EXPECT_EQ(Text(IDC_ROW_COUNT), "2");
    // 12.00 + 3.50 = 15.50.
    EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "15.50");
    EXPECT_TRUE(page.HasUnsavedRows());
    // The fields show the last line the import read.
    EXPECT_EQ(page.GetDlgItemText(IDC_IP_NAME), QStringLiteral("赵六"));
    // After an import the fields show a record but cannot be edited.
    EXPECT_FALSE(Enabled(IDC_IP_NAME));
}

TEST_F(PageTest, AnImportedLongRemarkSurvivesRowSelection) {
    const QString remark(64, QChar(u'长'));
    // An import allows 64 remark characters, while typing allows only 60.
    const QString path = WriteImport("in.txt", "6222001||张三||12|货款|" + remark + "|\r\n");
    test::ScriptedPrompter prompter;
    prompter.ExpectOpenFile(path).ExpectMessage(QStringLiteral("总共导入"), Answer::Ok, true);
    Click(IDC_IMPORT_TEXT);
    page.MainList()->SelectRow(0);
    // Selecting the row shows all 64 characters. "修改", "确定" therefore keeps the remark whole
    // instead of cutting it to the typing limit.
    EXPECT_EQ(page.GetDlgItemText(IDC_REMARK), remark);
    Click(IDC_MODIFY);
    Click(IDC_CONFIRM);
    EXPECT_EQ(page.MainList()->GetItemText(0, 7), remark);
}

TEST_F(PageTest, SearchViewMirrorsIntoTheMainList) {
    AddRow(kZhang);
    AddRow(kLi);
    AddRow(kZhang);
    // The search finds rows 1 and 3 of the main list. The search list numbers them 1 and 2, and
    // the counters show only what was found: 12 + 12 = 24.00.
    Type(IDC_SEARCH_TEXT, "6222001");
    Click(IDC_FIND);
    ASSERT_TRUE(page.SearchViewActive());
    EXPECT_EQ(Column(page.SearchList(), 0), QStringList({"1", "2"}));
    EXPECT_EQ(Text(IDC_ROW_COUNT), "2");
    EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "24.00");

    // A new row goes to both lists, each with its own number.
    AddRow({"6222001", "", "张三", "", "1", "货款", "新"});
    // The same record goes to the main list as its fourth row, carrying the remark 新.
    EXPECT_EQ(Column(page.SearchList(), 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(Column(page.MainList(), 7), QStringList({"备注", "", "备注", "新"}));

    // Modifying the second found row changes the first main row with the same texts.
    page.SearchList()->SelectRow(1);
    // Found row 2 is main row 3. Main rows 1 and 3 have the same texts, so the first of them, row
    // 1, takes the new remark.
    Click(IDC_MODIFY);
    Type(IDC_REMARK, "改");
    Click(IDC_CONFIRM);
    EXPECT_EQ(Column(page.MainList(), 7), QStringList({"改", "", "备注", "新"}));

    // Deleting a found row deletes its first twin in the main list.
    test::ScriptedPrompter prompter;
    prompter.ExpectMessage(QStringLiteral("确认删除选中的信息？"), Answer::Yes);
    page.SearchList()->SelectRow(0);
    Click(IDC_DELETE);
    EXPECT_EQ(Column(page.MainList(), 7), QStringList({"改", "", "新"}));
    // The main list is renumbered after the delete, 1 to 3.
    EXPECT_EQ(Column(page.MainList(), 0), QStringList({"1", "2", "3"}));

    // An import in the search view lands in both lists.
    const QString path = WriteImport("in.txt", "6222009||钱七||2|拨款||\r\n");
    prompter.ExpectOpenFile(path).ExpectMessage(QStringLiteral("总共导入"), Answer::Ok, true);
    Click(IDC_IMPORT_TEXT);
    EXPECT_EQ(page.MainList()->GetItemCount(), 4);
    // The imported row is the main list's fourth row, numbered 4.
    EXPECT_EQ(page.MainList()->GetItemText(3, 0), "4");
    EXPECT_EQ(page.MainList()->GetItemText(3, 3), QStringLiteral("钱七"));

    Click(IDC_SHOW_ALL);
    EXPECT_FALSE(page.SearchViewActive());
    // "显示全部" leaves the search view, and the counter shows all four rows.
    EXPECT_EQ(Text(IDC_ROW_COUNT), "4");
}

TEST_F(PageTest, SearchRules) {
    AddRow({"6222001", "", "张三", "", "100", "货款", ""});
    AddRow({"6222002", "", "张三丰", "", "50", "货款", ""});
    AddRow({"7222003", "", "李四", "", "20", "货款", ""});
    struct Case {
        int field;
        bool fuzzy;
        QString text, from, to;
        QStringList accounts;
    };
    // An exact account search with no text finds nothing, while a fuzzy one finds every row. A
    // fuzzy name search for 张三 also matches 张三丰. An exact amount search uses only the from field.
    // A fuzzy one takes the range from..to with both ends included, so 20 and 50 are found, and a
    // reversed range finds nothing.
    const Case cases[] = {
        {IDC_FIELD_ACCOUNT, false, "6222001", "", "", {"6222001"}},
        {IDC_FIELD_ACCOUNT, false, "", "", "", {}},
        {IDC_FIELD_ACCOUNT, true, "", "", "", {"6222001", "6222002", "7222003"}},
        {IDC_FIELD_NAME, true, "张三", "", "", {"6222001", "6222002"}},
        {IDC_FIELD_NAME, false, "张三", "", "", {"6222001"}},
        {IDC_FIELD_AMOUNT, false, "", "100", "", {"6222001"}},
        {IDC_FIELD_AMOUNT, true, "", "20", "50", {"6222002", "7222003"}},
        {IDC_FIELD_AMOUNT, true, "", "50", "10", {}},
    };
    for (const Case& c : cases) {
        // The mode radio is clicked before the field radio in every case.
        Click(c.fuzzy ? IDC_FUZZY_SEARCH : IDC_EXACT_SEARCH);
        Click(c.field);
        // An amount search uses the from and to fields instead of the search text; the to field is
        // typed only for fuzzy searches.
        if (c.field == IDC_FIELD_AMOUNT) {
            Type(IDC_SEARCH_FROM, c.from);
            if (c.fuzzy)
                Type(IDC_SEARCH_TO, c.to);
        } else {
            Type(IDC_SEARCH_TEXT, c.text);
        }
        Click(IDC_FIND);
        EXPECT_EQ(Column(page.SearchList(), 1), c.accounts) << c.text.toStdString();
        // "显示全部" returns to the main list, so each case searches the same three rows.
        Click(IDC_SHOW_ALL);
    }
}

TEST_F(PageTest, LeaveQuestionAnswers) {
    test::ScriptedPrompter prompter;
    // No unsaved rows: cleared, nothing asked.
    EXPECT_EQ(page.CanLeavePage(), 0);

    // From here on the page holds a row, so every CanLeavePage asks the question.
    AddRow(kZhang);
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Cancel);
    // Cancel returns -1 and keeps the rows. The question's caption is the page's own, with Yes, No
    // and Cancel.
    EXPECT_EQ(page.CanLeavePage(), -1);
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_EQ(prompter.Shown().back().caption, QStringLiteral("行内转账"));
    EXPECT_EQ(prompter.Shown().back().buttons, Buttons::YesNoCancel);
    // ProcessPosted runs the queued work, after which the fixture's navigation records a restore
    // of 100.
    test::ProcessPosted();
    EXPECT_EQ(nav.restored, std::vector<int>({100}));
    EXPECT_EQ(page.MainList()->GetItemCount(), 1);

    // Yes, but the save dialog is cancelled: the page stays, and no failure is reported.
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Yes)
        .ExpectSaveFile(std::nullopt);
    // A cancelled save dialog ends like Cancel: -1, the row kept, and one more restore recorded.
    EXPECT_EQ(page.CanLeavePage(), -1);
    EXPECT_EQ(page.MainList()->GetItemCount(), 1);
    test::ProcessPosted();
    EXPECT_EQ(nav.restored, std::vector<int>({100, 100}));
    // A file that cannot be written is a failure.
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Yes)
        .ExpectSaveFile(dir.File("no-such-folder/leave.txt"))
        .ExpectMessage(QStringLiteral("导出文本文件失败"));
    // A path in a folder that does not exist cannot be written. The failure is reported, and the
    // page stays with its row.
    EXPECT_EQ(page.CanLeavePage(), -1);
    EXPECT_EQ(page.MainList()->GetItemCount(), 1);

    // Yes in the search view exports the whole batch, not only what was found.
    AddRow(kLi);
    Type(IDC_SEARCH_TEXT, "6222002");
    Click(IDC_FIND);
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Yes)
        .ExpectSaveFile(dir.File("leave.txt"))
        .ExpectMessage(QStringLiteral("导出文本成功"));
    // Yes with a written file returns IDYES. The file holds both records, one line each, even
    // though only one was found. The page is then cleared and leaves the search view with the
    // search list hidden.
    EXPECT_EQ(page.CanLeavePage(), IDYES);
    EXPECT_EQ(dir.Read("leave.txt").count('\n'), 2);
    EXPECT_EQ(page.MainList()->GetItemCount(), 0);
    EXPECT_FALSE(page.SearchViewActive());
    EXPECT_FALSE(page.SearchList()->isVisibleTo(&page));
    EXPECT_EQ(Text(IDC_ROW_COUNT), "0");
    EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "0.00");

    AddRow(kZhang);
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::No);
    // No returns IDNO and clears the page without writing anything.
    EXPECT_EQ(page.CanLeavePage(), IDNO);
    EXPECT_EQ(page.MainList()->GetItemCount(), 0);
    EXPECT_FALSE(page.HasUnsavedRows());
}

TEST_F(PageTest, ExportingSearchResultsKeepsTheBatchUnsaved) {
    AddRow(kZhang);
    AddRow(kLi);
    Type(IDC_SEARCH_TEXT, "6222002");
    Click(IDC_FIND);
    test::ScriptedPrompter prompter;
    prompter.ExpectSaveFile(dir.File("part.txt"));
    // In the search view the text export writes only the found rows, here one line. The batch is
    // therefore not marked saved.
    Click(IDC_EXPORT_TEXT);
    EXPECT_EQ(dir.Read("part.txt").count('\n'), 1);
    EXPECT_TRUE(page.HasUnsavedRows());
}

TEST_F(PageTest, ExcelExportChecksEveryRowFirst) {
    AddRow(kZhang);
    AddRow(kLi);
    // The imported line has an empty purpose and is refused, so the list keeps its two rows.
    const QString path = WriteImport("in.txt", "6222003||王五||3|||\r\n");
    test::ScriptedPrompter prompter;
    prompter.ExpectOpenFile(path)
        .ExpectMessage(QStringLiteral("您所导入的文件中第1条，请输入付款用途"))
        .ExpectMessage(QStringLiteral("总共导入"), Answer::Ok, true);
    Click(IDC_IMPORT_TEXT);
    // A row with an empty purpose put there directly stops the export before anything is written.
    page.MainList()->InsertItem(2, "3");
    for (int c = 1; c < 8; ++c)
        page.MainList()->SetItemText(2, c, c == 6 ? "" : "1");
    // The workbook export checks every row before anything else and names record 3 in its own
    // wording, not the keyed one. No save dialog is scripted.
    prompter.ExpectMessage(QStringLiteral("您所导出的记录中第3条，请保证用途内容不能为空"));
    Click(IDC_EXPORT_EXCEL);
}

TEST_F(PageTest, RegisterIsReloadedWhenShownAndAppendedOnce) {
    dir.Write("InsideAccount.txt", test::Gbk("6222001||张三||\r\n6222005|V|王|VN|\r\n"));
    // Hiding and showing the page makes it read the register from disk again.
    page.ShowWindow(false);
    page.ShowWindow(true);
    AddRow(kZhang); // known: nothing appended
    AddRow(kLi);
    AddRow(kLi); // appended once
    EXPECT_EQ(dir.Read("InsideAccount.txt"),
              test::Gbk("6222001||张三||\r\n6222005|V|王|VN|\r\n6222002|V9|李四|虚名|\r\n"));

    // A short line ends the reading with the format message; the lines before it are known.
    dir.Write("InsideAccount.txt", test::Gbk("6222007||甲||\r\n6222008|乙|\r\n6222009||丙||\r\n"));
    test::ScriptedPrompter prompter;
    // The second line has too few fields. Reading stops there with the format message, shown once
    // and owned by the page. The first line is known; the third, after the bad line, is not.
    prompter.ExpectMessage(QStringLiteral("导入文件格式错误，导入失败！"));
    page.ShowWindow(false);
    page.ShowWindow(true);
    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].owner, &page);
    EXPECT_TRUE(page.RegisterKnows("6222007"));
    EXPECT_FALSE(page.RegisterKnows("6222009"));
}

TEST_F(PageTest, RegisterSelectionLandsInBothListsInTheSearchView) {
    AddRow(kZhang);
    Type(IDC_SEARCH_TEXT, "6222001");
    Click(IDC_FIND);
    CListCtrl reg;
    for (int c = 0; c < 5; ++c)
        reg.InsertColumn(c, QString::number(c), 50);
    reg.SetCheckBoxes(true);
    // Three register rows with accounts 7000 to 7002 and names 名0 to 名2; rows 0 and 2 are ticked.
    for (int r = 0; r < 3; ++r) {
        reg.InsertItem(r, QString::number(r + 1));
        reg.SetItemText(r, 1, QStringLiteral("700%1").arg(r));
        reg.SetItemText(r, 3, QStringLiteral("名%1").arg(r));
    }
    reg.SetCheck(0, true);
    reg.SetCheck(2, true);
    // The ticked rows land, in order, in both the search list and the main list. The main list
    // numbers them 2 and 3, and they come without an amount, so column 5 is empty.
    EXPECT_EQ(page.AcceptRegisterSelection(&reg), 0);
    EXPECT_EQ(Column(page.SearchList(), 1), QStringList({"6222001", "7000", "7002"}));
    EXPECT_EQ(Column(page.MainList(), 1), QStringList({"6222001", "7000", "7002"}));
    EXPECT_EQ(Column(page.MainList(), 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(Column(page.MainList(), 5), QStringList({"12.00", "", ""}));
    EXPECT_EQ(Text(IDC_ROW_COUNT), "3");
    // A null list is refused with -1.
    EXPECT_EQ(page.AcceptRegisterSelection(nullptr), -1);
}

namespace {

// Double-clicks a row of a list as the mouse does.
void DoubleClickRow(CListCtrl* list, int row) {
    // The point is the centre of the row's column 1. The single click selects the row before the
    // double click picks it.
    const QPoint at = list->visualRect(list->Model()->index(row, 1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

TEST_F(PageTest, PickPayeeListsOwnBankEntriesAndFillsAccountAndName) {
    // The fourth field reads 是 for the first payee and 否 for the second. Only the first one is
    // listed by the picker.
    dir.Write("QuickAccount.txt",
              test::Gbk("组1|6222888|本行甲|是|澄湾银行|313001|营业部|超级网银|\r\n"
                        "组1|9555111|他行乙|否|别的银行|102002|支行|大小额|\r\n"));
    Click(IDC_ADD);
    // A virtual account typed beforehand must survive the pick.
    Type(IDC_IP_VIRTUAL_ACCOUNT, "V1");
    test::ScriptedPrompter prompter;
    int listed = -1;
    // The scripted picker is shown, its list is counted, and row 0 is double-clicked; the dialog's
    // result is returned as its answer.
    prompter.ExpectModal([&listed](QDialog& d) {
        d.show();
        auto* list = d.findChild<CListCtrl*>();
        listed = list->GetItemCount();
        DoubleClickRow(list, 0);
        return d.result();
    });
    Click(IDC_PICK_PAYEE);
    EXPECT_EQ(listed, 1); // only the payee held at the bank itself
    EXPECT_EQ(page.GetDlgItemText(IDC_IP_ACCOUNT), QStringLiteral("6222888"));
    EXPECT_EQ(page.GetDlgItemText(IDC_IP_NAME), QStringLiteral("本行甲"));
    EXPECT_EQ(page.GetDlgItemText(IDC_IP_VIRTUAL_ACCOUNT), QStringLiteral("V1"));

    // Leaving the picker without a pick changes nothing.
    Type(IDC_IP_NAME, "手输");
    // A picker that returns IDCANCEL leaves the account and the name as they were.
    prompter.ExpectModal([](QDialog&) { return IDCANCEL; });
    Click(IDC_PICK_PAYEE);
    EXPECT_EQ(page.GetDlgItemText(IDC_IP_ACCOUNT), QStringLiteral("6222888"));
    EXPECT_EQ(page.GetDlgItemText(IDC_IP_NAME), QStringLiteral("手输"));
}

TEST_F(PageTest, WorkbookExportReadsBackThroughTheWorkbookImport) {
    // An account with leading zeros and a remark that starts with "=" must come back from the
    // workbook as the same text, not as a number or a formula.
    AddRow({"0062220001", "V1", "张三", "", "12", "货款", "=1+1"});
    AddRow(kLi);
    test::ScriptedPrompter prompter;
    // before.txt captures the bank file for comparison after the workbook round trip.
    prompter.ExpectSaveFile(dir.File("before.txt"));
    Click(IDC_EXPORT_TEXT);
    prompter.ExpectSaveFile(dir.File("batch.xlsx")).ExpectMessage(QStringLiteral("导出excel成功"));
    Click(IDC_EXPORT_EXCEL);
    EXPECT_FALSE(page.HasUnsavedRows());
    ASSERT_TRUE(QFile::exists(dir.File("batch.xlsx")));

    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::No, false);
    // "修改" and "确定" with the row unchanged: the batch is unsaved again.
    page.MainList()->SelectRow(0);
    Click(IDC_MODIFY);
    Click(IDC_CONFIRM);
    // The question is answered No, which clears the page, so the workbook import below is the only
    // source of rows.
    page.CanLeavePage();
    prompter.ExpectOpenFile(dir.File("batch.xlsx"))
        .ExpectMessage(QString(), Answer::Ok, true); // the import's summary
    Click(IDC_IMPORT_EXCEL);
    ASSERT_EQ(page.MainList()->GetItemCount(), 2);
    // Leading zeros, the virtual account and the "=1+1" remark come back unchanged.
    EXPECT_EQ(page.MainList()->GetRowTexts(0),
              QStringList({"1", "0062220001", "V1", "张三", "", "12.00", "货款", "=1+1"}));
    EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "112.50");
    // The bank file written from the imported rows is the one written before, to the byte.
    prompter.ExpectSaveFile(dir.File("after.txt"));
    Click(IDC_EXPORT_TEXT);
    // The bank file written from the re-imported rows matches the first one byte for byte.
    EXPECT_EQ(dir.Read("after.txt"), dir.Read("before.txt"));
}

TEST_F(PageTest, AClerksWorkbookChangesNoDigitAndRoundsAwayNoFen) {
    // As a spreadsheet program saves what the clerk typed: the header row first, no title,
    // amounts and some accounts typed as numbers.
    const QStringList header = {"收款账户", "收款虚拟账号", "收款户名", "收款虚拟账号名",
                                "转账金额", "付款用途",     "附言"};
    const QString refusedAccount = dir.File("account.xlsx");
    ASSERT_TRUE(test::WriteWithOpenpyxl(refusedAccount,
                                        {header,
                                         {"6222001", "", "张三", "", "#12.5", "货款"},
                                         {"#6222020000000001", "", "李四", "", "#3", "货款"},
                                         {"#62220005", "", "孙七", "", "8", "货款"}}));
    // A leading "#" marks the cells written as numbers. Every refused workbook record gets two
    // messages with the same number: the numbered check message, then the row format message. Both
    // count records from 1, below the header row.
    test::ScriptedPrompter prompter;
    // Accounts the spreadsheet holds as numbers, long or short, are refused by the page's digit
    // check on this page, as they always were; the payee above them is kept.
    prompter.ExpectOpenFile(refusedAccount)
        .ExpectMessage(QStringLiteral("您所导入的文件中第2条，收款账号请输入数字"))
        .ExpectMessage(QStringLiteral("导入文件中第2行格式错误，导入失败！"))
        .ExpectMessage(QStringLiteral("您所导入的文件中第3条，收款账号请输入数字"))
        .ExpectMessage(QStringLiteral("导入文件中第3行格式错误，导入失败！"))
        .ExpectMessage(QStringLiteral("总共导入3条信息\r\n成功导入1条信息"));
    Click(IDC_IMPORT_EXCEL);
    EXPECT_EQ(Column(page.MainList(), 1), QStringList({"6222001"}));

    const QString book = dir.File("book.xlsx");
    ASSERT_TRUE(test::WriteWithOpenpyxl(
        book, {header,
               {"6222001", "", "张三", "", "#12.5", "货款"}, // row 2: the first payee
               {"6222002", "", "李四", "", "#0.1+0.2", "拨款"},
               {"6222003", "", "王五", "", "#1234567.891", "货款"},
               {"6222004", "", "赵六", "", "#105.315", "货款"}, // the sheet shows 105.32
               {"62220005", "", "孙七", "", "8", "货款"},
               {"6222006", "", "周八", "", "12.345", "货款"}}));
    // The computed 0.1+0.2 is taken as 0.30. Numbers with a third decimal, 1234567.891 and
    // 105.315, are refused even where the sheet shows a rounded value. The text "12.345" is
    // refused as in keying, and the text "8" becomes 8.00.
    prompter.ExpectOpenFile(book)
        .ExpectMessage(QStringLiteral("您所导入的文件中第3条，金额格式错误"))
        .ExpectMessage(QStringLiteral("导入文件中第3行格式错误，导入失败！"))
        .ExpectMessage(QStringLiteral("您所导入的文件中第4条，金额格式错误"))
        .ExpectMessage(QStringLiteral("导入文件中第4行格式错误，导入失败！"))
        .ExpectMessage(QStringLiteral("您所导入的文件中第6条，金额格式错误"))
        .ExpectMessage(QStringLiteral("导入文件中第6行格式错误，导入失败！"))
        .ExpectMessage(QStringLiteral("总共导入6条信息\r\n成功导入3条信息"));
    Click(IDC_IMPORT_EXCEL);
    EXPECT_EQ(Column(page.MainList(), 1),
              QStringList({"6222001", "6222001", "6222002", "62220005"}));
    // 12.50 from the first workbook plus 12.50 + 0.30 + 8.00 makes 33.30.
    EXPECT_EQ(Column(page.MainList(), 5), QStringList({"12.50", "12.50", "0.30", "8.00"}));
    EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "33.30");
}

TEST_F(PageTest, AnImportStoppedByABadLineStillCountsAndMirrorsWhatItStored) {
    AddRow(kZhang);
    // The fuzzy search for "6222" leaves the page in the search view, showing the one row.
    Type(IDC_SEARCH_TEXT, "6222");
    Click(IDC_FUZZY_SEARCH);
    Click(IDC_FIND);
    // The third line is malformed. The two lines before it are stored and appear in both lists,
    // and the summary still counts 3 read and 2 stored.
    const QString path =
        WriteImport("in.txt", "6222010||甲||1|货款||\r\n6222011||乙||2|货款||\r\n坏行\r\n");
    test::ScriptedPrompter prompter;
    prompter.ExpectOpenFile(path)
        .ExpectMessage(QStringLiteral("导入文件格式错误，导入失败！"))
        .ExpectMessage(QStringLiteral("总共导入3条信息\r\n成功导入2条信息"));
    Click(IDC_IMPORT_TEXT);
    EXPECT_EQ(Column(page.SearchList(), 1), QStringList({"6222001", "6222010", "6222011"}));
    EXPECT_EQ(Column(page.MainList(), 1), QStringList({"6222001", "6222010", "6222011"}));
    EXPECT_EQ(Text(IDC_ROW_COUNT), "3");
    // 12 + 1 + 2 = 15.00.
    EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "15.00");
}

TEST_F(PageTest, TheTextImportsRowLimitCountsTheWholeBatchInTheSearchView) {
    std::vector<QStringList> rows;
    // 4998 rows go straight into the main list, each with an amount of 1.00. The keyed row that
    // follows makes 4999.
    for (int i = 0; i < 4998; ++i)
        rows.push_back({QString::number(i + 1), QStringLiteral("7%1").arg(i), "",
                        QStringLiteral("甲"), "", "1.00", QStringLiteral("货款"), ""});
    page.MainList()->AppendRows(std::move(rows));
    AddRow(kZhang); // the batch's 4,999th row
    Type(IDC_SEARCH_TEXT, "6222001");
    Click(IDC_FIND);
    ASSERT_EQ(page.SearchList()->GetItemCount(), 1);
    // Three lines arrive with room for only one. The first is stored, and the limit message ends
    // the import, because the count is the main list's, not the one found row.
    const QString path = WriteImport(
        "in.txt", "6222010||乙||1|货款||\r\n6222011||丙||1|货款||\r\n6222012||丁||1|货款||\r\n");
    test::ScriptedPrompter prompter;
    prompter.ExpectOpenFile(path)
        .ExpectMessage(QStringLiteral("已超过代发工具上限五千条!导入终止"))
        .ExpectMessage(QStringLiteral("总共导入"), Answer::Ok, true);
    Click(IDC_IMPORT_TEXT);
    EXPECT_EQ(page.MainList()->GetItemCount(), 5000);
    // The search list holds the found row plus the one imported row.
    EXPECT_EQ(page.SearchList()->GetItemCount(), 2);
}

TEST_F(PageTest, ANewPayeeIsNeverHiddenBehindEmptyLinesAtTheRegistersEnd) {
    // The register ends in two empty lines. The new payee's line follows the last record directly,
    // and the empty lines are gone.
    dir.Write("InsideAccount.txt", test::Gbk("6222005|V|王|VN|\r\n\r\n\r\n"));
    page.ShowWindow(false);
    page.ShowWindow(true);
    AddRow(kZhang);
    EXPECT_EQ(dir.Read("InsideAccount.txt"), test::Gbk("6222005|V|王|VN|\r\n6222001||张三||\r\n"));
}

TEST_F(PageTest, AfterAnImportModifyNeverWritesTheLastLineOverAnotherRow) {
    // Each import follows a keyed row that is left selected. The helper then checks that "修改"
    // offers only the row the fields show and changes no row.
    const QString text =
        WriteImport("in.txt", "6222010||甲||1|货款||\r\n6222011||乙||2|货款||\r\n");
    const QString book = WriteWorkbook("in.xlsx", {{"6222020", "", "丙", "", "3", "货款", ""},
                                                   {"6222021", "", "丁", "", "4", "货款", ""}});
    for (int id : {IDC_IMPORT_TEXT, IDC_IMPORT_EXCEL}) {
        AddRow(kZhang); // row 1 selected before the import
        test::ScriptedPrompter prompter;
        prompter.ExpectOpenFile(id == IDC_IMPORT_TEXT ? text : book)
            .ExpectMessage(QStringLiteral("总共导入2条信息\r\n成功导入2条信息"));
        Click(id);
        EXPECT_EQ(page.MainList()->GetItemCount(), 3);
        ExpectModifyActsOnTheShownRecord(id == IDC_IMPORT_TEXT ? "text" : "workbook");
        // 12 + 1 + 2 = 15.00 for the text file; 12 + 3 + 4 = 19.00 for the workbook.
        EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), id == IDC_IMPORT_TEXT ? "15.00" : "19.00");
        // The No answer clears the page, so each import starts from one keyed row.
        prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::No);
        page.CanLeavePage();
    }
    // A register selection leaves no row selected either.
    AddRow(kZhang);
    TakeFromRegister("7001");
    ExpectModifyActsOnTheShownRecord("register");
}

TEST_F(PageTest, SearchModifyAndBackLeaveTheOtherRowsAlone) {
    AddRow(kZhang);
    AddRow(kLi); // the main list's selection
    Type(IDC_SEARCH_TEXT, "6222001");
    Click(IDC_FIND);
    // Nothing found is selected yet: "修改" offers nothing.
    ExpectModifyActsOnTheShownRecord("search, no row");
    page.SearchList()->SelectRow(0);
    Click(IDC_MODIFY);
    Type(IDC_REMARK, "改");
    // The found row's remark change is written to main row 1.
    Click(IDC_CONFIRM);
    Click(IDC_SHOW_ALL);
    EXPECT_EQ(Column(page.MainList(), 7), QStringList({"改", ""}));
    // Back in the main list, the selection and the fields must agree again before "修改" is trusted.
    ExpectModifyActsOnTheShownRecord("back from the search");
    EXPECT_EQ(Column(page.MainList(), 3), QStringList({"张三", "李四"}));

    // A modification begun in the main list goes on in the search view when the row is found,
    // and ends when it is not.
    page.MainList()->SelectRow(1);
    Click(IDC_MODIFY);
    Type(IDC_REMARK, "再改");
    Type(IDC_SEARCH_TEXT, "6222002");
    // The search finds the row being modified, so modify mode goes on and "确定" writes 再改 into main
    // row 2.
    Click(IDC_FIND);
    Click(IDC_CONFIRM);
    Click(IDC_SHOW_ALL);
    EXPECT_EQ(Column(page.MainList(), 7), QStringList({"改", "再改"}));
    // This time the search does not find the row being modified. Modify mode ends, confirm turns
    // off, and no name changes.
    page.MainList()->SelectRow(0);
    Click(IDC_MODIFY);
    Type(IDC_SEARCH_TEXT, "6222002");
    Click(IDC_FIND);
    EXPECT_FALSE(Enabled(IDC_CONFIRM));
    EXPECT_FALSE(page.ModifyMode());
    Click(IDC_SHOW_ALL);
    EXPECT_EQ(Column(page.MainList(), 3), QStringList({"张三", "李四"}));
}

TEST_F(PageTest, ImportedAmountsAreStoredAsKeyedAmountsAre) {
    // Amounts are tidied the same way whether they are imported as text, imported from a workbook
    // or keyed. Leading zeros are dropped, a missing integer digit is supplied, and two decimals
    // are kept: .5 and .50 become 0.50, 0012 becomes 12.00, 0012.3 becomes 12.30, and 007 becomes
    // 7.00.
    const QString text =
        WriteImport("in.txt", "6222010||甲||.5|货款||\r\n6222011||乙||0012|货款||\r\n"
                              "6222012||己||.50|货款||\r\n");
    const QString book = WriteWorkbook("in.xlsx", {{"6222020", "", "丙", "", ".5", "货款", ""},
                                                   {"6222021", "", "丁", "", "0012.3", "货款", ""},
                                                   {"6222022", "", "庚", "", ".50", "货款", ""}});
    test::ScriptedPrompter prompter;
    prompter.ExpectOpenFile(text).ExpectMessage(QStringLiteral("总共导入"), Answer::Ok, true);
    Click(IDC_IMPORT_TEXT);
    prompter.ExpectOpenFile(book).ExpectMessage(QStringLiteral("总共导入"), Answer::Ok, true);
    Click(IDC_IMPORT_EXCEL);
    AddRow({"6222030", "", "戊", "", "007", "货款", ""});
    AddRow({"6222031", "", "辛", "", ".50", "货款", ""});
    EXPECT_EQ(Column(page.MainList(), 5),
              QStringList({"0.50", "12.00", "0.50", "0.50", "12.30", "0.50", "7.00", "0.50"}));
    prompter.ExpectSaveFile(dir.File("batch.txt"));
    Click(IDC_EXPORT_TEXT);
    // The text export writes the tidied amounts, in the order the rows were stored.
    EXPECT_EQ(dir.Read("batch.txt"),
              test::Gbk("6222010||甲||0.50|货款||\r\n6222011||乙||12.00|货款||\r\n"
                        "6222012||己||0.50|货款||\r\n6222020||丙||0.50|货款||\r\n"
                        "6222021||丁||12.30|货款||\r\n6222022||庚||0.50|货款||\r\n"
                        "6222030||戊||7.00|货款||\r\n6222031||辛||0.50|货款||\r\n"));
}

TEST_F(PageTest, AnEmptyLineEndsTheImportAndTheSummarySaysWhatWasNotRead) {
    struct Case {
        const char* file;
        QString summary;
    };
    const Case cases[] = {
        {"6222010||甲||1|货款||\r\n6222011||乙||2|货款||\r\n\r\n6222012||丙||3|货款||\r\n"
         "\r\n6222013||丁||4|货款||",
         QStringLiteral("总共导入2条信息\r\n成功导入2条信息\r\n"
                        "文件第3行为空行，读取到此结束，其后2行未导入")},
        // Empty lines at the end hide nothing.
        {"6222010||甲||1|货款||\r\n\r\n\r\n", QStringLiteral("总共导入1条信息\r\n成功导入1条信息")},
    };
    for (const Case& c : cases) {
        const QString path = WriteImport("in.txt", QString::fromUtf8(c.file));
        test::ScriptedPrompter prompter;
        prompter.ExpectOpenFile(path).ExpectMessage(c.summary);
        Click(IDC_IMPORT_TEXT);
        prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::No);
        // The No answer clears the page before the next case.
        page.CanLeavePage();
    }
    // A chosen file that cannot be read is named.
    test::ScriptedPrompter prompter;
    // A chosen file that does not exist is named by its full path in the message, and nothing is
    // stored.
    prompter.ExpectOpenFile(dir.File("gone.txt"))
        .ExpectMessage(QStringLiteral("无法打开文件“%1”，导入失败。").arg(dir.File("gone.txt")));
    Click(IDC_IMPORT_TEXT);
    EXPECT_EQ(page.MainList()->GetItemCount(), 0);
}

TEST_F(PageTest, AnImportThatStoresNothingLeavesThePageLeavable) {
    // The only line is refused, so nothing is stored and the page is never marked unsaved.
    // CanLeavePage then returns 0 without asking.
    const QString path = WriteImport("in.txt", "62x||甲||1|货款||\r\n");
    test::ScriptedPrompter prompter;
    prompter.ExpectOpenFile(path)
        .ExpectMessage(QStringLiteral("您所导入的文件中第1条，收款账号请输入数字"))
        .ExpectMessage(QStringLiteral("总共导入1条信息\r\n成功导入0条信息"));
    Click(IDC_IMPORT_TEXT);
    EXPECT_FALSE(page.HasUnsavedRows());
    EXPECT_EQ(page.CanLeavePage(), 0); // no question
}

TEST_F(PageTest, APayeeTheRegisterCannotTakeIsToldAndItsRowStays) {
    // A register that cannot be read or written: its path is a folder.
    ASSERT_TRUE(QDir(dir.Path()).mkdir(QStringLiteral("InsideAccount.txt")));
    // The register message names the file and ends by saying that the keyed record stays in the
    // list.
    const QString notSaved = QStringLiteral("未能保存到名册：名册文件“InsideAccount.txt”无法读取。"
                                            "录入的记录已保留在列表中。");
    test::ScriptedPrompter prompter;
    // For a keyed row the message starts with the payee's account.
    prompter.ExpectMessage(QStringLiteral("收款人账号“6222001”") + notSaved);
    AddRow(kZhang);
    ASSERT_EQ(prompter.Shown().size(), 1u);
    // The message is owned by the page, and the row is stored even though its payee could not be
    // registered.
    EXPECT_EQ(prompter.Shown()[0].owner, &page);
    EXPECT_EQ(Column(page.MainList(), 1), QStringList({"6222001"}));
    EXPECT_TRUE(page.HasUnsavedRows());
    // The payee stays unknown, so its next row tries again.
    EXPECT_FALSE(page.RegisterKnows("6222001"));
    prompter.ExpectMessage(QStringLiteral("收款人账号“6222001”") + notSaved);
    // Since the first append failed, the payee is still unknown, and the same row tries and fails
    // again with the same message.
    AddRow(kZhang);

    // An import writes its new payees in one append, and says once that they were not saved.
    const QString path =
        WriteImport("in.txt", "6222003||王五||1|拨款||\r\n6222004||赵六||2|拨款||\r\n");
    // The import's summary comes first. After it, one message counts the 2 new payees instead of
    // one message for each of them.
    prompter.ExpectOpenFile(path)
        .ExpectMessage(QStringLiteral("总共导入"), Answer::Ok, true)
        .ExpectMessage(QStringLiteral("2个新收款人") + notSaved);
    Click(IDC_IMPORT_TEXT);
    EXPECT_EQ(Column(page.MainList(), 1),
              QStringList({"6222001", "6222001", "6222003", "6222004"}));
    EXPECT_TRUE(prompter.AllAnswered());
}

TEST_F(PageTest, ARegisterLineInPlaceIsSavedEvenWhenItsFolderCannotBeSynced) {
    // A copy of the page's save calls with only the folder sync made to fail, installed for the
    // rest of the test.
    detail::SaveCalls calls = detail::saveCalls;
    calls.syncFolder = test::SyncFailing;
    test::SaveCallsReplaced failing(calls);
    // The new payee is in the register: no word of a failure, and its next row appends nothing.
    test::ScriptedPrompter prompter;
    AddRow(kZhang);
    EXPECT_TRUE(page.RegisterKnows("6222001"));
    AddRow(kZhang);
    // The register holds the one line, and the second row of the same payee appended nothing.
    EXPECT_EQ(dir.Read("InsideAccount.txt"), test::Gbk("6222001||张三||\r\n"));
    EXPECT_EQ(page.MainList()->GetItemCount(), 2);
    EXPECT_TRUE(prompter.Shown().empty());
}

TEST_F(PageTest, AnImportOfManyNewPayeesAppendsEachToTheRegisterOnceInOrder) {
    // Enough lines for the register to be written in pieces while the import runs.
    const QByteArray oldRegister = test::Gbk("6229999||旧||");
    dir.Write("InsideAccount.txt", oldRegister);
    page.ShowWindow(false);
    page.ShowWindow(true);
    QString lines;
    // The expected register is the old line, now ended with CRLF, then one line for each new payee
    // in import order.
    QByteArray expected = oldRegister + "\r\n";
    for (int i = 1; i <= 4000; ++i) {
        // Payee numbers are padded to four digits, so accounts run from 62220001 to 62224000.
        const QString n = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        lines += QStringLiteral("6222%1||名%1||1|拨款||\r\n").arg(n);
        // A payee already in the register, and one the batch repeats, append nothing.
        if (i == 10)
            lines += QStringLiteral("6229999||旧||1|拨款||\r\n6222%1||名%1||2|拨款||\r\n").arg(n);
        expected += test::Gbk(QStringLiteral("6222%1||名%1||\r\n").arg(n));
    }
    // The appended text is longer than one piece, so the register is written in several pieces.
    ASSERT_GT(expected.size(), RecordLinesAppend::kPieceBytes);
    test::ScriptedPrompter prompter;
    prompter.ExpectOpenFile(WriteImport("in.txt", lines))
        .ExpectMessage(QStringLiteral("总共导入4002条信息\r\n成功导入4002条信息"));
    Click(IDC_IMPORT_TEXT);
    EXPECT_TRUE(prompter.AllAnswered());
    // 4000 numbered payees plus the two extra lines at i == 10 make 4002 rows, while the register
    // gains only 4000 lines.
    EXPECT_EQ(page.MainList()->GetItemCount(), 4002);
    EXPECT_EQ(dir.Read("InsideAccount.txt"), expected);
    // No other file whose name starts with InsideAccount is left in the folder after the pieces
    // are written.
    EXPECT_EQ(QDir(dir.Path()).entryList({QStringLiteral("InsideAccount*")}, QDir::Files),
              QStringList{"InsideAccount.txt"});
    // The last payee of the import is known once the import has ended.
    EXPECT_TRUE(page.RegisterKnows("62224000"));
}

TEST_F(PageTest, ASaveThatDoesNotReachTheDiskWholeIsAFailureAndLosesNothing) {
    // A batch whose files stay below Qt's 16 KiB write buffer, one whose files go above it, and
    // one whose register lines are written in pieces as they come, the disk full before the
    // first piece or only before the last lines.
    const struct {
        int rows;
        rlim_t fileRoom; // bytes a file may hold on the full disk
    } cases[] = {{3, 40}, {1000, 10000}, {4000, 50000}, {4000, 70000}};
    const QByteArray oldRegister = test::Gbk("6229999||旧||\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        // Each case starts from the same register and an earlier batch file, whose text must
        // outlast every failed save.
        dir.Write("InsideAccount.txt", oldRegister);
        dir.Write("batch.txt", "the batch saved before");
        page.ShowWindow(false);
        page.ShowWindow(true);
        QString lines;
        for (int i = 1; i <= c.rows; ++i)
            lines += QStringLiteral("6222%1||名%1||1|拨款||\r\n").arg(i, 4, 10, QLatin1Char('0'));
        const QString path = WriteImport("in.txt", lines);
        test::ScriptedPrompter prompter;
        {
            // Inside this block a file may grow only to fileRoom bytes. The register append fails,
            // so the message counts every imported row as an unsaved payee and the register stays
            // as it was.
            test::FileSizeLimit fullDisk(c.fileRoom);
            // The register append: the rows stay, the register as it was.
            prompter.ExpectOpenFile(path)
                .ExpectMessage(QStringLiteral("总共导入"), Answer::Ok, true)
                .ExpectMessage(
                    QStringLiteral("%1个新收款人未能保存到名册：名册文件"
                                   "“InsideAccount.txt”无法写入。录入的记录已保留在列表中。")
                        .arg(c.rows));
            Click(IDC_IMPORT_TEXT);
            EXPECT_EQ(dir.Read("InsideAccount.txt"), oldRegister);
            ASSERT_EQ(page.MainList()->GetItemCount(), c.rows);

            // "导出文本": a failure, and the batch is still unsaved.
            prompter.ExpectSaveFile(dir.File("batch.txt"))
                .ExpectMessage(QStringLiteral("导出文本文件失败"));
            Click(IDC_EXPORT_TEXT);
            EXPECT_TRUE(page.HasUnsavedRows());

            // The leave question's "是": the page keeps its rows and stays.
            prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Yes)
                .ExpectSaveFile(dir.File("batch.txt"))
                .ExpectMessage(QStringLiteral("导出文本文件失败"));
            EXPECT_EQ(page.CanLeavePage(), -1);
            EXPECT_EQ(page.MainList()->GetItemCount(), c.rows);
            EXPECT_TRUE(page.HasUnsavedRows());
            // The earlier batch file still holds its old text, so the failed saves left none of
            // the new batch in it.
            EXPECT_EQ(dir.Read("batch.txt"), "the batch saved before");
        }
        // With room on the disk the same batch is saved whole.
        prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Yes)
            .ExpectSaveFile(dir.File("batch.txt"))
            .ExpectMessage(QStringLiteral("导出文本成功"));
        // Outside the block the same batch is written whole, one CRLF line per row, and the answer
        // is IDYES.
        EXPECT_EQ(page.CanLeavePage(), IDYES);
        EXPECT_EQ(dir.Read("batch.txt").count("\r\n"), c.rows);
        EXPECT_TRUE(prompter.AllAnswered());
        // Runs the queued work before the next case shows the page again.
        test::ProcessPosted();
    }
}

TEST_F(PageTest, TheWordsOfTheLongestAmountAreNotCut) {
    ExpectLongestAmountWordsFit();
}

// A heading or cell cut short by its column offers its whole text as the tooltip, and only
// then; widened by the clerk, the column shows it whole and the tooltip goes.
TEST_F(PageTest, ATextCutShortByItsColumnIsOfferedWholeAsTheTooltip) {
    AddRow(
        {"6222000011112222", "", QStringLiteral("张三"), "", "12.00", QStringLiteral("货款"), ""});
    CListCtrl* list = page.MainList();
    QAbstractItemModel* model = list->model();
    // Both helpers read the tooltip that the list's model gives for a heading or for a cell of row
    // 0.
    auto headingTip = [&](int col) {
        return model->headerData(col, Qt::Horizontal, Qt::ToolTipRole).toString();
    };
    auto cellTip = [&](int col) {
        return model->data(model->index(0, col), Qt::ToolTipRole).toString();
    };
    // Columns the clerk narrowed.
    list->horizontalHeader()->resizeSection(1, 80);
    // With columns 1 and 4 at 80 pixels, the 16-digit account and the heading of column 4 no
    // longer fit and get tooltips. Column 0's heading and the short texts in columns 3 and 5 fit
    // and get none.
    list->horizontalHeader()->resizeSection(4, 80);
    EXPECT_EQ(headingTip(4), QStringLiteral("收款虚拟账号名（非必输）"));
    EXPECT_EQ(headingTip(0), QString());
    EXPECT_EQ(cellTip(1), QStringLiteral("6222000011112222"));
    EXPECT_EQ(cellTip(3), QString());
    EXPECT_EQ(cellTip(5), QString());

    // At 400 pixels both texts fit, and their tooltips are gone.
    list->horizontalHeader()->resizeSection(1, 400);
    list->horizontalHeader()->resizeSection(4, 400);
    EXPECT_EQ(cellTip(1), QString());
    EXPECT_EQ(headingTip(4), QString());
}

// The search block's radios are wide enough for their captions: none touches the next.
TEST_F(PageTest, TheSearchRadiosHoldTheirCaptions) {
    QWidget* previous = nullptr;
    for (int id : {IDC_FIELD_ACCOUNT, IDC_FIELD_NAME, IDC_FIELD_AMOUNT, IDC_EXACT_SEARCH,
                   IDC_FUZZY_SEARCH, IDC_SEARCH_TEXT}) {
        QWidget* control = page.Item<QWidget>(id);
        ASSERT_TRUE(control) << id;
        // The search text field is checked only for its place, not against its size hint.
        if (id != IDC_SEARCH_TEXT) {
            EXPECT_LE(control->sizeHint().width(), control->width()) << id;
        }
        if (previous) {
            // geometry().right() is the last pixel inside the previous control, so right() + 1 is
            // the first pixel after it, and the next control must start beyond that.
            EXPECT_LT(previous->geometry().right() + 1, control->x()) << id;
        }
        previous = control;
    }
}

TEST_F(PageTest, AWorkbookThatCrashesItsReaderIsReportedAndTheBatchStays) {
    AddRow(kZhang);
    AddRow(kLi);
    const QStringList before = page.MainList()->GetRowTexts(1);
    // The files come from the test data folder named by VLT_TEST_DATA_DIR at build time.
    const QString hostile = QStringLiteral(VLT_TEST_DATA_DIR "/framework/hostile/");
    struct Case {
        const char* file;
        QString message;
    };
    const std::vector<Case> cases = {
        // orcus ends its process on the character reference "&#x110000;" (an assertion).
        {"charref-beyond-unicode.xlsx",
         QStringLiteral("导入Excel文件失败：读取该文件时读取程序异常终止，文件可能已损坏。")},
        // FreeXL's opening of this copy of kinds.xls (two bytes changed) ends its process.
        {"freexl-crash.xls",
         QStringLiteral("导入Excel文件失败：读取该文件时读取程序异常终止，文件可能已损坏。")},
    };
    // In each case one message reports that the reader ended abnormally. The second row, the
    // counters and the unsaved state stay as they were before the import.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::ScriptedPrompter prompter;
        prompter.ExpectOpenFile(hostile + QLatin1String(c.file)).ExpectMessage(c.message);
        Click(IDC_IMPORT_EXCEL);
        EXPECT_TRUE(prompter.AllAnswered());
        ASSERT_EQ(page.MainList()->GetItemCount(), 2);
        EXPECT_EQ(page.MainList()->GetRowTexts(1), before);
        EXPECT_EQ(Text(IDC_ROW_COUNT), "2");
        EXPECT_EQ(Text(IDC_TOTAL_AMOUNT), "112.50");
        EXPECT_TRUE(page.HasUnsavedRows());
    }
}

TEST_F(PageTest, NoTextExportWritesARowThatNoImportWouldTakeBack) {
    AddRow(kZhang);
    // A register's payee arrives without an amount, to be completed with "修改".
    TakeFromRegister("7001", QStringLiteral("名"));
    const QString refused = QStringLiteral("您所导出的记录中第2条，请输入转账金额");
    dir.Write("out.txt", "old");
    test::ScriptedPrompter prompter;
    // The text export checks every row before it asks for a file. No save dialog is scripted, and
    // out.txt keeps "old".
    prompter.ExpectMessage(refused);
    Click(IDC_EXPORT_TEXT);
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_TRUE(page.HasUnsavedRows());
    // The leave question's Yes: nothing written, and the page stays as Cancel keeps it.
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Yes)
        .ExpectMessage(refused);
    // The leave question's Yes runs the same check. The refusal keeps the page, returns -1 and
    // leads to the same restore as Cancel.
    EXPECT_EQ(page.CanLeavePage(), -1);
    EXPECT_TRUE(prompter.AllAnswered());
    test::ProcessPosted();
    EXPECT_EQ(nav.restored, std::vector<int>({100}));
    EXPECT_EQ(page.MainList()->GetItemCount(), 2);
    EXPECT_EQ(dir.Read("out.txt"), "old");

    // Completed, the batch is written and reads back whole.
    page.MainList()->SelectRow(1);
    Click(IDC_MODIFY);
    // Keying the amount completes the row taken from the register.
    Type(IDC_AMOUNT, "5");
    Click(IDC_CONFIRM);
    prompter.ExpectSaveFile(dir.File("out.txt"));
    Click(IDC_EXPORT_TEXT);
    EXPECT_FALSE(page.HasUnsavedRows());
    // ClearPage empties the list, so the rows read back come only from out.txt.
    page.ClearPage();
    prompter.ExpectOpenFile(dir.File("out.txt"))
        .ExpectMessage(QStringLiteral("总共导入2条信息\r\n成功导入2条信息"));
    Click(IDC_IMPORT_TEXT);
    EXPECT_EQ(Column(page.MainList(), 5), QStringList({"12.00", "5.00"}));
}

TEST_F(PageTest, AfterAnImportTheFieldsShowTheLastRowStoredOrNothing) {
    QString words = QStringLiteral("1000.00");
    // AmountToChineseWords turns the text into its words in place. words is the text that the
    // words field should show for 1000.00.
    AmountToChineseWords(&words);
    // The first row is stored, its 1000 shown as 1000.00. The second has no name and is refused;
    // its amount "2 " carries a trailing space.
    const std::vector<QStringList> stored = {{"6222010", "", "甲", "", "1000", "货款", ""},
                                             {"6222011", "", "", "", "2 ", "货款", ""}};
    // The refused row carries a remark, which must not be left in the remark field.
    const std::vector<QStringList> refused = {{"6222012", "", "", "", "3", "货款", "附"}};
    // Joins a row's fields with "|" and ends the line with "|" and CRLF, the text import's layout.
    auto text = [](const std::vector<QStringList>& rows) {
        QString lines;
        for (const QStringList& r : rows)
            lines += r.join('|') + "|\r\n";
        return lines;
    };
    struct Case {
        int button;
        QString file;
        QStringList messages; // the refused lines' messages, then the summary
        QStringList fields;   // account, name, amount, words, remark; empty: all empty
    };
    // The workbook cases add a row format message after each numbered one. The fields show the
    // last stored row, never the refused line, and with nothing stored all five fields are empty.
    const Case cases[] = {
        {IDC_IMPORT_TEXT,
         WriteImport("stored.txt", text(stored)),
         {QStringLiteral("您所导入的文件中第2条，请输入户名"),
          QStringLiteral("总共导入2条信息\r\n成功导入1条信息")},
         {"6222010", "甲", "1000.00", words, ""}},
        {IDC_IMPORT_EXCEL,
         WriteWorkbook("stored.xlsx", stored),
         {QStringLiteral("您所导入的文件中第2条，请输入户名"),
          QStringLiteral("导入文件中第2行格式错误，导入失败！"),
          QStringLiteral("总共导入2条信息\r\n成功导入1条信息")},
         {"6222010", "甲", "1000.00", words, ""}},
        {IDC_IMPORT_TEXT,
         WriteImport("refused.txt", text(refused)),
         {QStringLiteral("您所导入的文件中第1条，请输入户名"),
          QStringLiteral("总共导入1条信息\r\n成功导入0条信息")},
         {}},
        {IDC_IMPORT_EXCEL,
         WriteWorkbook("refused.xlsx", refused),
         {QStringLiteral("您所导入的文件中第1条，请输入户名"),
          QStringLiteral("导入文件中第1行格式错误，导入失败！"),
          QStringLiteral("总共导入1条信息\r\n成功导入0条信息")},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        page.ClearPage();
        test::ScriptedPrompter prompter;
        prompter.ExpectOpenFile(c.file);
        for (const QString& m : c.messages)
            prompter.ExpectMessage(m);
        Click(c.button);
        EXPECT_TRUE(prompter.AllAnswered());
        const QStringList shown = {Text(IDC_IP_ACCOUNT), Text(IDC_IP_NAME), Text(IDC_AMOUNT),
                                   Text(IDC_AMOUNT_WORDS), Text(IDC_REMARK)};
        // QStringList(5) is five empty texts.
        EXPECT_EQ(shown, c.fields.isEmpty() ? QStringList(5) : c.fields);
    }
}

TEST_F(PageTest, ANulIsRefusedKeyedImportedAndInTheRegister) {
    const QString nul(QChar(u'\0'));
    // In a field, as a lookup's result can put it there.
    Click(IDC_ADD);
    Key(kZhang);
    // The name is set straight into the field, with no keys typed, to put a NUL between its two
    // characters.
    page.Item<CEdit>(IDC_IP_NAME)->setText(QStringLiteral("张") + nul + QStringLiteral("三"));
    ConfirmKeyed(QStringLiteral("收款户名不能包含空字符"));

    // In a text file the line is no record line.
    ImportLines("6222010||甲" + nul + "||1|货款||\r\n",
                {QStringLiteral("导入文件格式错误，导入失败！")});
    // A NUL makes the text line malformed. The import fails with the format message and stores
    // nothing.
    EXPECT_EQ(page.MainList()->GetItemCount(), 0);

    // In the register it ends the reading as any malformed line does.
    dir.Write("InsideAccount.txt",
              test::Gbk("6222007||甲||\r\n6222008||乙" + nul + "||\r\n6222009||丙||\r\n"));
    test::ScriptedPrompter prompter;
    prompter.ExpectMessage(QStringLiteral("导入文件格式错误，导入失败！"));
    page.ShowWindow(false);
    page.ShowWindow(true);
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_TRUE(page.RegisterKnows("6222007"));
    EXPECT_FALSE(page.RegisterKnows("6222008"));
}

TEST_F(PageTest, AKeyedPayeeAfterAnImportIsRegisteredWithItsOwnFields) {
    // The last imported line's virtual account and name are not the next keyed payee's, whose
    // fields are empty, nor are a workbook's.
    const QString line = QStringLiteral("6222010|V77|王五|虚名五|1.00|货款||\r\n");
    const QString workbook =
        WriteWorkbook("one.xlsx", {{"6222012", "V78", "孙七", "虚名七", "1", "货款", ""}});
    struct Case {
        int button;
        QString file;
        QString account;
    };
    // Each case imports one record with both virtual fields, then keys a new payee whose virtual
    // fields are empty. The register must end with that payee's line with its own empty virtual
    // fields.
    const Case cases[] = {{IDC_IMPORT_TEXT, WriteImport("one.txt", line), "6222011"},
                          {IDC_IMPORT_EXCEL, workbook, "6222013"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        {
            test::ScriptedPrompter prompter;
            prompter.ExpectOpenFile(c.file);
            prompter.ExpectMessage(QStringLiteral("总共导入"), Answer::Ok, true);
            Click(c.button);
        }
        AddRow({c.account, "", "赵六", "", "2", "货款", ""});
        EXPECT_TRUE(dir.Read("InsideAccount.txt").endsWith(test::Gbk(c.account + "||赵六||\r\n")))
            << dir.Read("InsideAccount.txt").toStdString();
    }
}

TEST_F(PageTest, APurposeWithSpacesAroundItKeepsThemInTheListAndTheExport) {
    // The spaces around the purpose are kept as typed; the keyed 12 becomes 12.00, and the
    // imported 3.00 stays 3.00.
    AddRow({"6222001", "", "张三", "", "12", " 货款 ", ""});
    ImportLines("6222002||李四||3.00|  其他 ||\r\n");
    EXPECT_EQ(Column(page.MainList(), 6), QStringList({" 货款 ", "  其他 "}));
    test::ScriptedPrompter prompter;
    prompter.ExpectSaveFile(dir.File("out.txt"));
    Click(IDC_EXPORT_TEXT);
    // The export writes each purpose with its spaces, between the amount and the empty remark.
    EXPECT_EQ(dir.Read("out.txt"), test::Gbk("6222001||张三||12.00| 货款 ||\r\n"
                                             "6222002||李四||3.00|  其他 ||\r\n"));
}
