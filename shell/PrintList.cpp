#include "shell/PrintList.h"

#include "framework/Controls.h"
#include "framework/Prompter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace vlt {

namespace {

// Column 1 stands this far right of its packed place at the most, in device units.
constexpr int kSecondColumnShift = 200;

// Widths of texts in one font, summed from the advances of their characters (kept per character,
// so that a list of many rows is measured quickly); texts outside the basic plane are measured
// whole.
class TextWidths {
public:
    explicit TextWidths(const QFontMetrics& fm) : fm_(fm) {}

    int Of(const QString& text) {
        int width = 0;
        for (QChar ch : text) {
            if (ch.isSurrogate())
                return fm_.horizontalAdvance(text);
            auto it = advance_.find(ch.unicode());
            if (it == advance_.end())
                it = advance_.insert(ch.unicode(), fm_.horizontalAdvance(ch));
            width += it.value();
        }
        return width;
    }

private:
    const QFontMetrics& fm_;
    QHash<char16_t, int> advance_;
};

} // namespace

PrintPlace ListPrintLayout::RowPlace(int row) const {
    const int perPage = std::max(1, linesPerPage);
    return PrintPlace{row / perPage, (row % perPage + 1) * lineHeight + 2};
}

ListPrintLayout LayoutListPrint(const PrintMetrics& m, const QStringList& headers,
                                const std::vector<int>& order, const std::vector<int>& widths,
                                int rowCount) {
    ListPrintLayout layout;
    layout.lineHeight = m.lineHeight;
    layout.rowCount = std::max(0, rowCount);
    const int a = m.avgCharWidth;
    // Packed from the left margin, one average character between columns.
    int x = 2 * a;
    for (int sub : order) {
        PrintColumn col;
        col.subItem = sub;
        col.header = sub >= 0 && sub < headers.size() ? headers.at(sub) : QString();
        col.x = x;
        layout.columns.push_back(col);
        const int width = sub >= 0 && sub < static_cast<int>(widths.size())
                              ? widths[static_cast<size_t>(sub)]
                              : 0;
        x += std::max(0, width) + a;
        if (x > m.pageWidth)
            return layout;
    }
    layout.fits = true;
    // Spread: the room left is shared out between the columns.
    const int n = static_cast<int>(layout.columns.size());
    if (n > 1) {
        const int gap = std::max(0, (m.pageWidth - 2 * a - x) / (n - 1));
        for (int i = 1; i < n; ++i)
            layout.columns[static_cast<size_t>(i)].x +=
                i == 1 ? std::min(kSecondColumnShift, gap) : i * gap;
    }
    layout.linesPerPage = m.lineHeight > 0 ? std::max(1, m.pageHeight / m.lineHeight - 3) : 1;
    layout.pageCount =
        std::max(1, (layout.rowCount + layout.linesPerPage - 1) / layout.linesPerPage);
    return layout;
}

int PrintListCtrl(CListCtrl* list, const QString& title) {
    QPrinter printer(QPrinter::HighResolution);
    return PrintListCtrl(list, title, printer);
}

QFont ListPrintFont(QPrinter& printer) {
    QFont font = QGuiApplication::font();
    // Sized in points, so that the text stands as high on paper at every printer resolution: a
    // font set in pixels for the screen would shrink to a fraction of a millimetre on a printer
    // of 1200 dots per inch. Pixels count at the screen's 96 dots per inch.
    if (font.pointSizeF() <= 0)
        font.setPointSizeF(font.pixelSize() > 0 ? font.pixelSize() * 72.0 / 96.0 : 9.0);
    return QFont(font, &printer);
}

PrintMetrics PrinterMetrics(QPrinter& printer) {
    const QFontMetrics fm(ListPrintFont(printer), &printer);
    return PrintMetrics{printer.width(), printer.height(), fm.height(), fm.averageCharWidth()};
}

ListPrintLayout LayoutListForPrinter(const CListCtrl& list, QPrinter& printer) {
    const QFontMetrics fm(ListPrintFont(printer), &printer);
    const int columnCount = list.GetColumnCount();
    const int rowCount = list.GetItemCount();
    QStringList headers;
    std::vector<int> widths(static_cast<size_t>(columnCount), 0);
    TextWidths measure(fm);
    for (int c = 0; c < columnCount; ++c) {
        headers.append(list.GetColumnHeading(c));
        int widest = measure.Of(headers.back());
        for (int r = 0; r < rowCount; ++r)
            widest = std::max(widest, measure.Of(list.GetItemText(r, c)));
        widths[static_cast<size_t>(c)] = widest;
    }
    return LayoutListPrint(PrinterMetrics(printer), headers, list.GetColumnOrder(), widths,
                           rowCount);
}

int PrintListCtrl(CListCtrl* list, const QString& title, QPrinter& printer) {
    (void)title; // the document always carries the same name
    if (!list)
        return 0;
    printer.setDocName(QString::fromUtf8(kListPrintDocName));
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);
    if (!Prompter::Instance().ChoosePrinter(nullptr, printer))
        return 0;
    // Neither a page range nor a number of copies applies to the list.
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);

    const PrintMetrics metrics = PrinterMetrics(printer);
    if (metrics.pageWidth <= 0 || metrics.pageHeight <= 0 || metrics.lineHeight <= 0) {
        MessageBox(nullptr, QString::fromUtf8(kListPrintCannotStart));
        return 0;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ListPrintLayout layout = LayoutListForPrinter(*list, printer);
    QApplication::restoreOverrideCursor();
    if (!layout.fits) {
        MessageBox(nullptr, QString::fromUtf8(kListPrintTooWide));
        return 0;
    }

    QPainter painter;
    if (!painter.begin(&printer)) {
        MessageBox(nullptr, QString::fromUtf8(kListPrintCannotStart));
        return 0;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    painter.setFont(ListPrintFont(printer));
    painter.setPen(Qt::black);
    const int ascent = painter.fontMetrics().ascent();
    for (const PrintColumn& col : layout.columns)
        painter.drawText(col.x, layout.headerY + ascent, col.header);
    bool ok = true;
    int page = 0;
    for (int r = 0; r < layout.rowCount && ok; ++r) {
        const PrintPlace place = layout.RowPlace(r);
        if (place.page != page) {
            ok = printer.newPage();
            page = place.page;
        }
        for (const PrintColumn& col : layout.columns)
            painter.drawText(col.x, place.y + ascent, list->GetItemText(r, col.subItem));
    }
    ok = painter.end() && ok;
    QApplication::restoreOverrideCursor();
    if (!ok) {
        MessageBox(nullptr, QString::fromUtf8(kListPrintFailed));
        return 0;
    }
    return 1;
}

} // namespace vlt
