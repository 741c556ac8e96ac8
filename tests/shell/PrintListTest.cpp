#include "shell/PrintList.h"

#include "framework/Controls.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vlt;

namespace {

std::vector<int> SubItems(const ListPrintLayout& layout) {
    std::vector<int> subs;
    for (const PrintColumn& c : layout.columns)
        subs.push_back(c.subItem);
    return subs;
}

std::vector<int> Positions(const ListPrintLayout& layout) {
    std::vector<int> xs;
    for (const PrintColumn& c : layout.columns)
        xs.push_back(c.x);
    return xs;
}

// Pages of a PDF as Qt writes it: one page object each.
int PdfPageCount(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return static_cast<int>(f.readAll().count("/Type /Page\n"));
}

} // namespace

TEST(ListPrintLayout, PacksTheColumnsInDisplayOrderThenSpreadsThemOverThePaper) {
    const PrintMetrics m{1000, 200, 20, 10};
    const QStringList headers = {"序号", "账号", "户名"};
    struct Case {
        const char* what;
        std::vector<int> order;
        std::vector<int> widths; // by list column
        std::vector<int> x;      // expected, in display order
    };
    const Case cases[] = {
        // Packed at 20, 70, 140 (each width plus one character); 230 used, 375 to share out:
        // column 1 moves 200 to the right, column 2 twice 375.
        {"list order", {0, 1, 2}, {40, 60, 80}, {20, 270, 890}},
        {"dragged order", {2, 0, 1}, {40, 60, 80}, {20, 310, 910}},
        // Little room: column 1 moves no further than the others' gap, so nothing overlaps.
        {"narrow gap", {0, 1, 2}, {300, 300, 300}, {20, 345, 670}},
        // Full to the last margin: no room is shared out, and none is taken away.
        {"full", {0, 1, 2}, {315, 315, 315}, {20, 345, 670}},
        {"one column", {1}, {40, 60, 80}, {20}},
    };
    for (const Case& c : cases) {
        const ListPrintLayout layout = LayoutListPrint(m, headers, c.order, c.widths, 0);
        ASSERT_TRUE(layout.fits) << c.what;
        EXPECT_EQ(SubItems(layout), c.order) << c.what;
        EXPECT_EQ(Positions(layout), c.x) << c.what;
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(layout.columns[i].header, headers.at(c.order[i])) << c.what;
        // No column starts before the one on its left has ended.
        for (size_t i = 1; i < layout.columns.size(); ++i) {
            const PrintColumn& left = layout.columns[i - 1];
            EXPECT_GE(layout.columns[i].x, left.x + c.widths[static_cast<size_t>(left.subItem)])
                << c.what;
        }
    }
}

TEST(ListPrintLayout, ColumnsWiderThanThePaperDoNotFit) {
    const PrintMetrics m{1000, 200, 20, 10};
    const QStringList headers = {"a", "b", "c"};
    EXPECT_TRUE(LayoutListPrint(m, headers, {0, 1, 2}, {316, 316, 316}, 5).fits); // ends at 998
    EXPECT_FALSE(LayoutListPrint(m, headers, {0, 1, 2}, {316, 316, 319}, 5).fits);
    EXPECT_FALSE(LayoutListPrint(m, headers, {0, 1}, {2000, 10}, 5).fits);
}

TEST(ListPrintLayout, RowsFillEachPageFromItsSecondLine) {
    // 200 / 20 - 3: seven rows a page.
    const PrintMetrics m{1000, 200, 20, 10};
    struct Case {
        int row;
        int page;
        int y;
    };
    const Case cases[] = {{0, 0, 22}, {6, 0, 142}, {7, 1, 22}, {13, 1, 142}, {14, 2, 22}};
    const ListPrintLayout layout = LayoutListPrint(m, {"a", "b"}, {0, 1}, {10, 10}, 60);
    ASSERT_EQ(layout.linesPerPage, 7);
    EXPECT_EQ(layout.headerY, 2);
    for (const Case& c : cases) {
        EXPECT_EQ(layout.RowPlace(c.row).page, c.page) << c.row;
        EXPECT_EQ(layout.RowPlace(c.row).y, c.y) << c.row;
    }
    struct Count {
        int rows;
        int pages;
    };
    const Count counts[] = {{0, 1}, {1, 1}, {7, 1}, {8, 2}, {60, 9}};
    for (const Count& c : counts)
        EXPECT_EQ(LayoutListPrint(m, {"a"}, {0}, {10}, c.rows).pageCount, c.pages) << c.rows;
    // Paper too short for the three spare lines still takes a row a page.
    EXPECT_EQ(LayoutListPrint({1000, 50, 20, 10}, {"a"}, {0}, {10}, 3).pageCount, 3);
}

class PrintListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        list.InsertColumn(0, "序号", 40);
        list.InsertColumn(1, "收款账号", 120);
        list.InsertColumn(2, "收款人户名", 120);
        list.InsertColumn(3, "金额", 80);
        std::vector<QStringList> rows;
        for (int i = 1; i <= 60; ++i) {
            rows.push_back({QString::number(i),
                            QStringLiteral("62220210%1").arg(i, 8, 10, QChar('0')),
                            QStringLiteral("澄湾建工%1公司").arg(i), "1000.00"});
        }
        list.AppendRows(std::move(rows));
    }

    // A printer writing a PDF file on small paper, so that 60 rows take several pages.
    void ToPdf(QPrinter& printer, const QString& name,
               QPageLayout::Orientation orientation = QPageLayout::Portrait) {
        pdf = dir.filePath(name);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A6));
        printer.setPageOrientation(orientation);
    }

    QTemporaryDir dir;
    QString pdf;
    CListCtrl list;
};

TEST_F(PrintListTest, PrintsEveryRowInTheShownColumnOrderOverAsManyPagesAsTheLayoutSays) {
    list.horizontalHeader()->moveSection(3, 1); // the clerk dragged "金额" to second place
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, "list.pdf");
    test::ScriptedPrompter prompter;
    prompter.ExpectPrint(true);
    EXPECT_EQ(PrintListCtrl(&list, "同城票交", printer), 1);
    EXPECT_EQ(printer.docName(), "ListCtrl Data Printing");
    EXPECT_TRUE(prompter.MessagesShown().empty());

    const ListPrintLayout layout = LayoutListForPrinter(list, printer);
    ASSERT_TRUE(layout.fits);
    EXPECT_EQ(SubItems(layout), std::vector<int>({0, 3, 1, 2}));
    EXPECT_GT(layout.pageCount, 1);
    EXPECT_EQ(layout.pageCount, (60 + layout.linesPerPage - 1) / layout.linesPerPage);
    EXPECT_EQ(PdfPageCount(pdf), layout.pageCount);
}

TEST_F(PrintListTest, ColumnsMakeRoomForTheirWidestTextInThePrinterFont) {
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, "wide.pdf");
    const QFontMetrics fm(ListPrintFont(printer), &printer);
    const ListPrintLayout layout = LayoutListForPrinter(list, printer);
    ASSERT_TRUE(layout.fits);
    for (size_t i = 1; i < layout.columns.size(); ++i) {
        const int sub = layout.columns[i - 1].subItem;
        int widest = fm.horizontalAdvance(list.GetColumnHeading(sub));
        for (int r = 0; r < list.GetItemCount(); ++r)
            widest = std::max(widest, fm.horizontalAdvance(list.GetItemText(r, sub)));
        EXPECT_GE(layout.columns[i].x, layout.columns[i - 1].x + widest) << "column " << i;
    }
}

TEST_F(PrintListTest, TooManyColumnsForThePaperAreRefusedAndLandscapeCanMakeThemFit) {
    list.InsertColumn(4, "附加说明栏目之一", 80);
    {
        QPrinter printer(QPrinter::HighResolution);
        ToPdf(printer, "portrait.pdf");
        test::ScriptedPrompter prompter;
        prompter.ExpectPrint(true).ExpectMessage(
            "字段太多，无法在一行内打印，请试用较大的纸，或横向打印。");
        EXPECT_EQ(PrintListCtrl(&list, "同城票交", printer), 0);
        EXPECT_EQ(prompter.Shown().back().caption, ApplicationTitle());
        EXPECT_FALSE(QFileInfo::exists(pdf)) << "no document was started";
    }
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, "landscape.pdf", QPageLayout::Landscape);
    test::ScriptedPrompter prompter;
    prompter.ExpectPrint(true);
    EXPECT_EQ(PrintListCtrl(&list, "同城票交", printer), 1);
    EXPECT_GT(PdfPageCount(pdf), 0);
}

TEST_F(PrintListTest, ACancelledDialogPrintsNothingAndAFailedStartIsReported) {
    {
        QPrinter printer(QPrinter::HighResolution);
        ToPdf(printer, "cancelled.pdf");
        test::ScriptedPrompter prompter;
        prompter.ExpectPrint(false);
        EXPECT_EQ(PrintListCtrl(&list, "同城票交", printer), 0);
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, "no-such-folder/list.pdf");
    test::ScriptedPrompter prompter;
    prompter.ExpectPrint(true).ExpectMessage("无法开始打印，请检查打印机。");
    EXPECT_EQ(PrintListCtrl(&list, "同城票交", printer), 0);
}

TEST_F(PrintListTest, TextIsPrintedInPointsOverTheWholePage) {
    // The program's screen font is set in pixels; on paper it must stay readable.
    const QFont screenFont = QGuiApplication::font();
    QFont pixelFont = screenFont;
    pixelFont.setPixelSize(12);
    QGuiApplication::setFont(pixelFont);
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, "a4.pdf");
    printer.setPageSize(QPageSize(QPageSize::A4));
    test::ScriptedPrompter prompter;
    prompter.ExpectPrint(true);
    const int printed = PrintListCtrl(&list, "代付工资", printer);
    QGuiApplication::setFont(screenFont);
    ASSERT_EQ(printed, 1);

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils, scripts/setup) is missing";
    QProcess run;
    run.start(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(run.waitForFinished(30000));
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    const QRegularExpression pageRe(
        QString::fromLatin1(R"re(<page width="([\d.]+)" height="([\d.]+)")re"));
    const QRegularExpressionMatch pageSize = pageRe.match(html);
    ASSERT_TRUE(pageSize.hasMatch());
    const double pageHeight = pageSize.captured(2).toDouble();
    const QRegularExpression wordRe(QString::fromLatin1(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    double top = pageHeight, bottom = 0;
    double lowest = pageHeight, highest = 0; // the words' heights
    int amounts = 0;
    const int firstPageEnd = html.indexOf(QStringLiteral("</page>"));
    for (auto it = wordRe.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch w = it.next();
        const double height = w.captured(4).toDouble() - w.captured(2).toDouble();
        lowest = std::min(lowest, height);
        highest = std::max(highest, height);
        if (w.captured(5) != QStringLiteral("1000.00"))
            continue;
        ++amounts;
        if (w.capturedStart() < firstPageEnd) {
            top = std::min(top, w.captured(2).toDouble());
            bottom = std::max(bottom, w.captured(4).toDouble());
        }
    }
    // 9 points and a little: glyphs 3 to 5 millimetres high, not a fraction of one.
    EXPECT_GT(lowest, 7.0);
    EXPECT_LT(highest, 16.0);
    EXPECT_EQ(amounts, 60); // every row, once
    // One row a line: the rows of the first page run from its top far down the page.
    EXPECT_LT(top, pageHeight * 0.1);
    EXPECT_GT(bottom, pageHeight * 0.6);
}
