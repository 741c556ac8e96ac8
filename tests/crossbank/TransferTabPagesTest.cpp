// The large/small-value and the same-city transfer pages, the tab pages of the cross-bank
// transfer container, driven through their controls: one table per behaviour, a row per page.

#include "bankdir/DialogTestUtil.h"
#include "bankdir/NormalQueryBankDlg.h"
#include "crossbank/NormalPageDlg.h"
#include "crossbank/QuickPageDlg.h"
#include "framework/WorkbookReader.h"
#include "registers/GetBookSearch.h"
#include "registers/RegisterTestUtil.h"
#include "res/NormalPageTemplate.h"
#include "res/QuickPageTemplate.h"
#include "support/BatchPageFixture.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

using namespace vlt;
using namespace vlt::bp;
using namespace vlt::res;

namespace {

// Which of the two transfer pages a case drives.
enum Kind { Quick, Normal };

// What a test knows of a page: how to make it, its input fields in the order of its text
// record, and a record it stores.
struct PageKind {
    const char* name;
    // Takes the bank directory because the same-city page needs it; the large/small-value page is
    // built without it.
    std::function<CBatchPageDlg*(BankDirectory&)> make;
    std::vector<int> ids;
    QStringList good;
};

// Built once on first call and shared by every test. In each kind, good[i] is the text for ids[i];
// for example, the quick page's index 4 is IDC_AMOUNT with "12". The purpose is second to last in
// both, at index 5 or 7.
const PageKind& KindOf(Kind k) {
    static const PageKind quick{
        "普通转帐",
        [](BankDirectory&) { return new CQuickPageDlg(); },
        {IDC_QP_ACCOUNT, IDC_QP_NAME, IDC_QP_BANK_NO, IDC_QP_BANK_NAME, IDC_AMOUNT, IDC_PURPOSE,
         IDC_REMARK},
        {"6222001", "张三", "104100000004", "中国银行北京分行", "12", "货款", "附言"}};
    static const PageKind normal{
        "同城转帐",
        [](BankDirectory& d) { return new CNormalPageDlg(d); },
        {IDC_NP_ACCOUNT, IDC_NP_NAME, IDC_NP_HOUSE_NO, IDC_NP_HOUSE_NAME, IDC_NP_BANK_NO,
         IDC_NP_BANK_NAME, IDC_AMOUNT, IDC_PURPOSE, IDC_REMARK},
        {"3100", "李四", "0011", "上海交换所", "102290000011", "工商银行", "5", "货款", "附言"}};
    return k == Quick ? quick : normal;
}

// Each test drives a lone page, created without a container and shown. The nav spy catches the
// restore requests the page still sends.
class TabPagesTest : public ::testing::Test {
protected:
    void SetUp() override { AppWindows::navigationView = &nav; }
    void TearDown() override {
        // The page is destroyed while navigationView still points at the spy.
        page.reset();
        AppWindows::navigationView = nullptr;
    }
    void Make(Kind k) {
        kind = &KindOf(k);
        // Resetting page destroys the previous page, so a loop over cases holds one page at a
        // time. Showing the page is what lets it read its register.
        page.reset(kind->make(directory));
        page->Create(nullptr);
        page->ShowWindow(true);
    }
    QWidget* W(int id) { return page->GetDlgItem(id); }
    void Click(int id) {
        ASSERT_TRUE(W(id)->isEnabled()) << id;
        QTest::mouseClick(W(id), Qt::LeftButton);
    }
    // Puts a text into a field: typed where the clerk could type it, set where it is longer
    // than the field takes by typing or is no amount the amount edit lets through.
    void Put(int id, const QString& text) {
        QWidget* w = W(id);
        QLineEdit* edit = qobject_cast<QLineEdit*>(w);
        // A combo box is filled through its line edit, so the same code serves both kinds of
        // field. Any other control without a line edit fails the assertion.
        if (auto* box = qobject_cast<CComboBox*>(w))
            edit = box->lineEdit();
        ASSERT_TRUE(edit) << id;
        edit->clear();
        if (id == IDC_AMOUNT || id == IDC_REMARK || id == IDC_PURPOSE) {
            edit->setText(text);
            return;
        }
        edit->setFocus();
        test::TypeInto(edit, text);
    }
    // Labels are read by their text and every other control through GetDlgItemText, so fields
    // filled by a lookup can be compared whatever control holds them.
    QString Text(int id) {
        if (auto* l = qobject_cast<QLabel*>(W(id)))
            return l->text();
        return page->GetDlgItemText(id);
    }
    // "新增" and the record typed in, in the order of the text record.
    void Key(const QStringList& record) {
        // Record entries beyond ids.size() are ignored, and the record must have at least that
        // many.
        Click(IDC_ADD);
        for (size_t i = 0; i < kind->ids.size(); ++i)
            Put(kind->ids[i], record[qsizetype(i)]);
    }
    void Store(const QStringList& record) {
        Key(record);
        Click(IDC_CONFIRM);
    }
    // Returns a copy of the good record with one field replaced; for example, With(0, "3300") is
    // the same-city record for account 3300.
    QStringList With(qsizetype index, const QString& value) const {
        QStringList r = kind->good;
        r[index] = value;
        return r;
    }
    // For example, {"a", "b"} gives "a|b|\r\n": each field is followed by a bar, as in the
    // exported lines.
    static QString Line(const QStringList& record) { return record.join('|') + "|\r\n"; }
    // "导入文本" of these lines, expecting the messages and then the summary.
    void Import(const QString& lines, const std::vector<QString>& messages) {
        // The file is written in GBK and offered to the page's open dialog. The per-line messages
        // are expected in order, before the summary box.
        dir.Write("in.txt", test::Gbk(lines));
        test::ScriptedPrompter prompter;
        prompter.ExpectOpenFile(dir.File("in.txt"));
        for (const QString& m : messages)
            prompter.ExpectMessage(m);
        prompter.ExpectMessage(QStringLiteral("总共导入"), Answer::Ok, true);
        Click(IDC_IMPORT_TEXT);
    }
    // Drops column 0, the row number, so an index into Row matches the index into the record:
    // Row(0)[4] is the quick page's amount.
    QStringList Row(int row) { return page->MainList()->GetRowTexts(row).mid(1); }
    // The register files in the program directory.
    QStringList RegisterFiles() {
        // Lists only files matching "*Account*.txt", sorted by name, so other files the tests
        // write do not disturb the comparison.
        return QDir(dir.Path()).entryList({"*Account*.txt"}, QDir::Files, QDir::Name);
    }

    test::TempProgramDir dir;
    test::NavSpy nav;
    test::TestBankDirectory directory;
    const PageKind* kind = nullptr;
    std::unique_ptr<CBatchPageDlg> page;
};

} // namespace

TEST_F(TabPagesTest, RecordChecksComeInOrderKeyedAndImported) {
    struct Case {
        Kind page;
        std::vector<std::pair<int, QString>> changes; // record index, text
        QString message;
        std::vector<std::pair<int, QString>> stored = {}; // passed: the texts stored
    };
    // A remark of 64 characters is the longest accepted; r64 + "言" has 65 and is refused.
    const QString r64(64, QChar(u'言'));
    // Where two fields are spoiled, such as the quick page's bank number and bank name, the
    // message is that of the earlier field. So the checks run in record order and stop at the
    // first failure. "0." counts as zero, like "0.00".
    const Case cases[] = {
        {Quick, {{0, " "}}, "请保证收款账号不能为空"},
        {Quick, {{1, ""}}, "请输入户名"},
        {Quick, {{2, " "}, {3, ""}}, "请输入收款银行行号"},
        {Quick, {{3, " "}}, "请输入收款行名称"},
        {Quick, {{4, " "}}, "请输入转账金额"},
        {Quick, {{4, "1.2.3"}}, "金额格式错误"},
        {Quick, {{4, "0.00"}}, "转账金额不能为0"},
        {Quick, {{4, "0."}}, "转账金额不能为0"},
        {Quick, {{5, ""}}, "请输入付款用途"},
        {Quick, {{6, r64 + "言"}}, "请保证附言内容最多为64字符"},
        {Normal, {{0, ""}, {1, ""}}, "请保证收款账号不能为空"},
        {Normal, {{1, " "}}, "请输入户名"},
        {Normal, {{2, ""}}, "请输入交换所号"},
        {Normal, {{3, ""}}, "请输入交换所名"},
        {Normal, {{4, ""}}, "请输入交换所行号"},
        {Normal, {{5, " "}}, "请输入交换所行名"},
        {Normal, {{6, ""}}, "请输入转账金额"},
        {Normal, {{6, "12a"}}, "金额格式错误"},
        {Normal, {{6, "0"}}, "转账金额不能为0"},
        {Normal, {{7, ""}}, "请输入付款用途"},
        {Normal, {{8, r64 + "言"}}, "请保证附言内容最多为64字符"},
        // Passed, trimmed and tidied.
        {Quick, {{0, " 62x "}, {4, ".5"}, {6, r64}}, "", {{0, "62x"}, {4, "0.50"}, {6, r64}}},
        {Normal,
         {{1, " 李 四 "}, {6, "0012"}, {8, r64}},
         "",
         {{1, "李 四"}, {6, "12.00"}, {8, r64}}},
    };
    // Each case is tried twice on a fresh page: first keyed and confirmed, then cleared and
    // imported.
    for (const Case& c : cases) {
        Make(c.page);
        QStringList record = kind->good;
        for (const auto& [index, text] : c.changes)
            record[index] = text;
        SCOPED_TRACE(std::string(kind->name) + " " + Line(record).toStdString());
        {
            test::ScriptedPrompter prompter;
            if (!c.message.isEmpty())
                prompter.ExpectMessage(c.message);
            Store(record);
            // A refused record leaves the list empty and a passed one adds one row. Passed texts
            // are tidied: " 62x " is stored as "62x", ".5" as "0.50" and "0012" as "12.00", while
            // the inner space of " 李 四 " is kept.
            EXPECT_EQ(page->MainList()->GetItemCount(), c.message.isEmpty() ? 1 : 0);
            for (const auto& [index, text] : c.stored)
                EXPECT_EQ(Row(0)[index], text) << index;
        }
        // Removes the keyed row so that the import's row count starts from zero.
        page->ClearPage();
        page->ResetPage(true);
        // Imported as the third of four lines.
        const QString good = Line(kind->good);
        if (c.message.isEmpty())
            Import(good + good + Line(record) + good, {});
        else
            Import(good + good + Line(record) + good,
                   {QStringLiteral("您所导入的文件中第3条，") + c.message});
        // A refused line is skipped while the lines around it are imported, which leaves 3 rows of
        // 4.
        ASSERT_EQ(page->MainList()->GetItemCount(), c.message.isEmpty() ? 4 : 3);
        for (const auto& [index, text] : c.stored)
            EXPECT_EQ(Row(2)[index], text) << index;
    }
}

TEST_F(TabPagesTest, KeyedRowsKeepTheTidiedTextsAndAFieldWithABarIsRefused) {
    Make(Quick);
    // Outer spaces are trimmed from the account and the remark, and ".5" is stored as "0.50".
    Store({" 62x ", "张三", "1041", "中国银行", ".5", "运费", " 附 "});
    EXPECT_EQ(Row(0), QStringList({"62x", "张三", "1041", "中国银行", "0.50", "运费", "附"}));
    test::ScriptedPrompter prompter;
    prompter.ExpectMessage("收款户名不能包含“|”或换行符");
    // A bar, the text record's field separator, is refused in the payee name, and the list keeps
    // its one row.
    Store({"62", "张|三", "1041", "中国银行", "1", "运费", ""});
    EXPECT_EQ(page->MainList()->GetItemCount(), 1);
}

TEST_F(TabPagesTest, ImportedPurposesEnterByThePagesRule) {
    struct Case {
        Kind page;
        QString imported;
        QString stored; // empty: refused with the import form of "请输入付款用途"
    };
    // The same-city page expands a one-letter purpose such as "工" to its full name and keeps "其他".
    // It refuses empty or unknown text, including a full name followed by more. The
    // large/small-value page stores any non-empty purpose as given.
    const Case cases[] = {
        {Normal, "工", "工资及退休金"},
        {Normal, "货", "货款"},
        {Normal, "拨", "拨款"},
        {Normal, "其他", "其他"},
        {Normal, "", ""},
        {Normal, "x", ""},
        {Normal, "货款x", ""},
        {Quick, "工", "工"},
        {Quick, "x", "x"},
        {Quick, "", ""},
    };
    for (const Case& c : cases) {
        Make(c.page);
        SCOPED_TRACE(std::string(kind->name) + " \"" + c.imported.toStdString() + "\"");
        // The second-to-last field: index 5 on the quick page, 7 on the same-city page.
        const qsizetype purpose = kind->ids.size() - 2;
        if (c.stored.isEmpty()) {
            Import(Line(With(purpose, c.imported)),
                   {QStringLiteral("您所导入的文件中第1条，请输入付款用途")});
            EXPECT_EQ(page->MainList()->GetItemCount(), 0);
        } else {
            Import(Line(With(purpose, c.imported)), {});
            ASSERT_EQ(page->MainList()->GetItemCount(), 1);
            EXPECT_EQ(Row(0)[purpose], c.stored);
        }
    }
}

TEST_F(TabPagesTest, ExportsWriteTheRecordInOrderUnderThePagesTitles) {
    struct Case {
        Kind page;
        QString textTitle, leaveTitle, workbookTitle;
        QString line; // the good record as exported
        int columns;
    };
    // columns is one past the last workbook column read: the quick record's 7 fields are in
    // columns 1 to 7, the same-city record's 9 in columns 1 to 9.
    const Case cases[] = {
        {Quick, "普通转账", "大小额", "批量转账跨行普通",
         "6222001|张三|104100000004|中国银行北京分行|12.00|货款|附言|\r\n", 8},
        {Normal, "批量转账跨行同城", "同城票交", "批量转账跨行同城",
         "3100|李四|0011|上海交换所|102290000011|工商银行|5.00|货款|附言|\r\n", 10},
    };
    for (const Case& c : cases) {
        Make(c.page);
        SCOPED_TRACE(kind->name);
        Store(kind->good);
        test::ScriptedPrompter prompter;
        prompter.ExpectSaveFile(dir.File("out.txt"));
        Click(IDC_EXPORT_TEXT);
        ASSERT_FALSE(prompter.Shown().empty());
        // The proposed file name begins with the page's text title and a dash.
        EXPECT_TRUE(prompter.Shown().back().file.proposedName.startsWith(c.textTitle + "-"));
        EXPECT_EQ(dir.Read("out.txt"), test::Gbk(c.line));

        const QString book = dir.File("out.xlsx");
        prompter.ExpectSaveFile(book).ExpectMessage(QStringLiteral("导出excel成功"));
        Click(IDC_EXPORT_EXCEL);
        ASSERT_GE(prompter.Shown().size(), 2u);
        // The save dialog is the box before last, because the success message comes after it.
        EXPECT_TRUE(prompter.Shown()[prompter.Shown().size() - 2].file.proposedName.startsWith(
            c.workbookTitle + "-"));
        const WorkbookReadResult read = ReadActiveSheet(book);
        ASSERT_TRUE(read.Ok());
        // Row 1 holds the workbook title, row 2 the list's column headings from column 1 on, and
        // row 3 the stored record. Joining row 3 with bars must therefore give the text export
        // line.
        EXPECT_EQ(read.sheet.Cell(1, 1).text, c.workbookTitle);
        QStringList headers, cells;
        for (int col = 1; col < c.columns; ++col) {
            headers << read.sheet.Cell(2, col).text;
            cells << read.sheet.Cell(3, col).text;
        }
        EXPECT_EQ(headers.first(), page->MainList()->GetColumnHeading(1));
        EXPECT_EQ(cells.join('|') + "|\r\n", c.line);

        // Leaving with the rows unsaved proposes the leave title.
        Store(kind->good);
        // After Yes, a cancelled save dialog keeps the page: CanLeavePage answers negative, and
        // the proposed name starts with the leave title.
        prompter.ExpectMessage(QStringLiteral("信息尚未保存，是否导出保存?"), Answer::Yes)
            .ExpectSaveFile(std::nullopt);
        EXPECT_LT(page->CanLeavePage(), 0);
        ASSERT_GE(prompter.Shown().size(), 2u);
        EXPECT_EQ(prompter.Shown().back().file.proposedName.left(c.leaveTitle.size() + 1),
                  c.leaveTitle + "-");
        EXPECT_EQ(prompter.Shown()[prompter.Shown().size() - 2].caption,
                  QStringLiteral("代发/批量提现"));
        // The restore request is posted. Once it has run, the page has sent PAGE_OUTSIDE_PAYMENT,
        // even with no container around it.
        test::ProcessPosted();
        EXPECT_EQ(nav.restored.back(), PAGE_OUTSIDE_PAYMENT);
        EXPECT_FALSE(W(IDC_PRINT)->isEnabled()); // never enabled
    }
}

TEST_F(TabPagesTest, ExportChecksNameTheRow) {
    struct Case {
        Kind page;
        int column;
        QString text;
        QString message; // empty: exported
    };
    const QString r65(65, QChar(u'言'));
    // Columns are list columns, with the row number in column 0. On the quick page, 1 is the
    // account, 3 the bank number, 5 the amount, 6 the purpose and 7 the remark. On the same-city
    // page, 7 is the amount and 9 the remark. The cases with an empty message still export.
    const Case cases[] = {
        {Quick, 1, " ", "请保证收款不能为空"},
        {Quick, 2, "", "请输入户名"},
        {Quick, 5, "", "请输入转账金额"},
        {Quick, 5, "1.2.3", "金额格式错误"},
        {Quick, 5, "0.00", "转账金额不能为0"},
        {Quick, 7, r65, "请保证附言内容最多为64字符"},
        {Quick, 3, "", ""},
        {Quick, 6, "", ""},
        {Normal, 1, "", "请保证收款账号不能为空"},
        {Normal, 2, " ", "请输入户名"},
        {Normal, 7, "", "请输入转账金额"},
        {Normal, 7, "0", "转账金额不能为0"},
        {Normal, 9, r65, "请保证附言内容最多为64字符"},
        {Normal, 3, "", ""},
        {Normal, 6, "", ""},
        {Normal, 8, "", ""},
    };
    for (const Case& c : cases) {
        Make(c.page);
        SCOPED_TRACE(std::string(kind->name) + " column " + std::to_string(c.column));
        Store(kind->good);
        Store(kind->good);
        // The second row is spoiled directly in the list, past the keyed checks, so only the
        // export checks can catch it, and they must name record 2.
        page->MainList()->SetItemText(1, c.column, c.text);
        test::ScriptedPrompter prompter;
        if (c.message.isEmpty())
            prompter.ExpectSaveFile(dir.File("out.xlsx")).ExpectMessage("导出excel成功");
        else
            prompter.ExpectMessage(QStringLiteral("您所导出的记录中第2条，") + c.message);
        Click(IDC_EXPORT_EXCEL);
    }
}

TEST_F(TabPagesTest, TheSameCityPageAppendsEachNewPayeeOnceAndTheOtherNone) {
    const QString known =
        test::RegisterLine({"3000", "王五", "0011", "上海交换所", "1022", "某行"});
    // Payee 3000 is in the register before the page is made and reads it.
    dir.Write("NormalAccount.txt", test::Gbk(known));
    Make(Normal);
    Store(kind->good);
    Store(kind->good);
    // 3100 is keyed twice and imported once, 3300 is imported twice and 3000 is keyed once. The
    // register gains one line each for 3100 and 3300, and none for 3000.
    Store(With(0, "3000"));
    Import(Line(kind->good) + Line(With(0, "3300")) + Line(With(0, "3300")), {});
    EXPECT_EQ(dir.Read("NormalAccount.txt"),
              test::Gbk(known +
                        test::RegisterLine(
                            {"3100", "李四", "0011", "上海交换所", "102290000011", "工商银行"}) +
                        test::RegisterLine(
                            {"3300", "李四", "0011", "上海交换所", "102290000011", "工商银行"})));

    // The large/small-value page keeps no such register: keying and importing leave the register
    // file list and the same-city file as they were.
    Make(Quick);
    const QStringList before = RegisterFiles();
    const QByteArray normal = dir.Read("NormalAccount.txt");
    Store(kind->good);
    Import(Line(With(0, "6222002")), {});
    EXPECT_EQ(page->MainList()->GetItemCount(), 2);
    EXPECT_EQ(RegisterFiles(), before);
    EXPECT_EQ(dir.Read("NormalAccount.txt"), normal);
}

TEST_F(TabPagesTest, TheSameCityLookupFillsTheFourClearingFieldsOnlyWithABank) {
    struct Case {
        const char* what;
        int result;
        QStringList given; // house number, house name, bank number, bank name
        QStringList shown; // the four clearing fields afterwards
    };
    const QStringList typed = {"0011", "上海交换所", "102290000011", "工商银行"};
    const QStringList chosen = {"0022", "浦东交换所", "103290000022", "农业银行浦东支行"};
    // With 确定, the four fields take the dialog's values only when it returns house and bank
    // numbers. A bank name alone, or 取消, leaves the typed values.
    const Case cases[] = {
        {"确定 with a bank", IDOK, chosen, chosen},
        {"确定 without a bank", IDOK, {"", "", "", "没有的银行"}, typed},
        {"取消", IDCANCEL, chosen, typed},
    };
    const int clearing[] = {IDC_NP_HOUSE_NO, IDC_NP_HOUSE_NAME, IDC_NP_BANK_NO, IDC_NP_BANK_NAME};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(Normal);
        Key(kind->good);
        test::ScriptedPrompter prompter;
        // The scripted modal answers the lookup dialog: it writes the case's four values into the
        // dialog's fields and closes it with the case's result.
        prompter.ExpectModal([&](QDialog& d) {
            auto* lookup = dynamic_cast<CNormalQueryBankDlg*>(&d);
            EXPECT_TRUE(lookup);
            if (!lookup)
                return IDCANCEL;
            lookup->clearingHouseNo = c.given[0];
            lookup->clearingHouseName = c.given[1];
            lookup->clearingBankNo = c.given[2];
            lookup->clearingBankName = c.given[3];
            return c.result;
        });
        Click(IDC_NP_QUERY_BANK);
        QStringList shown;
        for (int id : clearing)
            shown << Text(id);
        EXPECT_EQ(shown, c.shown);
        // The rest of the record stays as typed.
        EXPECT_EQ(Text(IDC_NP_ACCOUNT), "3100");
        EXPECT_EQ(Text(IDC_NP_NAME), "李四");
        EXPECT_EQ(Text(IDC_REMARK), "附言");
        Click(IDC_CONFIRM);
        ASSERT_EQ(page->MainList()->GetItemCount(), 1);
        // Fields 2 to 5 of the record are the four clearing fields, so the stored row carries what
        // the lookup left.
        EXPECT_EQ(Row(0).mid(2, 4), c.shown);
    }
}

TEST_F(TabPagesTest, TheRoutingLookupAndThePickerFillTheLargeSmallValueBank) {
    // The routing lookup reads the bank code file copied into the program directory.
    dir.CopyFixture("bankdir/EntBankCode.txt");
    Make(Quick);
    Key(With(3, " 中国 银行 "));
    Put(IDC_QP_BANK_NO, "");
    test::ScriptedPrompter prompter;
    // The lookup opens on the bank name with its outer spaces trimmed, "中国 银行". 确定 with a choice
    // then fills both the bank name and the bank number.
    prompter.ExpectModal(
        test::RoutingLookupScript("中国 银行", IDOK, "中国银行北京分行", "104100000004"));
    Click(IDC_QP_QUERY_BANK);
    EXPECT_EQ(Text(IDC_QP_BANK_NAME), "中国银行北京分行");
    EXPECT_EQ(Text(IDC_QP_BANK_NO), "104100000004");
    // "退出" and a lookup left without a bank change nothing.
    prompter.ExpectModal(test::RoutingLookupScript("中国银行北京分行", IDCANCEL, "", ""))
        .ExpectModal(test::RoutingLookupScript("中国银行北京分行", IDOK, "", ""));
    for (int i = 0; i < 2; ++i) {
        Click(IDC_QP_QUERY_BANK);
        EXPECT_EQ(Text(IDC_QP_BANK_NAME), "中国银行北京分行");
        EXPECT_EQ(Text(IDC_QP_BANK_NO), "104100000004");
    }
    // With no bank name the lookup opens on an empty search and fills both fields.
    Put(IDC_QP_BANK_NAME, "");
    Put(IDC_QP_BANK_NO, "");
    prompter.ExpectModal(test::RoutingLookupScript("", IDOK, "交通银行", "301290000007"));
    Click(IDC_QP_QUERY_BANK);
    EXPECT_EQ(Text(IDC_QP_BANK_NAME), "交通银行");
    EXPECT_EQ(Text(IDC_QP_BANK_NO), "301290000007");

    // The picker lists the payees held at other banks only and fills the payee and the bank.
    dir.Write("QuickAccount.txt",
              test::Gbk("组|6222888|本行甲|是|澄湾银行|313001|营业部|超级网银|\r\n"
                        "组|9555111|他行乙|否|别的银行|102002|支行|大小额|\r\n"));
    int listed = -1;
    prompter.ExpectModal([&](QDialog& d) {
        auto& picker = dynamic_cast<CGetBookSearch&>(d);
        d.show();
        // Counts the rows of the picker's list while it is shown, before the script answers.
        listed = d.findChild<CListCtrl*>()->GetItemCount();
        EXPECT_EQ(picker.ownBankFilter, "否");
        picker.account = "9555111";
        picker.payeeName = "他行乙";
        picker.bankName = "别的银行";
        picker.bankNo = "102002";
        return IDOK;
    });
    Click(IDC_PICK_PAYEE);
    EXPECT_EQ(listed, 1);
    Click(IDC_CONFIRM);
    // The payee and bank come from the picker, while amount, purpose and remark stay as keyed,
    // with the amount shown as "12.00".
    EXPECT_EQ(Row(0),
              QStringList({"9555111", "他行乙", "102002", "别的银行", "12.00", "货款", "附言"}));
}

TEST_F(TabPagesTest, ModifyHoldsBothListsUntilItEnds) {
    for (Kind k : {Quick, Normal}) {
        Make(k);
        SCOPED_TRACE(kind->name);
        Store(kind->good);
        page->MainList()->SelectRow(0);
        // Modify locks both the main and the search list; Cancel or Confirm ends it and unlocks
        // them.
        Click(IDC_MODIFY);
        EXPECT_FALSE(page->MainList()->isEnabled());
        EXPECT_FALSE(page->SearchList()->isEnabled());
        Click(IDC_CANCEL);
        EXPECT_TRUE(page->MainList()->isEnabled());
        Click(IDC_MODIFY);
        Put(kind->ids[1], "新名");
        // Confirm writes the changed name back into the selected row instead of adding a new one.
        Click(IDC_CONFIRM);
        EXPECT_TRUE(page->MainList()->isEnabled());
        EXPECT_EQ(Row(0)[1], "新名");
    }
}

TEST_F(TabPagesTest, TheHiddenButtonsOfTheTemplatesAreNotOffered) {
    for (Kind k : {Quick, Normal}) {
        Make(k);
        SCOPED_TRACE(kind->name);
        // The templates' exit, add-to-register and open-register buttons are not created at all,
        // so GetDlgItem finds nothing.
        for (int id : {IDC_EXIT, IDC_ADD_TO_REGISTER, IDC_OPEN_REGISTER})
            EXPECT_EQ(W(id), nullptr) << id;
        QStringList captions;
        // Only buttons visible within the page count. The same-city page offers two "查找" and no
        // "查询", the large/small-value page one of each.
        for (auto* b : page->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(page.get()))
                captions << b->text();
        EXPECT_EQ(captions.count("查找"), k == Normal ? 2 : 1);
        EXPECT_EQ(captions.count("查询"), k == Quick ? 1 : 0);
    }
}
