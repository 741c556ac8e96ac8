#include "shell/PrintList.h"

#include "framework/Controls.h"
#include "support/PrintedList.h"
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

std::vector<int> Widths(const ListPrintLayout& layout) {
    std::vector<int> ws;
    for (const PrintColumn& c : layout.columns)
        ws.push_back(c.width);
    return ws;
}

QString Chars(int n) {
    return QString(n, QChar(u'栏'));
}

} // namespace

TEST(ListPrintLayout, TheHeadersSetTheColumnsAndTheRoomLeftGoesWhereTheTextsWantIt) {
    // 1000 wide, average character 10, a Chinese character 20.
    const PrintMetrics m{1000, 200, 20, 10, 20};
    const QStringList three = {"序号", "收款账号", "收款人户名称"};
    struct Case {
        const char* what;
        QStringList headers;
        std::vector<int> order;
        std::vector<int> wanted; // the widest text of each list column
        std::vector<int> x;      // expected, in display order
        std::vector<int> width;  // the room of each column's texts
    };
    const Case cases[] = {
        // Headers of two, four and six characters take 20, 40 and 60, one character between
        // them, from 20 to 170; 810 are left before the right margin. The two smaller wants
        // (10 and 110) are met; the remark takes the rest and wraps.
        {"wants", three, {0, 1, 2}, {30, 150, 900}, {20, 60, 220}, {30, 150, 750}},
        {"dragged order", three, {2, 0, 1}, {30, 150, 900}, {20, 780, 820}, {750, 30, 150}},
        // Every want met: the 770 still left are shared out evenly.
        {"room to spare", three, {0, 1, 2}, {20, 40, 100}, {20, 306, 612}, {276, 296, 356}},
        // A header of one character still gets the room of a Chinese character.
        {"short headers", {"a", "b"}, {0, 1}, {0, 0}, {20, 500}, {470, 470}},
        // Up to the edge of the paper: no room is given, and none is taken away.
        {"full",
         {Chars(31), Chars(31), Chars(31)},
         {0, 1, 2},
         {900, 900, 900},
         {20, 340, 660},
         {310, 310, 310}},
        {"one column", {"序号", "收款账号"}, {1}, {}, {20}, {950}},
        // An empty header with no room to spare still gets a Chinese character: 20 + 30 + 950.
        {"empty header, full", {"", Chars(94)}, {0, 1}, {900, 900}, {20, 50}, {20, 940}},
    };
    for (const Case& c : cases) {
        const ListPrintLayout layout = LayoutListPrint(m, c.headers, c.order, c.wanted);
        ASSERT_TRUE(layout.fits) << c.what;
        EXPECT_EQ(SubItems(layout), c.order) << c.what;
        EXPECT_EQ(Positions(layout), c.x) << c.what;
        EXPECT_EQ(Widths(layout), c.width) << c.what;
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(layout.columns[i].header, c.headers.at(c.order[i])) << c.what;
        // No column's room reaches the next column or past the paper.
        for (size_t i = 1; i < layout.columns.size(); ++i) {
            const PrintColumn& left = layout.columns[i - 1];
            EXPECT_LT(left.x + left.width, layout.columns[i].x) << c.what;
        }
        EXPECT_LE(layout.columns.back().x + layout.columns.back().width, m.pageWidth) << c.what;
    }
}

TEST(ListPrintLayout, OnlyHeadersWiderThanThePaperDoNotFit) {
    const PrintMetrics m{1000, 200, 20, 10, 20};
    // 20 + 3 × (310 + 10) = 980; with 33 characters in the last, 1000, the paper's edge; with
    // one more, 1010.
    EXPECT_TRUE(LayoutListPrint(m, {Chars(31), Chars(31), Chars(31)}, {0, 1, 2}, {}).fits);
    EXPECT_TRUE(LayoutListPrint(m, {Chars(31), Chars(31), Chars(33)}, {0, 1, 2}, {}).fits);
    EXPECT_FALSE(LayoutListPrint(m, {Chars(31), Chars(31), Chars(34)}, {0, 1, 2}, {}).fits);
    EXPECT_FALSE(LayoutListPrint(m, {Chars(200), "b"}, {0, 1}, {}).fits);
    // However wide the texts below them.
    EXPECT_TRUE(LayoutListPrint(m, {"a", "b"}, {0, 1}, {5000, 5000}).fits);
}

TEST(PrintFlow, RowsFillEachPageFromItsSecondLineAndARowThatDoesNotFitStartsTheNext) {
    // 200 / 20 - 3: seven lines a page; line k at 20 k + 2.
    const PrintMetrics m{1000, 200, 20, 10, 20};
    const ListPrintLayout layout = LayoutListPrint(m, {"a", "b"}, {0, 1}, {});
    ASSERT_EQ(layout.linesPerPage, 7);
    EXPECT_EQ(layout.headerY, 2);
    struct Case {
        const char* what;
        std::vector<int> blocks;                     // lines of the headers, then of each row
        std::vector<std::pair<int, int>> firstLines; // page and y of each block's first line
        int pages;
    };
    const Case cases[] = {
        {"one line each",
         {1, 1, 1, 1, 1, 1, 1, 1, 1},
         {{0, 2}, {0, 22}, {0, 42}, {0, 62}, {0, 82}, {0, 102}, {0, 122}, {0, 142}, {1, 22}},
         2},
        {"headers of two lines", {2, 1}, {{0, 2}, {0, 42}}, 1},
        // Lines 1 to 5 used: a row of three lines goes whole to the next page.
        {"row moved whole", {1, 5, 3, 1}, {{0, 2}, {0, 22}, {1, 22}, {1, 82}}, 2},
        {"row that just fits", {1, 4, 3}, {{0, 2}, {0, 22}, {0, 102}}, 1},
        // A row taller than a page goes on from the next page's line 1.
        {"row taller than a page", {1, 2, 9, 1}, {{0, 2}, {0, 22}, {0, 62}, {1, 102}}, 2},
    };
    for (const Case& c : cases) {
        PrintFlow flow(layout);
        std::vector<std::pair<int, int>> firsts;
        for (int lines : c.blocks) {
            flow.BeginBlock(lines);
            const PrintPlace first = flow.NextLine();
            firsts.emplace_back(first.page, first.y);
            for (int i = 1; i < lines; ++i)
                flow.NextLine();
        }
        EXPECT_EQ(firsts, c.firstLines) << c.what;
        EXPECT_EQ(flow.PageCount(), c.pages) << c.what;
    }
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

TEST_F(PrintListTest, PrintsEveryRowWholeInTheShownColumnOrderOverSeveralPages) {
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
    // Every row takes one line here: the rows fill the pages from their line 1, the headers
    // taking line 0 of the first.
    EXPECT_EQ(test::PdfPageCount(pdf), (60 + layout.linesPerPage - 1) / layout.linesPerPage);
    EXPECT_GT(test::PdfPageCount(pdf), 1);
    test::ExpectListPrintedWhole(pdf, list, printer);
}

TEST_F(PrintListTest, ATextWiderThanItsColumnWrapsWithinItAndItsRowGrows) {
    // Texts far wider than their columns: a remark of Chinese words, a number without a break,
    // Latin words with spaces; they decide nothing about the fit.
    list.SetItemText(2, 2, QStringLiteral("澄湾建工集团第三工程有限公司上海浦东新区分公司项目部"));
    list.SetItemText(3, 1, QString(60, QLatin1Char('7')));
    list.SetItemText(5, 2, QStringLiteral("payment for the works of the second quarter of 2026"));
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, "wrapped.pdf");
    const ListPrintLayout layout = LayoutListForPrinter(list, printer);
    ASSERT_TRUE(layout.fits);
    const QFontMetrics fm(ListPrintFont(printer), &printer);
    ASSERT_GT(fm.horizontalAdvance(list.GetItemText(3, 1)), layout.columns[1].width);

    test::ScriptedPrompter prompter;
    prompter.ExpectPrint(true);
    ASSERT_EQ(PrintListCtrl(&list, "同城票交", printer), 1);
    EXPECT_TRUE(prompter.MessagesShown().empty());
    test::ExpectListPrintedWhole(pdf, list, printer);
    // The rows below a grown row moved down: the first page holds fewer rows than it has lines.
    int onFirstPage = 0;
    for (const test::PdfWord& w : test::ReadPdfWords(pdf))
        onFirstPage += w.page == 0 && w.text == QStringLiteral("1000.00");
    EXPECT_LT(onFirstPage, layout.linesPerPage - 1);
}

TEST_F(PrintListTest, HeadersTooWideForThePaperAreRefusedAndLandscapeCanMakeThemFit) {
    // Sixty Chinese characters: more average characters than the width of A6 paper holds
    // upright, fewer than it holds across.
    list.InsertColumn(4, QString(60, QChar(u'栏')), 80);
    {
        QPrinter printer(QPrinter::HighResolution);
        ToPdf(printer, "portrait.pdf");
        test::ScriptedPrompter prompter;
        prompter.ExpectPrint(true).ExpectMessage(
            "字段太多，无法在一行内打印，请试用较大的纸，或横向打印。");
        EXPECT_EQ(PrintListCtrl(&list, "同城票交", printer), 0);
        ASSERT_FALSE(prompter.Shown().empty());
        EXPECT_EQ(prompter.Shown().back().caption, ApplicationTitle());
        EXPECT_FALSE(QFileInfo::exists(pdf)) << "no document was started";
    }
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, "landscape.pdf", QPageLayout::Landscape);
    test::ScriptedPrompter prompter;
    prompter.ExpectPrint(true);
    EXPECT_EQ(PrintListCtrl(&list, "同城票交", printer), 1);
    EXPECT_GT(test::PdfPageCount(pdf), 0);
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
