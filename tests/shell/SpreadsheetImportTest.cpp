#include "WorkbookTestPage.h"

#include "shell/SpreadsheetImport.h"
#include "support/ScriptedPrompter.h"
#include "support/XlsxBuilder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vlt;
using vlt::test::ScriptedPrompter;
using vlt::test::WorkbookTestPage;

namespace {

const QStringList kTransferColumns = {"序号",     "收款账号", "收款虚拟账号", "户名",
                                      "虚拟户名", "金额",     "用途",         "附言"};

QString Summary(int read, int stored) {
    return QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(read).arg(stored);
}

// A sheet of rows given from `firstRow` on. A cell is text unless it starts with "#" (a number),
// "@" (a date), "!" (a truth value) or "?" (an error value); "" leaves the cell empty.
QString WriteSheet(const QTemporaryDir& dir, int firstRow, const std::vector<QStringList>& rows,
                   const QString& name = QStringLiteral("in.xlsx")) {
    QByteArray xml;
    for (size_t r = 0; r < rows.size(); ++r) {
        const int row = firstRow + int(r);
        xml += QStringLiteral("<row r=\"%1\">").arg(row).toUtf8();
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString v = rows[r][c];
            if (v.isEmpty())
                continue;
            const QString ref = QChar(u'A' + c) + QString::number(row);
            const QString rest = v.mid(1).toHtmlEscaped();
            QString cell;
            if (v.startsWith(u'#'))
                cell = QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(ref, rest);
            else if (v.startsWith(u'@'))
                cell = QStringLiteral("<c r=\"%1\" t=\"d\"><v>%2</v></c>").arg(ref, rest);
            else if (v.startsWith(u'!'))
                cell = QStringLiteral("<c r=\"%1\" t=\"b\"><v>1</v></c>").arg(ref);
            else if (v.startsWith(u'?'))
                cell = QStringLiteral("<c r=\"%1\" t=\"e\"><v>%2</v></c>").arg(ref, rest);
            else
                cell = QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>")
                           .arg(ref, v.toHtmlEscaped());
            xml += cell.toUtf8();
        }
        xml += "</row>";
    }
    const QString path = dir.filePath(name);
    EXPECT_TRUE(vlt::test::WriteXlsx(path, vlt::test::XlsxParts(xml)));
    return path;
}

// Title and header rows, as the title layout writes them, above the data rows.
std::vector<QStringList> WithTitle(std::vector<QStringList> data) {
    data.insert(data.begin(), {{"批量行内转账"}, kTransferColumns.mid(1)});
    return data;
}

QStringList Numbered(int number, const QStringList& fields) {
    return QStringList{QString::number(number)} + fields;
}

} // namespace

TEST(SpreadsheetImport, EveryExportLayoutImportsBack) {
    const QStringList payroll = {"序号", "合同号", "证件类型", "证件号码", "账号",
                                 "户名", "金额",   "摘要",     "附言"};
    const QStringList collection = {"序号", "付款账号", "付款户名", "金额", "用途", "附言"};
    const QStringList book = {"序号", "组别", "账号", "户名",    "本行",
                              "行名", "行号", "网点", "跨行路径"};
    const QStringList registerColumns = {"序号", "账号", "户名", "行号", "行名"};
    struct Case {
        const char* what;
        QStringList columns;
        std::vector<QStringList> rows;
        std::function<bool(WorkbookTestPage&)> exportRows;
        std::function<int(WorkbookTestPage&, QString*, QString*)> importRows;
        std::vector<QStringList> expected; // the imported list; the exported rows when empty
    };
    const std::vector<Case> cases = {
        {"title layout",
         kTransferColumns,
         {{"0012", "", "张三", "", "12.50", "货款", ""},
          {"6222021234567890123", "V1", "李四", "VN", "3.00", "其他", "=1+1"}},
         [](WorkbookTestPage& p) {
             return p.ExportExcelWithTitle(p.list, "批量行内转账", 8, kTransferColumns, false);
         },
         [](WorkbookTestPage& p, QString* n, QString* t) {
             return ImportExcel(&p, p.list, 5, n, t, false);
         },
         {}},
        {"fixed template from a register",
         registerColumns,
         {{"0012", "张三", "001", "工行"}, {"0013", "李四", "", "建行"}},
         [](WorkbookTestPage& p) { return p.ExportExcel(p.list, "同城票交名册"); },
         [](WorkbookTestPage& p, QString* n, QString* t) {
             return ImportExcel(&p, p.list, 0, n, t, false);
         },
         {}},
        {"payee book with the row number",
         book,
         {{"A组", "6222021234567890123", "赵六", "否", "建行", "105", "网点", "大小额"}},
         [book](WorkbookTestPage& p) {
             return p.ExportExcelGeneric(p.list, "收款人名册", 9, book, true);
         },
         [](WorkbookTestPage& p, QString* n, QString* t) {
             return ImportExcel(&p, p.list, 0, n, t, true, 2);
         },
         {}},
        {"payroll, the identity type as its code",
         payroll,
         {{"C1", "身份证", "110101199001011234", "0012", "张三", "1.50", "工资", ""}},
         [payroll](WorkbookTestPage& p) {
             return p.ExportExcelWithTitle(p.list, "批量代发", 9, payroll, true);
         },
         [](WorkbookTestPage& p, QString* n, QString* t) {
             return ImportPayrollExcel(&p, p.list, 4, n, t);
         },
         {Numbered(1, {"C1", "01", "110101199001011234", "0012", "张三", "1.50", "工资", ""})}},
        {"collection, headers only",
         collection,
         {{"0012", "王五", "100.00", "货款", "TRUE"}},
         [collection](WorkbookTestPage& p) {
             return p.ExportExcelGeneric(p.list, "行内收款", 6, collection, false);
         },
         [](WorkbookTestPage& p, QString* n, QString* t) {
             return ImportCollectionExcel(&p, p.list, 1, n, t);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("round.xlsx"));
        WorkbookTestPage source(c.columns);
        source.AddRows(c.rows);
        WorkbookTestPage target(c.columns);
        ScriptedPrompter prompter;
        prompter.ExpectSaveFile(path)
            .ExpectMessage(QStringLiteral("导出excel成功"))
            .ExpectOpenFile(path)
            .ExpectMessage(Summary(int(c.rows.size()), int(c.rows.size())));
        ASSERT_TRUE(c.exportRows(source));
        QString count;
        QString total;
        EXPECT_EQ(c.importRows(target, &count, &total), int(c.rows.size()));
        EXPECT_EQ(target.Rows(), c.expected.empty() ? source.Rows() : c.expected);
        EXPECT_EQ(count, QString::number(c.rows.size()));
    }
}

TEST(SpreadsheetImport, ReadsEveryDataRowAndTurnsNumbersIntoFieldTexts) {
    QTemporaryDir dir;
    // The used range starts at row 3: title in row 3, headers in row 4, data rows 5 to 10.
    const QString path = WriteSheet(dir, 3,
                                    WithTitle({
                                        {"0012", "", "张三", "", "#12.5", "货款"},
                                        {"#6222021", "#8"}, // numbers only: skipped without a word
                                        {},                 // empty: skipped
                                        {"#123", "", "李四", "", "#3", "其他"},
                                        {"", "", "", "", "", ""},
                                        {"0014", "", "王五", "", "1.00", "其他", "最后一行"},
                                    }));
    WorkbookTestPage page(kTransferColumns);
    page.AddRows({{"0001", "", "甲", "", "1.00", "货款", ""}});
    page.list->SetItemText(0, 0, QStringLiteral("7")); // numbering continues after the last row
    ScriptedPrompter prompter;
    prompter.ExpectOpenFile(path).ExpectMessage(Summary(3, 3));
    QString count;
    QString total;
    EXPECT_EQ(ImportExcel(&page, page.list, 5, &count, &total, false), 3);
    const std::vector<QStringList> expected = {
        {"7", "0001", "", "甲", "", "1.00", "货款", ""},
        {"8", "0012", "", "张三", "", "12.50", "货款", ""},
        {"9", "123", "", "李四", "", "3.00", "其他", ""}, // an amount only in the amount column
        {"10", "0014", "", "王五", "", "1.00", "其他", "最后一行"},
    };
    EXPECT_EQ(page.Rows(), expected);
    EXPECT_EQ(page.validatedLines, (std::vector<int>{1, 2, 3}));
    // The fields were shown in the controls before the check; the last row's stay.
    EXPECT_EQ(page.fieldsShown, expected.back().mid(1));
    EXPECT_EQ(count, QStringLiteral("4"));
    EXPECT_EQ(total, QStringLiteral("17.50"));
    EXPECT_EQ(page.list->GetFirstSelectedRow(), 0);
}

TEST(SpreadsheetImport, NumberCellsAreAmountsOnlyInTheAmountColumnAndNeverLoseADigit) {
    // One data row: the account cell and the amount cell as given (raw values of the file).
    struct Case {
        const char* account;
        const char* amount;
        QString storedAccount; // empty: the import is refused
        QString storedAmount;
        QString refusal;
    };
    const QString refused = QStringLiteral("excel格式错误，请将第4行,第%1列单元格设置成文本格式");
    const std::vector<Case> cases = {
        {"0012", "#12.5", "0012", "12.50", {}},
        {"0012", "#0.30000000000000004", "0012", "0.30", {}}, // 0.1 + 0.2
        {"0012", "#1234567.8899999999", "0012", "1234567.89", {}},
        {"0012", "#9999999999.99", "0012", "9999999999.99", {}},
        {"0012", "#0", "0012", "0.00", {}},
        // Not a whole fen: the exact value, for the page's amount check to refuse.
        {"0012", "#1234567.891", "0012", "1234567.891", {}},
        {"0012", "#105.31499999999999773", "0012", "105.315", {}},
        {"0012", "#0.004", "0012", "0.004", {}},
        {"0012", "#-5", "0012", "-5", {}},
        // Elsewhere: whole numbers of at most 15 digits as their digits, others refused.
        {"#8001", "1.00", "8001", "1.00", {}},
        {"#999999999999999", "1.00", "999999999999999", "1.00", {}},
        {"#6222020000000001", "1.00", {}, {}, refused.arg(1)},
        {"#110101199001010011", "1.00", {}, {}, refused.arg(1)},
        {"#8001.5", "1.00", {}, {}, refused.arg(1)},
        {"#1E+20", "1.00", {}, {}, refused.arg(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.account) + " " + c.amount);
        QTemporaryDir dir;
        const QString path = WriteSheet(dir, 1,
                                        WithTitle({{"0001", "", "甲", "", "1.00", "货款"},
                                                   {QString::fromUtf8(c.account), "", "张三", "",
                                                    QString::fromUtf8(c.amount), "货款"}}));
        WorkbookTestPage page(kTransferColumns);
        ScriptedPrompter prompter;
        prompter.ExpectOpenFile(path);
        QString count;
        if (c.refusal.isEmpty()) {
            prompter.ExpectMessage(Summary(2, 2));
            EXPECT_EQ(ImportExcel(&page, page.list, 5, &count, nullptr, false), 2);
            ASSERT_EQ(page.list->GetItemCount(), 2);
            EXPECT_EQ(page.list->GetItemText(1, 1), c.storedAccount);
            EXPECT_EQ(page.list->GetItemText(1, 5), c.storedAmount);
        } else {
            prompter.ExpectMessage(c.refusal);
            EXPECT_EQ(ImportExcel(&page, page.list, 5, &count, nullptr, false), -1);
            EXPECT_EQ(page.list->GetItemCount(), 0); // the good row before it is not stored
        }
    }
    // The registers have no amount column: a number there is a whole number or refused.
    QTemporaryDir dir;
    const QString path =
        WriteSheet(dir, 1, {{"同城票交名册"}, {"账号", "户名"}, {"#8001", "甲"}, {"#1.5", "乙"}});
    WorkbookTestPage page({"序号", "账号", "户名"});
    ScriptedPrompter prompter;
    prompter.ExpectOpenFile(path).ExpectMessage(
        QStringLiteral("excel格式错误，请将第4行,第1列单元格设置成文本格式"));
    EXPECT_EQ(ImportExcel(&page, page.list, 0, nullptr, nullptr, false), -1);
}

TEST(SpreadsheetImport, ASkippedTitleOrHeaderRowThatHoldsARecordIsImported) {
    const std::vector<QStringList> payees = {{"0012", "", "张三", "", "#12.5", "货款"},
                                             {"0013", "", "李四", "", "2.00", "货款"}};
    const QStringList header = kTransferColumns.mid(1);
    struct Case {
        const char* what;
        std::vector<QStringList> sheet;
        int stored;
    };
    std::vector<QStringList> headerFirst = payees;
    headerFirst.insert(headerFirst.begin(), header);
    // A title row that names the account and amount columns' contents holds no record.
    std::vector<QStringList> titled = WithTitle(payees);
    titled[0] = {"批量行内转账", "", "", "", "金额：元"};
    const std::vector<Case> cases = {
        {"the header row first", headerFirst, 2},
        {"neither title nor header", payees, 2},
        {"the program's own layout", WithTitle(payees), 2},
        {"a title with words in the amount column", titled, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = WriteSheet(dir, 1, c.sheet);
        WorkbookTestPage page(kTransferColumns);
        ScriptedPrompter prompter;
        prompter.ExpectOpenFile(path).ExpectMessage(Summary(c.stored, c.stored));
        EXPECT_EQ(ImportExcel(&page, page.list, 5, nullptr, nullptr, false, 1), c.stored);
        EXPECT_EQ(page.Rows(),
                  (std::vector<QStringList>{{"1", "0012", "", "张三", "", "12.50", "货款", ""},
                                            {"2", "0013", "", "李四", "", "2.00", "货款", ""}}));
    }
    {
        // The payroll layout skips one header row; a sheet without it keeps its first payee.
        QTemporaryDir dir;
        const QString path = WriteSheet(dir, 2,
                                        {{"1", "C1", "01", "A1", "0012", "张三", "#1.5", "工资"},
                                         {"2", "C2", "01", "A2", "0013", "李四", "2", "工资"}});
        WorkbookTestPage page(
            {"序号", "合同号", "证件类型", "证件号码", "账号", "户名", "金额", "摘要", "附言"});
        ScriptedPrompter prompter;
        prompter.ExpectOpenFile(path).ExpectMessage(Summary(2, 2));
        EXPECT_EQ(ImportPayrollExcel(&page, page.list, 4, nullptr, nullptr), 2);
        EXPECT_EQ(page.list->GetItemText(0, 6), QStringLiteral("1.50"));
        EXPECT_EQ(page.list->GetItemText(1, 4), QStringLiteral("0013"));
    }
    {
        // A register's sheet has no amount: its title and header rows are skipped as before.
        QTemporaryDir dir;
        const QString path = WriteSheet(dir, 1, {{"A1", "张三"}, {"B2", "甲"}, {"C3", "乙"}});
        WorkbookTestPage page({"序号", "账号", "户名"});
        ScriptedPrompter prompter;
        prompter.ExpectOpenFile(path).ExpectMessage(Summary(1, 1));
        EXPECT_EQ(ImportExcel(&page, page.list, 0, nullptr, nullptr, false), 1);
    }
}

TEST(SpreadsheetImport, ACellOfAnotherKindStopsTheImportBeforeAnyRowIsStored) {
    struct Case {
        const char* what;
        QString cell;
    };
    for (const Case& c : {Case{"date", "@2011-03-15"}, Case{"truth value", "!TRUE"},
                          Case{"error value", "?#N/A"}}) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = WriteSheet(dir, 1,
                                        WithTitle({{"0012", "", "张三", "", "1.00", "货款"},
                                                   {"0013", "", "李四", c.cell, "2.00", "货款"}}));
        WorkbookTestPage page(kTransferColumns);
        ScriptedPrompter prompter;
        prompter.ExpectOpenFile(path).ExpectMessage(
            QStringLiteral("excel格式错误，请将第4行,第4列单元格设置成文本格式"));
        QString count = QStringLiteral("unchanged");
        EXPECT_EQ(ImportExcel(&page, page.list, 5, &count, nullptr, false), -1);
        EXPECT_EQ(page.list->GetItemCount(), 0); // the good row before it is not stored either
        EXPECT_EQ(count, QStringLiteral("unchanged"));
        EXPECT_TRUE(page.validatedLines.empty());
    }
}

TEST(SpreadsheetImport, RefusedRowsAreReportedAndTakeNoNumber) {
    QTemporaryDir dir;
    const QString path = WriteSheet(dir, 1,
                                    WithTitle({{"0012", "", "张三", "", "1.00"},
                                               {"", "", "没有账号", "", "1.00"},
                                               {"0012", "", "重复账号", "", "1.00"},
                                               {"0013", "", "李四", "", "1.00"}}));
    {
        // The page's numbered message, then the import's own line message.
        WorkbookTestPage page(kTransferColumns);
        page.storeRefusesRepeatedAccount = true; // the store deletes the row it refuses
        ScriptedPrompter prompter;
        prompter.ExpectOpenFile(path)
            .ExpectMessage(QStringLiteral("您所导入的文件中第2条，请保证收款账号不能为空"))
            .ExpectMessage(QStringLiteral("导入文件中第2行格式错误，导入失败！"))
            .ExpectMessage(Summary(4, 2));
        EXPECT_EQ(ImportExcel(&page, page.list, 5, nullptr, nullptr, false), 2);
        EXPECT_EQ(page.Rows(),
                  (std::vector<QStringList>{{"1", "0012", "", "张三", "", "1.00", "", ""},
                                            {"2", "0013", "", "李四", "", "1.00", "", ""}}));
    }
    {
        // The collection import shows the page's message only.
        const QString collectionPath = WriteSheet(
            dir, 1, {{"付款账号", "户名"}, {"", "甲"}, {"0012", "乙"}}, QStringLiteral("c.xlsx"));
        WorkbookTestPage page({"序号", "付款账号", "付款户名", "金额", "用途", "附言"});
        ScriptedPrompter prompter;
        prompter.ExpectOpenFile(collectionPath)
            .ExpectMessage(QStringLiteral("您所导入的文件中第1条，请保证收款账号不能为空"))
            .ExpectMessage(Summary(2, 1));
        EXPECT_EQ(ImportCollectionExcel(&page, page.list, 1, nullptr, nullptr), 1);
    }
}

// Twenty refused rows ask once whether the import goes on: stopping ends it there, going on
// counts the further refusals without a box each.
TEST(SpreadsheetImport, AfterTwentyRefusedRowsTheClerkIsAskedOnceWhetherToGoOn) {
    const QString question = QStringLiteral("导入文件中已有20行未能导入，是否继续导入其余各行？\r\n"
                                            "继续导入时，其后未能导入的行不再逐行提示。");
    // A good row, 20 rows without an account, a good row, 5 more of them, a good row.
    std::vector<QStringList> data = {{"0001", "", "甲", "", "1.00"}};
    for (int i = 0; i < 20; ++i)
        data.push_back({"", "", "没有账号", "", "1.00"});
    data.push_back({"0002", "", "乙", "", "2.00"});
    for (int i = 0; i < 5; ++i)
        data.push_back({"", "", "没有账号", "", "1.00"});
    data.push_back({"0003", "", "丙", "", "4.00"});
    QTemporaryDir dir;
    const QString path = WriteSheet(dir, 1, WithTitle(data));
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "goes on" : "stops");
        WorkbookTestPage page(kTransferColumns);
        ScriptedPrompter prompter;
        prompter.ExpectOpenFile(path);
        for (int line = 2; line <= 21; ++line)
            prompter
                .ExpectMessage(
                    QStringLiteral("您所导入的文件中第%1条，请保证收款账号不能为空").arg(line))
                .ExpectMessage(QStringLiteral("导入文件中第%1行格式错误，导入失败！").arg(line));
        prompter.ExpectMessage(question, answer);
        if (answer == Answer::No)
            prompter.ExpectMessage(
                Summary(21, 1) +
                QStringLiteral("\r\n已有20行未能导入，导入终止，文件其后各行未读取"));
        else
            prompter.ExpectMessage(Summary(28, 3) +
                                   QStringLiteral("\r\n共有25行未能导入，其中5行未逐行提示"));
        QString count, total;
        EXPECT_EQ(ImportExcel(&page, page.list, 5, &count, &total, false),
                  answer == Answer::No ? 1 : 3);
        EXPECT_EQ(total, answer == Answer::No ? QStringLiteral("1.00") : QStringLiteral("7.00"));
        EXPECT_TRUE(prompter.AllAnswered());
    }
}

TEST(SpreadsheetImport, RegistersSkipRowsWhoseAccountIsAlreadyThere) {
    QTemporaryDir dir;
    // A register's sheet: title and header rows, then its rows. Names may repeat, accounts not.
    const QString path = WriteSheet(dir, 1,
                                    {{"同城票交名册"},
                                     {"账号", "户名"},
                                     {"A1", "张三"}, // already in the list
                                     {"B2", "甲"},
                                     {"B2", "乙"},   // repeats a row of this sheet
                                     {"C3", "甲"}}); // same name, other account: kept
    WorkbookTestPage page({"序号", "账号", "户名"});
    page.AddRows({{"A1", "张三"}});
    ScriptedPrompter prompter;
    prompter.ExpectOpenFile(path)
        .ExpectMessage(QStringLiteral("导入文件中第2行内容重复，导入失败！"))
        .ExpectMessage(QStringLiteral("导入文件中第4行内容重复，导入失败！"))
        .ExpectMessage(Summary(4, 2));
    QString count;
    EXPECT_EQ(ImportExcel(&page, page.list, 0, &count, nullptr, false), 2);
    EXPECT_EQ(page.Rows(), (std::vector<QStringList>{
                               {"1", "A1", "张三"}, {"2", "B2", "甲"}, {"3", "C3", "甲"}}));
    EXPECT_EQ(count, QStringLiteral("3"));
}

TEST(SpreadsheetImport, StopsAtTheRowLimitOfTheMainList) {
    QTemporaryDir dir;
    const std::vector<QStringList> threeRows = {{"1001", "甲"}, {"1002", "乙"}, {"1003", "丙"}};
    const QString transferSheet =
        WriteSheet(dir, 1, WithTitle(threeRows), QStringLiteral("t.xlsx"));
    std::vector<QStringList> withHeader = threeRows;
    withHeader.insert(withHeader.begin(), {"账号", "户名"});
    const QString collectionSheet = WriteSheet(dir, 1, withHeader, QStringLiteral("c.xlsx"));
    std::vector<QStringList> payrollRows = {{"序号", "合同号", "证件类型"}};
    for (const QStringList& r : threeRows)
        payrollRows.push_back({"1", r[0], r[1]});
    const QString payrollSheet = WriteSheet(dir, 1, payrollRows, QStringLiteral("p.xlsx"));
    const QString limit5000 = QStringLiteral("笔数超限，最多支持5000笔录入，录入终止。");

    struct Case {
        const char* what;
        int rowsBefore;
        bool searchView; // the rows before are in the main list, the import goes to the search list
        QString sheet;
        std::function<int(WorkbookTestPage&, CListCtrl* into, CListCtrl* main)> import;
        QString message;
        int stored;
    };
    auto importExcel = [](WorkbookTestPage& p, CListCtrl* into, CListCtrl* main) {
        return ImportExcel(&p, into, 5, nullptr, nullptr, false, 1, main);
    };
    const std::vector<Case> cases = {
        {"one row short of the limit", 4999, false, transferSheet, importExcel, limit5000, 1},
        {"already beyond the limit", 5001, false, transferSheet, importExcel, limit5000, 0},
        {"search view counts the main list", 4999, true, transferSheet, importExcel, limit5000, 1},
        {"collection", 4999, false, collectionSheet,
         [](WorkbookTestPage& p, CListCtrl* into, CListCtrl* main) {
             return ImportCollectionExcel(&p, into, 1, nullptr, nullptr, main);
         },
         QStringLiteral("已超过代发工具上限五千条!导入终止"), 1},
        {"payroll", 49998, false, payrollSheet,
         [](WorkbookTestPage& p, CListCtrl* into, CListCtrl* main) {
             return ImportPayrollExcel(&p, into, 4, nullptr, nullptr, main);
         },
         QStringLiteral("笔数超限，最多支持50000笔录入，录入终止。"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkbookTestPage page(kTransferColumns);
        page.AddRows(std::vector<QStringList>(size_t(c.rowsBefore), {"9", "x"}));
        CListCtrl searchList;
        for (int col = 0; col < kTransferColumns.size(); ++col)
            searchList.InsertColumn(col, kTransferColumns[col], 50);
        CListCtrl* into = c.searchView ? &searchList : page.list;
        if (c.searchView)
            page.EnterSearchView();
        ScriptedPrompter prompter;
        prompter.ExpectOpenFile(c.sheet).ExpectMessage(c.message).ExpectMessage(
            Summary(c.stored, c.stored));
        EXPECT_EQ(c.import(page, into, c.searchView ? page.list : nullptr), c.stored);
        EXPECT_EQ(into->GetItemCount(), (c.searchView ? 0 : c.rowsBefore) + c.stored);
    }
}

TEST(SpreadsheetImport, AWorkbookThatCannotBeReadIsReportedAndChangesNothing) {
    QTemporaryDir dir;
    const QString bomb = dir.filePath(QStringLiteral("bomb.xlsx"));
    const QByteArray blanks(1 << 20, ' ');
    ASSERT_TRUE(vlt::test::WriteXlsx(bomb, vlt::test::XlsxParts(),
                                     QStringLiteral("xl/worksheets/sheet1.xml"), [&](int i) {
                                         if (i == 0)
                                             return QByteArray("<worksheet><sheetData>");
                                         return i <= 200 ? blanks : QByteArray();
                                     }));
    const QString et = WriteSheet(dir, 1, WithTitle({{"0012"}}), QStringLiteral("book.et"));
    const QString text = dir.filePath(QStringLiteral("notes.xlsx"));
    QFile(text).open(QIODevice::WriteOnly);
    struct Case {
        const char* what;
        QString path;
        QString message;
    };
    const std::vector<Case> cases = {
        {"zip bomb", bomb, QStringLiteral("Excel文件过大，超出可导入的范围，导入终止。")},
        {".et that is no .xls", et,
         QStringLiteral("无法读取该.et文件：只能读取以Excel 97-2003格式（.xls）保存的.et文件，"
                        "请在表格软件中另存为.xlsx或.xls后再导入。")},
        {"not a workbook", text,
         QStringLiteral("无法读取该文件：它不是Excel工作簿（.xlsx或.xls）。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkbookTestPage page(kTransferColumns);
        page.AddRows({{"0001", "", "甲", "", "1.00"}});
        ScriptedPrompter prompter;
        prompter.ExpectOpenFile(c.path).ExpectMessage(c.message);
        EXPECT_EQ(ImportExcel(&page, page.list, 5, nullptr, nullptr, false), -1);
        EXPECT_EQ(page.list->GetItemCount(), 1);
    }
    // Cancelling the open dialog imports nothing and says nothing.
    WorkbookTestPage page(kTransferColumns);
    ScriptedPrompter prompter;
    prompter.ExpectOpenFile(std::nullopt);
    EXPECT_EQ(ImportPayrollExcel(&page, page.list, 4, nullptr, nullptr), -1);
    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].file.filter, QStringLiteral("Excel 工作簿(*.xls *.xlsx *.et)"));
}

TEST(SpreadsheetImport, ReadsTheActiveSheetOfEveryWorkbookFormat) {
    // The fixtures' active sheet is the second; its used range starts at row 3, so data rows
    // start at row 5, where column 4 holds a date.
    for (const char* name : {"kinds.xlsx", "kinds.xls", "kinds-mini.xls"}) {
        SCOPED_TRACE(name);
        WorkbookTestPage page(kTransferColumns);
        ScriptedPrompter prompter;
        prompter
            .ExpectOpenFile(QStringLiteral(VLT_TEST_DATA_DIR "/framework/") + QLatin1String(name))
            .ExpectMessage(QStringLiteral("excel格式错误，请将第5行,第4列单元格设置成文本格式"));
        EXPECT_EQ(ImportExcel(&page, page.list, 5, nullptr, nullptr, false), -1);
    }
}
