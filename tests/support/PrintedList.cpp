/*
 * Runs pdftotext -bbox on a printed PDF, parses each word's page and box from its output, and
 * checks those words against the column layout that LayoutListForPrinter computes for the same
 * list and printer. Each word is put in the column it starts in and checked against that column's
 * right edge and the paper. Every pair of words on one page is tested for overlap. The words of
 * each column are then sorted into reading order and joined, to compare with the header followed
 * by every row's text.
 */
#include "support/PrintedList.h"

#include "framework/Controls.h"
#include "shell/PrintList.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <gtest/gtest.h>

namespace vlt::test {

std::vector<PdfWord> ReadPdfWords(const QString& pdf) {
    // findExecutable searches the PATH; an empty result means no pdftotext, which fails the test
    // and yields no words rather than stopping the run.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) {
        ADD_FAILURE() << "pdftotext (poppler-utils, scripts/setup) is missing";
        return {};
    }
    QProcess run;
    run.start(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Waits at most 60000 ms; a timeout or a nonzero exit code both fail the test and give an
    // empty list.
    if (!run.waitForFinished(60000) || run.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext could not read " << pdf.toStdString();
        return {};
    }
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    // The four captures are the box in points and the fifth the word's text, taken as written in
    // the output, without unescaping.
    static const QRegularExpression wordRe(QString::fromLatin1(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    // Starts at -1 so that the first page tag, which comes before any word, raises it to 0: pages
    // count from 0.
    int page = -1;
    qsizetype nextPage = html.indexOf(QStringLiteral("<page "));
    for (auto it = wordRe.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch w = it.next();
        // Steps past every page tag that starts before this word, so a page without words still
        // counts; e.g. tags at offsets 10 and 500 and a word at 300 give page 0, with the next tag
        // still at 500.
        while (nextPage >= 0 && nextPage < w.capturedStart()) {
            ++page;
            nextPage = html.indexOf(QStringLiteral("<page "), nextPage + 1);
        }
        words.push_back(PdfWord{page, w.captured(1).toDouble(), w.captured(2).toDouble(),
                                w.captured(3).toDouble(), w.captured(4).toDouble(), w.captured(5)});
    }
    return words;
}

int PdfPageCount(const QString& pdf) {
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Counts the literal bytes "/Type /Page" only where a newline follows directly, so "/Type
    // /Pages" does not count; -1 above means the file could not be opened.
    return static_cast<int>(f.readAll().count("/Type /Page\n"));
}

void ExpectListPrintedWhole(const QString& pdf, const CListCtrl& list, QPrinter& printer) {
    const ListPrintLayout layout = LayoutListForPrinter(list, printer);
    // The checks below need a layout that fits; ASSERT returns from this function at once when it
    // does not.
    ASSERT_TRUE(layout.fits);
    const std::vector<PdfWord> words = ReadPdfWords(pdf);
    ASSERT_FALSE(words.empty());
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Point);
    const QRectF paint = printer.pageLayout().paintRect(QPageLayout::Point);
    // Layout positions are in device units; e.g. at 1200 dpi a column x of 1200 becomes 72 points.
    const double scale = 72.0 / printer.resolution();
    constexpr double kSlack = 0.5; // points: rounding of the device units and of pdftotext

    // Each word in the column it starts in, and within that column's room.
    const size_t n = layout.columns.size();
    std::vector<std::vector<const PdfWord*>> byColumn(n);
    for (const PdfWord& w : words) {
        // Ends on the last column whose left edge lies at or before the word's start, give or take
        // kSlack; a word left of every column stays in column 0.
        size_t col = 0;
        for (size_t i = 0; i < n; ++i) {
            if (paint.left() + layout.columns[i].x * scale <= w.xMin + kSlack)
                col = i;
        }
        const PrintColumn& c = layout.columns[col];
        const double right = paint.left() + (c.x + c.width) * scale;
        EXPECT_LE(w.xMax, right + kSlack)
            << w.text.toStdString() << " runs past its column " << c.header.toStdString();
        EXPECT_LE(w.xMax, paper.width()) << w.text.toStdString();
        EXPECT_LE(w.yMax, paper.height()) << w.text.toStdString();
        byColumn[col].push_back(&w);
    }
    // No word over another.
    for (size_t i = 0; i < words.size(); ++i) {
        for (size_t j = i + 1; j < words.size(); ++j) {
            const PdfWord& a = words[i];
            const PdfWord& b = words[j];
            if (a.page != b.page)
                continue;
            const double dx = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
            const double dy = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
            // Only a real overlap counts: more than kSlack across and more than a point down, so
            // boxes that merely touch or graze by rounding pass.
            EXPECT_FALSE(dx > kSlack && dy > 1.0)
                << a.text.toStdString() << " and " << b.text.toStdString() << " overlap on page "
                << a.page + 1;
        }
    }
    // Read down each column, the texts come whole and in order: the header, then every row.
    for (size_t i = 0; i < n; ++i) {
        std::vector<const PdfWord*>& column = byColumn[i];
        // Orders by page, then by line (tops more than a point apart), then left to right;
        // stable_sort keeps pdftotext's order among ties.
        std::stable_sort(column.begin(), column.end(), [](const PdfWord* a, const PdfWord* b) {
            if (a->page != b->page)
                return a->page < b->page;
            if (std::abs(a->yMin - b->yMin) > 1.0)
                return a->yMin < b->yMin;
            return a->xMin < b->xMin;
        });
        QString printed;
        // Words are joined without spaces, so the expected text drops its spaces below; a text
        // that wraps into several words still compares whole.
        for (const PdfWord* w : column)
            printed += w->text;
        QString expected = layout.columns[i].header;
        for (int r = 0; r < list.GetItemCount(); ++r)
            expected += list.GetItemText(r, layout.columns[i].subItem);
        expected.remove(QLatin1Char(' '));
        EXPECT_EQ(printed.toStdString(), expected.toStdString())
            << "column " << layout.columns[i].header.toStdString();
    }
}

} // namespace vlt::test
