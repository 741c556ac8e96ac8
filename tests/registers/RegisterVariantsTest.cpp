// The in-bank, real-time, collection and payroll registers: each one's checks and line, and
// what each does of its own.

#include "registers/AccountListDlgs.h"
#include "registers/QuickAccountListDlg.h"

#include "framework/WorkbookReader.h"
#include "registers/RegisterTestUtil.h"

using namespace vlt;
using namespace vlt::res;
using namespace vlt::res::rg;

namespace {

// Each field is followed by "|" and the line ends in CR LF, so Line({"a", ""}) gives "a||\r\n"; an
// empty field still takes its separator.
const auto Line = test::RegisterLine;

using Make = std::function<CRegisterDlg*(QWidget*, BankDirectory&)>;

// The fixture for one register in the first test: the input controls, two records that must be
// stored, the exact file expected after both, and records that must be refused with the message
// each draws.
struct Variant {
    const char* name;
    Make make;
    std::vector<int> ids; // the input fields, in the order of a line
    QStringList first;    // a record that is stored
    QStringList second;   // another, showing what is not checked
    QString lines;        // the file after both
    std::vector<std::pair<QStringList, QString>> refused; // records and the message
};

// The in-bank and payroll registers are built without the bank directory; the real-time and
// collection registers take it, and the same-city register later in the file does too.
const Make kInside = [](QWidget* p, BankDirectory&) { return new CInsideAccountListDlg(p); };
const Make kUrgent = [](QWidget* p, BankDirectory& d) { return new CUrgentAccountListDlg(d, p); };
const Make kCollection = [](QWidget* p, BankDirectory& d) {
    return new COutsideCollectionAccountListDlg(d, p);
};
const Make kPayroll = [](QWidget* p, BankDirectory&) {
    return new CPayrollCreditAccountListDlg(p);
};

// Types texts[i] into ids[i] in order; QStringList::value gives an empty string past the end, so a
// shorter list leaves the remaining controls empty.
void Key(test::RegisterHarness& h, const std::vector<int>& ids, const QStringList& texts) {
    for (size_t i = 0; i < ids.size(); ++i)
        h.Type(ids[i], texts.value(static_cast<qsizetype>(i)));
}

} // namespace

// For each register: store the first record, try each refused record, then store the second; the
// file must hold exactly the two stored lines in that order and the count must read "2".
TEST(RegisterVariants, EachRegisterChecksItsOwnFieldsAndWritesItsOwnLine) {
    const Variant variants[] = {
        {"in-bank",
         kInside,
         {IDC_IA_ACCOUNT, IDC_IA_VIRTUAL_ACCOUNT, IDC_IA_NAME, IDC_IA_VIRTUAL_NAME},
         {"6222001", "V01", "张三", "虚名"},
         {"6222002", "", "李四", ""},
         "6222001|V01|张三|虚名|\r\n6222002||李四||\r\n",
         {{{" ", "V02", "王五", ""}, "请保证账号不能为空"},
          {{"6222003", "V03", "", "虚名"}, "请输入账户名称"},
          {{"6222001", "", "王五", ""}, "账号不能重复"}}},
        {"real-time",
         kUrgent,
         {IDC_UA_ACCOUNT, IDC_UA_NAME, IDC_UA_BANK_NO, IDC_UA_BANK_NAME},
         {"4367001", "赵六", "104100000004", "中国银行"},
         {"4367002", "孙八", "10x", ""},
         "4367001|赵六|104100000004|中国银行|\r\n4367002|孙八|10x||\r\n",
         {{{"", "钱七", "1", "中国银行"}, "请保证账号不能为空"},
          {{"4367003", "", "1", "中国银行"}, "请输入账户名称"},
          {{"4367003", "钱七", " ", "中国银行"}, "请输入收款银行行号"},
          {{"4367001", "钱七", "1", ""}, "收款账号不能重复"}}},
        {"collection",
         kCollection,
         {IDC_OA_ACCOUNT, IDC_OA_NAME, IDC_OA_BANK_NO, IDC_OA_BANK_NAME, IDC_OA_AGREEMENT_NO},
         {"6228001", "吴一", "103100000026", "农业银行", "XY01"},
         {"6228002", "周九", "", "交通银行", ""},
         "6228001|吴一|103100000026|农业银行|XY01|\r\n6228002|周九||交通银行||\r\n",
         {{{"", "郑二", "", "农业银行", ""}, "请保证账号不能为空"},
          {{"6228003", "", "", "农业银行", ""}, "请输入账户名称"},
          {{"6228003", "郑二", "103", "", "XY"}, "请输入收款银行名称"},
          {{"6228001", "郑二", "", "农业银行", ""}, "付款账号不能重复"}}},
        {"payroll",
         kPayroll,
         {IDC_PA_ACCOUNT, IDC_PA_NAME},
         {"6222009", "郑二"},
         {"6222010", "王十"},
         // The payroll page's five fields, the three the register does not show empty.
         "6222009|郑二||||\r\n6222010|王十||||\r\n",
         {{{"  ", "郑二"}, "请保证账号不能为空"},
          {{"6222011", ""}, "请输入账户名称"},
          {{"6222009", "郑三"}, "账号不能重复"}}},
    };
    // A fresh prompter and harness per register, so no file, row or scripted answer carries over
    // between registers.
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        // The prompter is made before the harness so that it is in place before the register is
        // created.
        test::ScriptedPrompter prompter;
        test::RegisterHarness h(v.make);
        h.Show();
        h.Click(IDC_RG_ADD);
        Key(h, v.ids, v.first);
        h.Click(IDC_RG_CONFIRM);
        // The message is scripted before "确定" because it is shown during that click; "取消" then
        // ends the refused edit so the next "新增" starts clean.
        for (const auto& [record, message] : v.refused) {
            SCOPED_TRACE(message.toStdString());
            h.Click(IDC_RG_ADD);
            Key(h, v.ids, record);
            prompter.ExpectMessage(message);
            h.Click(IDC_RG_CONFIRM);
            EXPECT_TRUE(prompter.AllAnswered());
            h.Click(IDC_RG_CANCEL);
        }
        // The second record shows what is not checked: an empty virtual account, a bank number
        // such as "10x", or empty bank fields are all stored as typed.
        h.Click(IDC_RG_ADD);
        Key(h, v.ids, v.second);
        h.Click(IDC_RG_CONFIRM);
        // The refused records left no trace, including the duplicate account, which is refused
        // against the first record already in the map.
        EXPECT_EQ(h.File(), v.lines);
        EXPECT_EQ(h.Text(IDC_RG_COUNT), "2");
    }
}

// The in-bank register writes its file when a row is added, not when the page is left, and it
// rereads the file only when it is shown again.
TEST(RegisterVariants, TheInBankRegisterIsSavedByItsChangesOnlyAndKeepsItsRowsWhenLeft) {
    test::ScriptedPrompter prompter;
    test::RegisterHarness h(kInside);
    // Written before Show(), because the register loads its file when shown.
    h.WriteFile(Line({"6222001", "", "张三", ""}));
    h.Show();
    h.Select(0);
    h.Add({{IDC_IA_ACCOUNT, "6222002"}, {IDC_IA_NAME, "李四"}});
    // The added line is appended after the existing one.
    EXPECT_EQ(h.File(), Line({"6222001", "", "张三", ""}) + Line({"6222002", "", "李四", ""}));
    // The added row is not selected, nor is the row that was: the fields show neither.
    EXPECT_EQ(h.List()->GetFirstSelectedRow(), -1);
    EXPECT_FALSE(h.Enabled(IDC_RG_MODIFY));

    // Its idle state offers "修改" and "导出Excel" with a row selected.
    h.Select(0);
    // "新增" then "取消" returns to the idle state; with row 0 selected, modify, delete and export are
    // all enabled.
    h.Click(IDC_RG_ADD);
    h.Click(IDC_RG_CANCEL);
    EXPECT_EQ(h.States({IDC_RG_MODIFY, IDC_RG_DELETE, IDC_RG_EXPORT_EXCEL}), "111");

    // The file is changed behind the register: leaving is allowed (0), the two rows stay listed,
    // and the file is not rewritten from them.
    h.WriteFile(Line({"6222003", "", "王五", ""}));
    EXPECT_EQ(h.reg->CanLeavePage(), 0);
    EXPECT_EQ(h.List()->GetItemCount(), 2);
    EXPECT_EQ(h.File(), Line({"6222003", "", "王五", ""}));
    // Hiding and showing again rebuilds the list from the new file; the first column is the row
    // number "1".
    h.Hide();
    h.Show();
    EXPECT_EQ(test::Rows(h.List()), (std::vector<QStringList>{{"1", "6222003", "", "王五", ""}}));
}

// "修改" and "导出Excel" come with rows: however the in-bank register comes to be empty, it
// offers neither, and then "新增" and "取消" offer them no more than before.
TEST(RegisterVariants, AnEmptyInBankRegisterOffersNoWorkbookExport) {
    const QString row = Line({"6222001", "", "张三", ""});
    // Each case is one way to reach an empty register: never having a file, or deleting its only
    // row after confirming.
    const struct {
        const char* what;
        QString file;
        std::function<void(test::RegisterHarness&, test::ScriptedPrompter&)> empty;
    } cases[] = {
        {"shown without a file", QString(), [](auto&, auto&) {}},
        {"its last row deleted", row,
         [](test::RegisterHarness& h, test::ScriptedPrompter& p) {
             h.Select(0);
             p.ExpectMessage("确认删除选中信息？", Answer::Yes);
             h.Click(IDC_RG_DELETE);
             ASSERT_EQ(h.List()->GetItemCount(), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScriptedPrompter prompter;
        test::RegisterHarness h(kInside);
        // A null QString means no file is written at all, which is not the same as writing an
        // empty file.
        if (!c.file.isNull())
            h.WriteFile(c.file);
        h.Show();
        c.empty(h, prompter);
        // "100": "新增" enabled, "修改" and "导出Excel" disabled.
        EXPECT_EQ(h.States({IDC_RG_ADD, IDC_RG_MODIFY, IDC_RG_EXPORT_EXCEL}), "100");
        h.Click(IDC_RG_ADD);
        h.Click(IDC_RG_CANCEL);
        EXPECT_EQ(h.States({IDC_RG_ADD, IDC_RG_MODIFY, IDC_RG_EXPORT_EXCEL}), "100");
        EXPECT_TRUE(prompter.AllAnswered());
    }
}

// Bank names in the combo box come from GetBankNames each time it takes focus; only a choice from
// the list fills the bank number through GetBankNoByName.
TEST(RegisterVariants, TheRealTimeBankNameComesFromTheBankDirectoryAndOnlyAChoiceFillsTheNumber) {
    test::ScriptedPrompter prompter;
    test::RegisterHarness h(kUrgent);
    h.Show();
    h.Click(IDC_RG_ADD);
    auto* box = h.reg->Item<CComboBox>(IDC_UA_BANK_NAME);
    box->setFocus();
    EXPECT_EQ(test::Entries(box), QStringList({"交通银行", "农业银行", "中国银行"}));
    EXPECT_EQ(box->GetWindowText(), ""); // a new payee starts with no bank chosen
    // Choosing "交通银行" fills its number from the test directory, 301290000007.
    test::Choose(box, "交通银行");
    EXPECT_EQ(h.Text(IDC_UA_BANK_NO), "301290000007");
    // A bank name typed into the box looks nothing up.
    h.Type(IDC_UA_BANK_NAME, "中国银行");
    // Typing a different name leaves the number from the earlier choice, so the stored line pairs
    // 中国银行 with 交通银行's number.
    EXPECT_EQ(h.Text(IDC_UA_BANK_NO), "301290000007");
    h.Type(IDC_UA_ACCOUNT, "4367001");
    h.Type(IDC_UA_NAME, "赵六");
    h.Click(IDC_RG_CONFIRM);
    EXPECT_EQ(h.File(), Line({"4367001", "赵六", "301290000007", "中国银行"}));

    // The box is filled again each time it takes the focus, keeping its text.
    h.Select(0);
    h.Click(IDC_RG_MODIFY);
    // Focus triggers exactly one more name query; the added bank raises the count to 4 while the
    // typed text stays.
    const int queries = h.banks.nameQueries;
    h.banks.banks["浦发银行"] = "310290000013";
    box->setFocus();
    EXPECT_EQ(h.banks.nameQueries, queries + 1);
    EXPECT_EQ(box->GetCount(), 4);
    EXPECT_EQ(box->GetWindowText(), "中国银行");

    // After "取消", a new "新增" clears the name, the selection (-1) and the number.
    h.Click(IDC_RG_CANCEL);
    h.Click(IDC_RG_ADD);
    EXPECT_EQ(box->GetWindowText(), "");
    EXPECT_EQ(box->GetCurSel(), -1);
    EXPECT_EQ(h.Text(IDC_UA_BANK_NO), "");
}

TEST(RegisterVariants, ABankDirectoryThatFailsIsToldInTheRegistersOwnBox) {
    test::ScriptedPrompter prompter;
    test::RegisterHarness h(kUrgent);
    h.Show();
    h.Click(IDC_RG_ADD);
    // The directory's failure text is shown as a message box owned by the register itself, and the
    // box stays empty.
    const QString error = QStringLiteral("SQLITE_ERROR[1]: no such table: TORGENT");
    h.banks.failure = Outcome::Failed(error);
    prompter.ExpectMessage(error);
    auto* box = h.reg->Item<CComboBox>(IDC_UA_BANK_NAME);
    box->setFocus();
    EXPECT_EQ(box->GetCount(), 0);
    // Exactly one message, so the failed lookup is reported once for this focus.
    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].owner, h.reg);
    EXPECT_TRUE(prompter.AllAnswered());
}

// Showing reloads from the file: after a hide and a rewrite, only the line still in the file is
// listed.
TEST(RegisterVariants, TheCollectionRegisterIsRebuiltFromItsFileEachTimeItIsShown) {
    test::ScriptedPrompter prompter;
    test::RegisterHarness h(kCollection);
    const QString p1 = Line({"6228001", "吴一", "", "农业银行", ""});
    const QString p2 = Line({"6228002", "周九", "", "交通银行", ""});
    h.WriteFile(p1 + p2);
    h.Show();
    h.Hide();
    h.WriteFile(p2);
    h.Show();
    EXPECT_EQ(test::Rows(h.List()),
              (std::vector<QStringList>{{"1", "6228002", "周九", "", "交通银行", ""}}));
    // The account notice knows only what the file holds now.
    h.Click(IDC_RG_ADD);
    h.Type(IDC_OA_ACCOUNT, "62280");
    ASSERT_TRUE(h.reg->AccountCompletion().List().isVisible());
    EXPECT_EQ(h.reg->AccountCompletion().List().Matches(), QStringList({"6228002"}));
}

// Payroll lines may carry five fields or just two; the register shows only the account and name
// and still keeps the other three fields of every line.
TEST(RegisterVariants, ThePayrollRegisterKeepsThePayrollPagesFieldsOfEveryLine) {
    test::ScriptedPrompter prompter;
    test::RegisterHarness h(kPayroll);
    const QString five = Line({"6222020011119999", "张三", "HT001", "01", "110101199001011234"});
    const QString two = Line({"6222020011117777", "李四"}); // the older layout
    h.WriteFile(five + two);
    h.Show();
    CListCtrl* list = h.List();
    ASSERT_EQ(list->GetItemCount(), 2);
    std::vector<QString> shown;
    // The contract, code and id fields sit in hidden columns, so only three headings are visible.
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        if (!list->isColumnHidden(c))
            shown.push_back(list->GetColumnHeading(c));
    }
    EXPECT_EQ(shown, (std::vector<QString>{"序号", "收款账号", "收款账户名称"}));

    h.Select(0);
    EXPECT_EQ(h.Text(IDC_PA_NAME), "张三");
    h.Click(IDC_RG_MODIFY);
    h.Type(IDC_PA_NAME, "张三丰");
    h.Click(IDC_RG_CONFIRM);
    // Modifying the name keeps HT001, 01 and the id; the two-field line is rewritten in five-field
    // form with three empty fields.
    EXPECT_EQ(h.File(), Line({"6222020011119999", "张三丰", "HT001", "01", "110101199001011234"}) +
                            Line({"6222020011117777", "李四", "", "", ""}));

    // It has no account completion: Enter in the account moves on.
    h.Click(IDC_RG_ADD);
    h.Type(IDC_PA_ACCOUNT, "62220");
    // With no completion list, Enter only moves focus to the name field and fills nothing.
    QTest::keyClick(h.W(IDC_PA_ACCOUNT), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), h.W(IDC_PA_NAME));
    EXPECT_EQ(h.Text(IDC_PA_NAME), "");
    h.Click(IDC_RG_CANCEL);

    // A workbook of the register brings the kept fields back with the rows.
    h.Select(1);
    const QString book = h.dir.File("payroll.xlsx");
    prompter.ExpectSaveFile(book).ExpectMessage("导出excel成功");
    h.Click(IDC_RG_EXPORT_EXCEL);
    const QString saved = h.File();
    h.Hide();
    h.WriteFile(QString());
    h.Show();
    prompter.ExpectOpenFile(book).ExpectMessage("总共导入2条信息\r\n成功导入2条信息");
    h.Click(IDC_RG_IMPORT_EXCEL);
    EXPECT_EQ(h.File(), saved);

    // Neither layout: the load stops there and keeps the rest.
    h.Hide();
    // A three-field line fits neither layout: loading stops there with an error, only the line
    // before it is listed, and leaving is still allowed.
    h.WriteFile(two + Line({"1", "2", "3"}) + five);
    prompter.ExpectMessage("导入文件格式错误，导入失败！");
    h.Show();
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(h.reg->CanLeavePage(), 0);
    // The file then holds the loaded line in five-field form followed by the unread lines exactly
    // as they were.
    EXPECT_EQ(h.File(),
              Line({"6222020011117777", "李四", "", "", ""}) + Line({"1", "2", "3"}) + five);
}

// Every register shows a selected row in its controls, changes one field with "修改", completes
// accounts where it can, deletes only on "Yes", and round-trips through a workbook.
TEST(RegisterVariants, EveryRegisterModifiesDeletesLooksUpAndRoundTripsItsWorkbook) {
    const Make kNormal = [](QWidget* p, BankDirectory& d) {
        return new CNormalAccountListDlg(d, p);
    };
    const Make kPayeeBook = [](QWidget* p, BankDirectory&) { return new CQuickAccountListDlg(p); };
    const struct {
        const char* name;
        Make make;
        // Pairs of control id and field index in the line; the payee book skips indexes 3 and 7,
        // which have no control here.
        std::vector<std::pair<int, int>> fields; // control, line field
        QStringList first, second;               // two lines of the file
        int changedId;                           // the field "修改" changes
        int changedField;
        bool completes; // the account edit looks accounts up
    } registers[] = {
        {"in-bank",
         kInside,
         {{IDC_IA_ACCOUNT, 0},
          {IDC_IA_VIRTUAL_ACCOUNT, 1},
          {IDC_IA_NAME, 2},
          {IDC_IA_VIRTUAL_NAME, 3}},
         {"6222001", "V1", "张三", "虚一"},
         {"6222002", "", "李四", ""},
         IDC_IA_VIRTUAL_NAME,
         3,
         true},
        {"same-city",
         kNormal,
         {{IDC_NA_ACCOUNT, 0},
          {IDC_NA_NAME, 1},
          {IDC_NA_CLEARING_HOUSE_NO, 2},
          {IDC_NA_CLEARING_HOUSE_NAME, 3},
          {IDC_NA_CLEARING_BANK_NO, 4},
          {IDC_NA_CLEARING_BANK_NAME, 5}},
         {"3100", "甲", "0011", "所", "102", "行"},
         {"3200", "乙", "0012", "", "103", ""},
         IDC_NA_CLEARING_BANK_NAME,
         5,
         true},
        {"real-time",
         kUrgent,
         {{IDC_UA_ACCOUNT, 0}, {IDC_UA_NAME, 1}, {IDC_UA_BANK_NO, 2}, {IDC_UA_BANK_NAME, 3}},
         {"4367001", "赵六", "104", "中国银行"},
         {"4367002", "钱七", "301", "交通银行"},
         IDC_UA_BANK_NO,
         2,
         true},
        {"collection",
         kCollection,
         {{IDC_OA_ACCOUNT, 0},
          {IDC_OA_NAME, 1},
          {IDC_OA_BANK_NO, 2},
          {IDC_OA_BANK_NAME, 3},
          {IDC_OA_AGREEMENT_NO, 4}},
         {"6228001", "吴一", "", "农业银行", "XY"},
         {"6228002", "周九", "", "交通银行", ""},
         IDC_OA_AGREEMENT_NO,
         4,
         true},
        {"payroll",
         kPayroll,
         {{IDC_PA_ACCOUNT, 0}, {IDC_PA_NAME, 1}},
         {"6222009", "郑二", "HT1", "01", "110"},
         {"6222010", "王十", "", "", ""},
         IDC_PA_NAME,
         1,
         false},
        {"payee book",
         kPayeeBook,
         {{IDC_QA_GROUP, 0},
          {IDC_QA_ACCOUNT, 1},
          {IDC_QA_NAME, 2},
          {IDC_QA_BANK_NAME, 4},
          {IDC_QA_BANK_NO, 5},
          {IDC_QA_BRANCH_NAME, 6}},
         {"一组", "6222001", "甲", "否", "中国银行", "104", "支行", "大小额"},
         {"", "6222002", "乙", "是", "澄湾银行", "", "", ""},
         IDC_QA_GROUP,
         0,
         false},
    };
    // Each register starts from a two-line file written before Show(), so the register reads it
    // when shown.
    for (const auto& r : registers) {
        SCOPED_TRACE(r.name);
        test::ScriptedPrompter prompter;
        test::RegisterHarness h(r.make);
        h.WriteFile(Line(r.first) + Line(r.second));
        h.Show();
        h.Select(0);
        for (const auto& [id, field] : r.fields)
            EXPECT_EQ(h.Text(id), r.first[field]) << id;
        h.Click(IDC_RG_MODIFY);
        h.Type(r.changedId, "改过");
        h.Click(IDC_RG_CONFIRM);
        // The expected file differs from the original only in the changed field; every other field
        // of both lines is kept.
        QStringList changed = r.first;
        changed[r.changedField] = "改过";
        EXPECT_EQ(h.File(), Line(changed) + Line(r.second));

        // Typing the second record's full account and pressing Enter on the shown list fills every
        // field from that record.
        if (r.completes) {
            h.Click(IDC_RG_ADD);
            h.Type(r.fields[0].first, r.second[0]);
            ASSERT_TRUE(h.reg->AccountCompletion().List().isVisible());
            QTest::keyClick(h.W(r.fields[0].first), Qt::Key_Return);
            for (const auto& [id, field] : r.fields)
                EXPECT_EQ(h.Text(id), r.second[field]) << id;
            h.Click(IDC_RG_CANCEL);
        }

        h.Select(0);
        // Answering No leaves the file unchanged; answering Yes removes only the selected first
        // line.
        prompter.ExpectMessage("确认删除选中信息？", Answer::No);
        h.Click(IDC_RG_DELETE);
        EXPECT_EQ(h.File(), Line(changed) + Line(r.second));
        prompter.ExpectMessage("确认删除选中信息？", Answer::Yes);
        h.Click(IDC_RG_DELETE);
        EXPECT_EQ(h.File(), Line(r.second));

        // After the delete, the remaining line is exported, the file is emptied, and importing the
        // workbook restores exactly that one line.
        h.Select(0);
        const QString book = h.dir.File("book.xlsx");
        prompter.ExpectSaveFile(book).ExpectMessage("导出excel成功");
        h.Click(IDC_RG_EXPORT_EXCEL);
        h.Hide();
        h.WriteFile(QString());
        h.Show();
        prompter.ExpectOpenFile(book).ExpectMessage("总共导入1条信息\r\n成功导入1条信息");
        h.Click(IDC_RG_IMPORT_EXCEL);
        EXPECT_EQ(h.File(), Line(r.second));
    }
}
