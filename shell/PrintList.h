#pragma once
// Printing a list as a plain table: the headers on the first page, one text line per row, the
// columns in the order the list shows them, spread over the width of the paper.

#include <QString>
#include <QStringList>
#include <vector>

class QPrinter;

namespace vlt {

class CListCtrl;

// The printed document's name, whatever the caller's title.
inline constexpr char kListPrintDocName[] = "ListCtrl Data Printing";
inline constexpr char kListPrintTooWide[] =
    "字段太多，无法在一行内打印，请试用较大的纸，或横向打印。";
inline constexpr char kListPrintCannotStart[] = "无法开始打印，请检查打印机。";
inline constexpr char kListPrintFailed[] = "打印未能完成，请检查打印机。";

// The printable area and the font, in the printer's device units.
struct PrintMetrics {
    int pageWidth = 0;
    int pageHeight = 0;
    int lineHeight = 0;
    int avgCharWidth = 0;
};

struct PrintColumn {
    int subItem = 0; // the list column printed
    QString header;
    int x = 0; // left edge of its texts
};

struct PrintPlace {
    int page = 0; // from 0
    int y = 0;    // top of the text line
};

struct ListPrintLayout {
    bool fits = false;                // false: the columns are wider than the paper
    std::vector<PrintColumn> columns; // in display order
    int headerY = 2;                  // on the first page only
    int linesPerPage = 0;             // rows on each page (line 0 of every page holds none)
    int lineHeight = 0;
    int rowCount = 0;
    int pageCount = 0;

    PrintPlace RowPlace(int row) const;
};

// Lays the list out on the page. `headers` and `widths` are indexed by list column: a column's
// width is that of its widest text, header or cell, in the printer's font; `order` gives the
// columns in display order.
ListPrintLayout LayoutListPrint(const PrintMetrics& metrics, const QStringList& headers,
                                const std::vector<int>& order, const std::vector<int>& widths,
                                int rowCount);

// The printer's metrics in its default font, and the list laid out with them (its texts
// measured in that font).
PrintMetrics PrinterMetrics(QPrinter& printer);
ListPrintLayout LayoutListForPrinter(const CListCtrl& list, QPrinter& printer);

// Prints the list through the print dialog: 1 after the document was printed, 0 when the dialog
// was cancelled, the columns do not fit, or the printer failed (each failure but the cancel is
// shown). The title is not printed.
int PrintListCtrl(CListCtrl* list, const QString& title);
// The same on a printer the caller set up (the dialog still runs on it).
int PrintListCtrl(CListCtrl* list, const QString& title, QPrinter& printer);

} // namespace vlt
