/*
 * Checks that the page's three spreadsheet exports write .xlsx workbooks whose one sheet, named
 * kvqb-tool, holds every filled cell as text in text format, read back both by openpyxl and by
 * ReadActiveSheet. Each LayoutCase fills a WorkbookTestPage with rows, scripts the save dialog and
 * the closing message through ScriptedPrompter, runs one export and compares merged ranges,
 * declared dimension and the grid of cells. The other tests cover the suffix added to a bare name,
 * the replace question for a file the dialog did not see, and failures that must return false
 * without leaving the workbook.
 */
#include "WorkbookTestPage.h"

#include "framework/WorkbookReader.h"
#include "support/OpenpyxlReader.h"
#include "support/ScriptedPrompter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace vlt;
using vlt::test::ScriptedPrompter;
using vlt::test::WorkbookTestPage;

namespace {

using Grid = std::vector<QStringList>;

// The sheet as openpyxl sees it, row 1 first, empty cells as empty texts; every cell holding a
// value must be a string in text format.
Grid OpenpyxlGrid(const QJsonObject& book) {
    // The JSON carries one object per cell with 1-based row and col; the grid grows to the row and
    // that row is padded with empty texts up to the column, so a cell at row 3, col 2 on an empty
    // grid adds three rows and makes row index 2 ["", value].
    Grid grid;
    for (const QJsonValue& v : book.value("cells").toArray()) {
        const QJsonObject cell = v.toObject();
        const int row = cell.value("row").toInt();
        const int col = cell.value("col").toInt();
        // Checked before the null test, so even cells without a value must carry the text format
        // "@".
        EXPECT_EQ(cell.value("format").toString(), "@") << row << "," << col;
        // Valueless cells add nothing, so each row ends at its last filled cell, like the expected
        // grids that omit a trailing empty 附言.
        if (cell.value("value").isNull())
            continue;
        // "str" is Python's type name, so a value stored as a number fails here.
        EXPECT_EQ(cell.value("pytype").toString(), "str") << row << "," << col;
        while (int(grid.size()) < row)
            grid.emplace_back();
        QStringList& cells = grid[size_t(row - 1)];
        while (cells.size() < col)
            cells << QString();
        cells[col - 1] = cell.value("value").toString();
    }
    return grid;
}

// The same through our own reader: every cell holding something is text.
Grid ReaderGrid(const QString& path) {
    // The sheet must load and be named kvqb-tool, the same sheet openpyxl lists.
    const WorkbookReadResult read = ReadActiveSheet(path);
    EXPECT_TRUE(read.Ok()) << read.detail.toStdString();
    EXPECT_EQ(read.sheet.name, QStringLiteral("kvqb-tool"));
    Grid grid;
    for (int row = 1; row <= read.sheet.LastRow(); ++row) {
        QStringList cells;
        int last = 0;
        // Only columns 1 to 20 are scanned, more than the nine of the widest layout here; each
        // filled cell must be Text and last remembers the rightmost one.
        for (int col = 1; col <= 20; ++col) {
            const SheetCell& cell = read.sheet.Cell(row, col);
            if (cell.kind != CellKind::Empty) {
                EXPECT_EQ(cell.kind, CellKind::Text) << row << "," << col;
                last = col;
            }
            cells << cell.text;
        }
        // Trailing empty cells are cut at last to match OpenpyxlGrid's shape: with cells in
        // columns 1, 2 and 4, last is 4 and column 3 stays an empty text; a row with nothing gives
        // an empty list.
        grid.push_back(cells.mid(0, last));
    }
    return grid;
}

// Texts whose look would tempt a spreadsheet program.
const QString kZeros = QStringLiteral("0012");
const QString kLongAccount = QStringLiteral("6222021234567890123");

// columns are the list headers handed to the page, rows the cells of each row without the number
// column, run performs the export and returns its result, name is passed to run and is the base of
// the proposed file name, merged the ranges expected merged, and expected the grid both readers
// must see.
struct LayoutCase {
    const char* what;
    QStringList columns;
    std::vector<QStringList> rows;
    std::function<bool(WorkbookTestPage&, const QString& name)> run;
    QString name;
    QStringList merged;
    Grid expected;
};

// The register template and the title layouts leave 序号 out of headers and data and merge the title
// across the columns written, so eight columns give A1:G1, while the payroll and numbered
// header-only cases keep 序号 and number rows from 1.
std::vector<LayoutCase> LayoutCases() {
    const QStringList transfer = {"序号",     "收款账号", "收款虚拟账号", "户名",
                                  "虚拟户名", "金额",     "用途",         "附言"};
    const QStringList payroll = {"序号", "合同号", "证件类型", "证件号码", "账号",
                                 "户名", "金额",   "摘要",     "附言"};
    const QStringList collection = {"序号", "付款账号", "付款户名", "金额", "用途", "附言"};
    const QStringList book = {"序号", "组别", "账号", "户名",    "本行",
                              "行名", "行号", "网点", "跨行路径"};
    return {
        {"fixed template from a register with four fields",
         {"序号", "账号", "户名", "行号", "行名"},
         {{kZeros, "张三", "001", "工行"}, {kLongAccount, "李四", "", "建行"}},
         [](WorkbookTestPage& p, const QString& n) { return p.ExportExcel(p.list, n); },
         "同城票交名册",
         {"A1:D1"},
         {{"同城票交名册"},
          {"账号", "户名", "行号", "行名"},
          {kZeros, "张三", "001", "工行"},
          {kLongAccount, "李四", "", "建行"}}},
        {"title layout, eight columns",
         transfer,
         {{kZeros, "", "张三", "", "12.50", "货款", "=1+1"}},
         [transfer](WorkbookTestPage& p, const QString& n) {
             // "=1+1" must come back as that text, so the writer may not store it as a formula.
             return p.ExportExcelWithTitle(p.list, n, 8, transfer, false);
         },
         "批量行内转账",
         {"A1:G1"},
         {{"批量行内转账"}, transfer.mid(1), {kZeros, "", "张三", "", "12.50", "货款", "=1+1"}}},
        {"title layout, six columns, empty list",
         {"序号", "a", "b", "c", "d", "e"},
         {},
         [](WorkbookTestPage& p, const QString& n) {
             // With no rows the sheet holds just the title merged over A1:E1 and the five headers.
             return p.ExportExcelWithTitle(p.list, n, 6, {"序号", "a", "b", "c", "d", "e"}, false);
         },
         "批量转账跨行银联代付",
         {"A1:E1"},
         {{"批量转账跨行银联代付"}, {"a", "b", "c", "d", "e"}}},
        {"payroll layout",
         payroll,
         {{"C1", "身份证", "110101199001011234", kZeros, "张三", "1E5", "工资", ""},
          {"C2", "驾驶证", "X1", kLongAccount, "李四", "8.00", "", "备注"}},
         [payroll](WorkbookTestPage& p, const QString& n) {
             // With true this layout writes no title and numbers the rows; the expected grid shows
             // 身份证 written as 01 and 驾驶证 left empty, while 1E5 stays text.
             return p.ExportExcelWithTitle(p.list, n, 9, payroll, true);
         },
         "批量代发",
         {},
         {payroll,
          {"1", "C1", "01", "110101199001011234", kZeros, "张三", "1E5", "工资"},
          {"2", "C2", "", "X1", kLongAccount, "李四", "8.00", "", "备注"}}},
        {"headers only, without the row number",
         collection,
         {{kZeros, "王五", "100.00", "货款", "TRUE"}},
         [collection](WorkbookTestPage& p, const QString& n) {
             // With false 序号 is left out of the headers, and TRUE must stay text rather than a
             // boolean.
             return p.ExportExcelGeneric(p.list, n, 6, collection, false);
         },
         "行内收款",
         {},
         {collection.mid(1), {kZeros, "王五", "100.00", "货款", "TRUE"}}},
        {"headers only, with the row number",
         book,
         {{"A组", kLongAccount, "赵六", "否", "建行", "105100000017", "网点", "大小额"}},
         [book](WorkbookTestPage& p, const QString& n) {
             // Here 序号 stays in the headers, the only row is numbered 1, and the twelve-digit
             // number must stay text.
             return p.ExportExcelGeneric(p.list, n, 9, book, true);
         },
         "收款人名册",
         {},
         {book,
          {"1", "A组", kLongAccount, "赵六", "否", "建行", "105100000017", "网点", "大小额"}}},
    };
}

} // namespace

TEST(SpreadsheetExport, EachLayoutWritesItsCellsAsTextInTheSheetKvqbTool) {
    // The used range each sheet declares: its title and the cells written, whatever the column
    // format covers.
    const std::map<std::string, QString> dimensions = {
        {"fixed template from a register with four fields", "A1:D4"},
        {"title layout, eight columns", "A1:G3"},
        {"title layout, six columns, empty list", "A1:E2"},
        {"payroll layout", "A1:I3"},
        {"headers only, without the row number", "A1:E2"},
        {"headers only, with the row number", "A1:I2"},
    };
    // Each case gets a fresh folder, page and prompter, so no file or scripted answer carries
    // over; the register case declares A1:D4 for its title, header and two rows over four columns,
    // the payroll case A1:I3 for a header and two rows over nine.
    for (const LayoutCase& c : LayoutCases()) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.xlsx"));
        WorkbookTestPage page(c.columns);
        page.AddRows(c.rows);
        ScriptedPrompter prompter;
        // The dialog answers with path and the only message expected afterwards is the success
        // notice.
        prompter.ExpectSaveFile(path).ExpectMessage(QStringLiteral("导出excel成功"));
        // A false result ends the whole test, since the file checks below would have nothing to
        // read.
        ASSERT_TRUE(c.run(page, c.name));
        // The proposed name is the name with the date; the dialog offers .xlsx workbooks.
        ASSERT_FALSE(prompter.Shown().empty());
        const vlt::test::ShownBox& dialog = prompter.Shown().front();
        EXPECT_EQ(dialog.file.proposedName,
                  c.name + QDate::currentDate().toString(QStringLiteral("-yyyyMMdd")));
        EXPECT_EQ(dialog.file.filter, QStringLiteral("Excel 工作簿(*.xlsx)"));

        // The sheet list, merged ranges, dimension and both readers' grids must all match the
        // case.
        const QJsonObject book = vlt::test::ReadWithOpenpyxl(path);
        EXPECT_EQ(book.value("sheets").toArray(), QJsonArray({"kvqb-tool"}));
        EXPECT_EQ(book.value("merged").toArray(), QJsonArray::fromStringList(c.merged));
        EXPECT_EQ(book.value("dimension").toString(), dimensions.at(c.what));
        EXPECT_EQ(OpenpyxlGrid(book), c.expected);
        EXPECT_EQ(ReaderGrid(path), c.expected);
    }
}

TEST(SpreadsheetExport, ANameWithoutTheWorkbookSuffixGetsIt) {
    QTemporaryDir dir;
    WorkbookTestPage page({"序号", "账号"});
    page.AddRows({{kZeros}});
    {
        ScriptedPrompter prompter;
        // The dialog returns a path without a suffix; the export writes batch.xlsx and never a
        // file named batch.
        prompter.ExpectSaveFile(dir.filePath(QStringLiteral("batch")))
            .ExpectMessage(QStringLiteral("导出excel成功"));
        EXPECT_TRUE(page.ExportExcel(page.list, QStringLiteral("行内付款")));
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("batch.xlsx"))));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("batch"))));
    }
    {
        // The name with the suffix added is a file the dialog did not ask about: asked here.
        ScriptedPrompter prompter;
        // batch.xlsx exists from the first block, so the export asks whether to replace it; No
        // brings the dialog back, and other.XLSX is kept as given because its capital suffix
        // already counts.
        prompter.ExpectSaveFile(dir.filePath(QStringLiteral("batch")))
            .ExpectMessage(QStringLiteral("batch.xlsx 已存在。\n要替换它吗？"), Answer::No)
            .ExpectSaveFile(dir.filePath(QStringLiteral("other.XLSX")))
            .ExpectMessage(QStringLiteral("导出excel成功"));
        EXPECT_TRUE(page.ExportExcel(page.list, QStringLiteral("行内付款")));
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("other.XLSX"))));
    }
}

TEST(SpreadsheetExport, FailuresWriteNothingAndReportFalse) {
    QTemporaryDir dir;
    WorkbookTestPage page({"序号", "账号"});
    page.AddRows({{kZeros}});
    {
        // Cancelled: no file, no message of its own.
        ScriptedPrompter prompter;
        prompter.ExpectSaveFile(std::nullopt);
        EXPECT_FALSE(page.ExportExcel(page.list, QStringLiteral("行内付款")));
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
    {
        // A folder that cannot take the file: false, and the caller says so.
        ScriptedPrompter prompter;
        // The missing subfolder makes the write fail after the dialog, and no message is scripted
        // for it.
        prompter.ExpectSaveFile(dir.filePath(QStringLiteral("missing/out.xlsx")));
        EXPECT_FALSE(page.ExportExcelGeneric(page.list, QStringLiteral("行内收款"), 2,
                                             {"序号", "账号"}, false));
    }
    {
        // No room for the workbook's own temporary files (the temporary folder is a file): the
        // writer cannot be created.
        const QString notAFolder = dir.filePath(QStringLiteral("tmp-file"));
        // Creates an empty regular file; the temporary QFile closes it at the end of the
        // statement.
        QFile(notAFolder).open(QIODevice::WriteOnly);
        // The old value is kept so TMPDIR can be put back.
        const QByteArray savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", notAFolder.toLocal8Bit());
        ScriptedPrompter prompter;
        prompter.ExpectSaveFile(dir.filePath(QStringLiteral("out.xlsx")))
            .ExpectMessage(QStringLiteral("创建Excel服务失败!"));
        EXPECT_FALSE(page.ExportExcel(page.list, QStringLiteral("行内付款")));
        // Restored before the ASSERT below, so a failure there cannot leave the rest of the run
        // with the broken TMPDIR.
        qputenv("TMPDIR", savedTmp);
        // Two boxes: the save dialog first, then the failure message, whose caption must be 提示.
        ASSERT_EQ(prompter.Shown().size(), 2u);
        EXPECT_EQ(prompter.Shown()[1].caption, QStringLiteral("提示"));
        // The writer that could not be created leaves no out.xlsx behind.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("out.xlsx"))));
    }
}
