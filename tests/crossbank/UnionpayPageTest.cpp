// The card-network agency payment page, driven through its controls: its checks keyed and
// imported (the identity digits, the purpose codes), the record order of its files, its titles,
// and that it writes no register.

#include "bankdir/DialogTestUtil.h"
#include "crossbank/UnionpayPageDlg.h"
#include "framework/WorkbookReader.h"
#include "res/UnionpayPageTemplate.h"
#include "support/BatchPageFixture.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::bp;
using namespace vlt::res;

namespace {

struct Record {
    QString account, name, idDigits, amount, code = "00";
};

const Record kLi{"6222001", "李四", "12345X", "12", "03"};

class UnionpayPageTest : public test::BatchPageFixture<CUnionpayPageDlg> {
protected:
    CComboBox* Codes() { return page.Item<CComboBox>(IDC_PURPOSE); }
    // Keys a record after "新增"; the code is chosen from the box's list.
    void Key(const Record& r) {
        Click(IDC_ADD);
        Type(IDC_UN_ACCOUNT, r.account);
        Type(IDC_UN_NAME, r.name);
        Type(IDC_UN_ID_DIGITS, r.idDigits);
        Type(IDC_AMOUNT, r.amount);
        test::Choose(Codes(), r.code);
    }
    void Store(const Record& r) {
        Key(r);
        Click(IDC_CONFIRM);
    }
    static QString Line(const Record& r) {
        return QStringList({r.account, r.name, r.idDigits, r.amount, r.code}).join('|') + "|\r\n";
    }
};

} // namespace

// The legend is read from ten control ids counted up from IDC_UN_LEGEND: one heading label and
// then one label for each of the nine codes, 00 to 08. The box starts on "00", the same default
// the Record fields use.
TEST_F(UnionpayPageTest, TheCodesAreAListWithTheirLegend) {
    EXPECT_FALSE(Codes()->isEditable());
    EXPECT_EQ(test::Entries(Codes()), CUnionpayPageDlg::PurposeCodes());
    EXPECT_EQ(Codes()->GetWindowText(), "00");
    QStringList legend;
    for (int i = 0; i <= 9; ++i)
        legend << Text(IDC_UN_LEGEND + i);
    EXPECT_EQ(legend, QStringList({"付款用途：", "00-一般性付款", "01-个人账户付款", "02-现金付款",
                                   "03-营销返现", "04-商户资金结算", "05-农资收购", "06-跨境退税",
                                   "07-跨境汇款", "08-个人转账（境外）"}));
    // Only the page's own buttons are offered.
    for (int id : {IDC_EXIT, IDC_ADD_TO_REGISTER, IDC_OPEN_REGISTER, IDC_PICK_PAYEE})
        EXPECT_EQ(W(id), nullptr) << id;
}

// A case with an empty message must be stored. A case with keyed false goes only into the import
// file, never through the keyed dialog.
TEST_F(UnionpayPageTest, ChecksInTheirOrderKeyedAndImported) {
    struct Case {
        Record record;
        QString message; // empty: stored
        bool keyed = true;
    };
    const Case cases[] = {
        {{" ", "李四", "123456", "1"}, "请保证收款账号不能为空"},
        {{"6222", "", "123456", "1"}, "请输入户名"},
        // The identity digits are tested for length only, after trimming.
        {{"6222", "李四", "", "1"}, "请输入收款人身份证后6位"},
        {{"6222", "李四", "12345", "1"}, "请输入收款人身份证后6位"},
        {{"6222", "李四", " 1234 ", "1"}, "请输入收款人身份证后6位"},
        {{"6222", "李四", "abcdef", "1"}, ""},
        {{"6222", "李四", "X12345", "1"}, ""},
        {{"6222", "李四", "12345x", "1"}, ""},
        // Longer than the field takes by typing: only a file brings it.
        {{"6222", "李四", "1234567", "1"}, "", false},
        {{"6222", "李四", "123456", ""}, "请输入转账金额"},
        {{"6222", "李四", "123456", "十二元"}, "金额格式错误"},
        {{"6222", "李四", "123456", "1.2.3"}, "金额格式错误"},
        {{"6222", "李四", "123456", "0.0"}, "转账金额不能为0"},
        {{" 6222 ", "李四", "123456", "7", "08"}, ""},
        {kLi, ""},
    };
    // Every case adds its line here, rejected ones too. The import then meets the same records in
    // the same order and must report the same messages, one per line, as ImportWording(messages)
    // expects.
    QString lines;
    std::vector<QString> messages;
    std::vector<QStringList> keyed, imported;
    for (const Case& c : cases) {
        SCOPED_TRACE((c.record.idDigits + " " + c.record.amount + " " + c.message).toStdString());
        lines += Line(c.record);
        messages.push_back(c.message);
        if (c.message.isEmpty()) {
            // This is the row a stored record should produce. The account is trimmed (" 6222 "
            // becomes "6222"), the identity digits stay as given, and the amount gains two
            // decimals ("7" becomes "7.00"). This only works because every stored case uses a
            // whole-number amount.
            const QStringList row = {c.record.account.trimmed(), c.record.name, c.record.idDigits,
                                     c.record.amount + ".00", c.record.code};
            imported.push_back(row);
            if (c.keyed)
                keyed.push_back(row);
        }
        if (c.keyed) {
            Key(c.record);
            ConfirmKeyed(c.message);
        }
    }
    // Stored as they came, each after its row number.
    auto expectRows = [&](const std::vector<QStringList>& rows) {
        // Column 0 holds the row number, so mid(1) compares only the record's own columns.
        CListCtrl* list = page.MainList();
        ASSERT_EQ(list->GetItemCount(), int(rows.size()));
        for (int r = 0; r < list->GetItemCount(); ++r)
            EXPECT_EQ(list->GetRowTexts(r).mid(1), rows[size_t(r)]) << r;
    };
    expectRows(keyed);
    // Keyed rows 0 to 2 are "abcdef", "X12345" and "12345x". The lower-case x is kept as typed,
    // and column 3 is the identity digits.
    EXPECT_EQ(page.MainList()->GetItemText(2, 3), "12345x");
    // The list is emptied first, so imported rows are numbered from row 0 and can be compared with
    // the same expectRows.
    page.ClearPage();
    ImportLines(lines, ImportWording(messages));
    expectRows(imported);
}

// No trimming or padding is applied to the code. "03 " and "3" are refused like "x", and each
// refused line gives "请输入付款用途".
TEST_F(UnionpayPageTest, AnImportedCodeMustBeOneOfTheCodesExactly) {
    struct Case {
        QString code;
        bool stored;
    };
    const Case cases[] = {{"03", true}, {"08", true}, {"0", false}, {"030", false},
                          {"", false},  {"x", false}, {"3", false}, {"03 ", false}};
    QString lines;
    std::vector<QString> messages;
    QStringList codes;
    for (const Case& c : cases) {
        lines += Line({"6222", "李四", "123456", "1", c.code});
        messages.push_back(c.stored ? QString() : QStringLiteral("请输入付款用途"));
        if (c.stored)
            codes << c.code;
    }
    ImportLines(lines, ImportWording(messages));
    // Column 5 holds the code, so only "03" and "08" should remain, in file order.
    EXPECT_EQ(Column(page.MainList(), 5), codes);
    // The box shows the last row stored, not the last line read, whose code was none.
    EXPECT_EQ(Codes()->GetWindowText(), "08");
    // A row selected shows its code again.
    page.MainList()->SelectRow(1);
    // Row 1 is the "08" row. Modifying and confirming it without a change must keep that code.
    EXPECT_EQ(Codes()->GetWindowText(), "08");
    Click(IDC_MODIFY);
    Click(IDC_CONFIRM);
    EXPECT_EQ(page.MainList()->GetItemText(1, 5), "08");
}

// The amount field accepts "1a" while typing. A focus-out event sent straight to the field then
// rewrites "012" as "12".
TEST_F(UnionpayPageTest, AnyKeyGoesIntoTheAmountAndItIsTidiedOnLeavingIt) {
    Click(IDC_ADD);
    Type(IDC_AMOUNT, "1a");
    EXPECT_EQ(Text(IDC_AMOUNT), "1a");
    Type(IDC_AMOUNT, "012");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(W(IDC_AMOUNT), &out);
    EXPECT_EQ(Text(IDC_AMOUNT), "12");
}

// The routing register file exists before the page is shown again. The checks at the end prove it
// is still byte for byte the same.
TEST_F(UnionpayPageTest, FilesKeepTheRecordOrderAndNoRegisterIsWritten) {
    const QByteArray urgent = test::Gbk("6222001|李四|104100000004|中国银行北京分行|\r\n");
    dir.Write("UrgentAccount.txt", urgent);
    page.ShowWindow(false);
    page.ShowWindow(true);
    // Three rows arrive by two routes, keyed and imported. The text export must list them in that
    // order, with amounts padded ("0.5" becomes "0.50", "3" becomes "3.00").
    Store(kLi);
    Store({"7000", "王五", "000000", "0.5", "00"});
    ImportLines(Line({"8000", "赵六", "65432X", "3", "05"}));
    // "修改" holds both lists until it ends.
    page.MainList()->SelectRow(0);
    Click(IDC_MODIFY);
    EXPECT_FALSE(page.MainList()->isEnabled());
    Click(IDC_CANCEL);
    EXPECT_TRUE(page.MainList()->isEnabled());
    EXPECT_FALSE(Enabled(IDC_PRINT));

    // Each expectation answers the next box the page raises. Shown() keeps every box in order, so
    // index 0 is the text export's save dialog.
    test::ScriptedPrompter prompter;
    prompter.ExpectSaveFile(dir.File("out.txt"));
    Click(IDC_EXPORT_TEXT);
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_TRUE(prompter.Shown()[0].file.proposedName.startsWith(QStringLiteral("银联代付-")));
    EXPECT_EQ(dir.Read("out.txt"), test::Gbk("6222001|李四|12345X|12.00|03|\r\n"
                                             "7000|王五|000000|0.50|00|\r\n"
                                             "8000|赵六|65432X|3.00|05|\r\n"));

    const QString book = dir.File("out.xlsx");
    // The workbook's save dialog follows the text one, so it is Shown()[1]. The success message
    // comes after it.
    prompter.ExpectSaveFile(book).ExpectMessage(QStringLiteral("导出excel成功"));
    Click(IDC_EXPORT_EXCEL);
    ASSERT_GE(prompter.Shown().size(), 2u);
    EXPECT_TRUE(
        prompter.Shown()[1].file.proposedName.startsWith(QStringLiteral("批量转账跨行银联代付-")));
    const WorkbookReadResult read = ReadActiveSheet(book);
    ASSERT_TRUE(read.Ok());
    // Row 1 holds the title, row 2 the headers and row 3 the first record. Seven columns are read,
    // but only the first six are compared, and the sixth is expected empty.
    EXPECT_EQ(read.sheet.Cell(1, 1).text, QStringLiteral("批量转账跨行银联代付"));
    QStringList headers, first;
    for (int col = 1; col <= 7; ++col) {
        headers << read.sheet.Cell(2, col).text;
        first << read.sheet.Cell(3, col).text;
    }
    EXPECT_EQ(headers.mid(0, 6),
              QStringList({"收款方帐号（必输）", "收款方户名（必输）",
                           "收款人身份证号码后6位（必输）", "金额（必输）", "用途（必输）", ""}));
    EXPECT_EQ(first.mid(0, 6), QStringList({"6222001", "李四", "12345X", "12.00", "03", ""}));

    // Storing one more row makes the leave question appear. Its three boxes (question, save,
    // success) are the last three shown, so they are indexed from the end of Shown().
    Store(kLi);
    prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Yes)
        .ExpectSaveFile(dir.File("leave.txt"))
        .ExpectMessage(QStringLiteral("导出文本成功"));
    EXPECT_EQ(page.CanLeavePage(), IDYES);
    ASSERT_GE(prompter.Shown().size(), 3u);
    const auto& shown = prompter.Shown();
    EXPECT_EQ(shown[shown.size() - 3].caption, QStringLiteral("代发/批量提现"));
    EXPECT_TRUE(shown[shown.size() - 2].file.proposedName.startsWith(QStringLiteral("人行清算-")));

    // The real-time register is the routing numbers' register: it is left as it was, and no
    // other register file appears.
    EXPECT_EQ(dir.Read("UrgentAccount.txt"), urgent);
    // The only file in the directory whose name contains "Account" is the one the test wrote.
    EXPECT_EQ(QDir(dir.Path()).entryList({"*Account*"}, QDir::Files),
              QStringList({"UrgentAccount.txt"}));
}

// Two good rows are stored so that row 1 can be spoiled one cell at a time. For columns 3 and 5,
// the identity digits and the code, an empty cell draws no message.
TEST_F(UnionpayPageTest, TheWorkbookCheckNamesTheFirstBadRow) {
    Store(kLi);
    Store(kLi);
    struct Case {
        int column;
        QString cell, message; // empty: not examined
    };
    const Case cases[] = {
        {1, "", "请保证收款账号不能为空"},
        {2, " ", "请输入户名"},
        {4, "", "请输入转账金额"},
        {4, "1e3", "金额格式错误"},
        {4, "0", "转账金额不能为0"},
        {3, "", ""},
        {5, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        ExpectWorkbookCheck(1, c.column, c.cell, c.message);
    }
}

// The list is built by hand with five columns: a row number, then account, name, routing number
// and bank name, as a real-time register row lays them out.
TEST_F(UnionpayPageTest, ARegisterSelectionTakesNoRoutingNumberForTheIdentityDigits) {
    // A real-time register row: account, name, routing number, bank name.
    CListCtrl reg;
    reg.SetCheckBoxes(true);
    for (int c = 0; c < 5; ++c)
        reg.InsertColumn(c, QString::number(c), 50);
    reg.InsertItem(0, "1");
    const QStringList cells = {"1", "9555001", "李四", "104100000004", "中国银行北京分行"};
    for (int c = 1; c < 5; ++c)
        reg.SetItemText(0, c, cells[c]);
    reg.SetCheck(0, true);
    // The selection is accepted and returns 0. The new row takes only the account and name, leaves
    // the identity digits and amount empty, and gets the default code "00".
    EXPECT_EQ(page.AcceptRegisterSelection(&reg), 0);
    EXPECT_EQ(page.MainList()->GetRowTexts(0), QStringList({"1", "9555001", "李四", "", "", "00"}));
    // Accepting the selection creates no register file.
    EXPECT_FALSE(QFile::exists(dir.File("UrgentAccount.txt")));
}
