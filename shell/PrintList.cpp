#include "shell/PrintList.h"

#include "framework/Controls.h"
#include "framework/Prompter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>

namespace vlt {

namespace {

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

PrintFlow::PrintFlow(const ListPrintLayout& layout)
    : linesPerPage_(std::max(1, layout.linesPerPage)), lineHeight_(layout.lineHeight) {}

void PrintFlow::BeginBlock(int lines) {
    const bool atTop = line_ == (page_ == 0 ? 0 : 1);
    if (!atTop && lines <= linesPerPage_ && line_ + lines - 1 > linesPerPage_) {
        ++page_;
        line_ = 1;
    }
}

PrintPlace PrintFlow::NextLine() {
    if (line_ > linesPerPage_) {
        ++page_;
        line_ = 1;
    }
    const PrintPlace place{page_, line_ * lineHeight_ + 2};
    ++line_;
    return place;
}

ListPrintLayout LayoutListPrint(const PrintMetrics& m, const QStringList& headers,
                                const std::vector<int>& order, const std::vector<int>& wanted) {
    ListPrintLayout layout;
    layout.lineHeight = m.lineHeight;
    const int a = std::max(1, m.avgCharWidth);
    // Packed from the left margin, one average character between columns.
    int x = 2 * a;
    for (int sub : order) {
        PrintColumn col;
        col.subItem = sub;
        col.header = sub >= 0 && sub < headers.size() ? headers.at(sub) : QString();
        col.width = std::max(static_cast<int>(col.header.size()) * a, m.fullCharWidth);
        layout.columns.push_back(col);
        x += col.width + a;
        if (x > m.pageWidth)
            return layout;
    }
    layout.fits = true;
    // The room left up to the right margin goes first to the columns whose texts want more
    // than their headers gave them, the smallest want first, so that short texts such as
    // numbers stay on one line and only the longest texts wrap; what is still left is shared
    // out evenly.
    const size_t n = layout.columns.size();
    int room = std::max(0, m.pageWidth - 2 * a - x);
    std::vector<int> want(n, 0);
    std::vector<size_t> byWant;
    for (size_t i = 0; i < n; ++i) {
        const int sub = layout.columns[i].subItem;
        const int widest = sub >= 0 && sub < static_cast<int>(wanted.size())
                               ? wanted[static_cast<size_t>(sub)]
                               : 0;
        want[i] = std::max(0, widest - layout.columns[i].width);
        byWant.push_back(i);
    }
    std::stable_sort(byWant.begin(), byWant.end(),
                     [&want](size_t l, size_t r) { return want[l] < want[r]; });
    for (size_t k = 0; k < n; ++k) {
        const int share = room / static_cast<int>(n - k);
        const int given = std::min(want[byWant[k]], share);
        layout.columns[byWant[k]].width += given;
        room -= given;
    }
    const int even = n > 0 ? room / static_cast<int>(n) : 0;
    x = 2 * a;
    for (PrintColumn& col : layout.columns) {
        col.x = x;
        col.width += even;
        x += col.width + a;
    }
    layout.linesPerPage = m.lineHeight > 0 ? std::max(1, m.pageHeight / m.lineHeight - 3) : 1;
    return layout;
}

QStringList WrapToWidth(const QString& text, const QFont& font, QPaintDevice* device, int width) {
    if (text.isEmpty() || QFontMetrics(font, device).horizontalAdvance(text) <= width)
        return {text};
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        // The spaces a line breaks after belong to it but print nothing.
        const QString part = text.mid(line.textStart(), line.textLength());
        if (!part.trimmed().isEmpty() || lines.isEmpty())
            lines.append(part);
    }
    layout.endLayout();
    return lines;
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
    return PrintMetrics{printer.width(), printer.height(), fm.height(), fm.averageCharWidth(),
                        fm.horizontalAdvance(QChar(0x56FD))}; // 国
}

ListPrintLayout LayoutListForPrinter(const CListCtrl& list, QPrinter& printer) {
    const QFontMetrics fm(ListPrintFont(printer), &printer);
    TextWidths measure(fm);
    QStringList headers;
    std::vector<int> widest(static_cast<size_t>(list.GetColumnCount()), 0);
    for (int c = 0; c < list.GetColumnCount(); ++c) {
        headers.append(list.GetColumnHeading(c));
        int w = measure.Of(headers.back());
        for (int r = 0; r < list.GetItemCount(); ++r)
            w = std::max(w, measure.Of(list.GetItemText(r, c)));
        widest[static_cast<size_t>(c)] = w;
    }
    return LayoutListPrint(PrinterMetrics(printer), headers, list.GetColumnOrder(), widest);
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
    // The layout measures every row's texts.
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
    const QFont font = ListPrintFont(printer);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics fm(font, &printer);
    const int ascent = fm.ascent();
    TextWidths measure(fm);
    PrintFlow flow(layout);
    bool ok = true;
    int page = 0;
    std::vector<QStringList> cells(layout.columns.size());
    // One block of lines: the headers, or a row's cells, each wrapped within its column.
    auto printBlock = [&](auto textOf) {
        int lines = 1;
        for (size_t i = 0; i < layout.columns.size(); ++i) {
            const PrintColumn& col = layout.columns[i];
            QString text = textOf(col);
            cells[i] = measure.Of(text) <= col.width ? QStringList{std::move(text)}
                                                     : WrapToWidth(text, font, &printer, col.width);
            lines = std::max(lines, static_cast<int>(cells[i].size()));
        }
        flow.BeginBlock(lines);
        for (int line = 0; line < lines && ok; ++line) {
            const PrintPlace place = flow.NextLine();
            if (place.page != page) {
                ok = printer.newPage();
                page = place.page;
            }
            for (size_t i = 0; i < layout.columns.size(); ++i) {
                if (line < cells[i].size())
                    painter.drawText(layout.columns[i].x, place.y + ascent, cells[i].at(line));
            }
        }
    };
    printBlock([](const PrintColumn& col) { return col.header; });
    for (int r = 0; r < list->GetItemCount() && ok; ++r)
        printBlock([&](const PrintColumn& col) { return list->GetItemText(r, col.subItem); });
    ok = painter.end() && ok;
    QApplication::restoreOverrideCursor();
    if (!ok) {
        MessageBox(nullptr, QString::fromUtf8(kListPrintFailed));
        return 0;
    }
    return 1;
}

} // namespace vlt
