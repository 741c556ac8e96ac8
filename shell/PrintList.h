#pragma once
// Printing a list as a plain table: the headers on the first page, then the rows, the columns in
// the order the list shows them, over the width of the paper. A text wider than its
// column wraps within the column, and its row takes as many lines as its tallest cell.

#include <QString>
#include <QStringList>
#include <vector>

class QFont;
class QPaintDevice;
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
    int fullCharWidth = 0; // of a Chinese character, the widest a cell holds
};

struct PrintColumn {
    int subItem = 0; // the list column printed
    QString header;
    int x = 0;     // left edge of its texts
    int width = 0; // the room of its texts; a longer text wraps within it
};

struct PrintPlace {
    int page = 0; // from 0
    int y = 0;    // top of the text line
};

struct ListPrintLayout {
    bool fits = false;                // false: the headers are wider than the paper
    std::vector<PrintColumn> columns; // in display order
    int headerY = 2;                  // on the first page only
    int linesPerPage = 0; // lines of rows on each page (line 0 of every page holds none)
    int lineHeight = 0;
};

// Places the lines of the printout from the top of the first page: the headers' lines from
// line 0, then each row's lines. A row that does not fit in what is left of a page starts on
// the next one, at its line 1; only a row taller than a whole page is carried over from one
// page to the next.
class PrintFlow {
public:
    explicit PrintFlow(const ListPrintLayout& layout);

    // Starts a block (the headers or a row) of this many lines.
    void BeginBlock(int lines);
    // The place of the block's next line.
    PrintPlace NextLine();
    int PageCount() const { return page_ + 1; }

private:
    int linesPerPage_;
    int lineHeight_;
    int page_ = 0;
    int line_ = 0; // the next free line of the page
};

// Lays the columns out on the page. The fit is decided by the headers: from a left margin of two
// average characters, each column takes as many average characters as its header has (at least
// one Chinese character, so that a wrapped text always has room for its widest character) and
// one more between columns; the columns do not fit when that passes the page's width. The room
// left before a right margin of two average characters is given to the columns whose widest
// text (`wanted`, by list column, in device units) wants it, the smallest want first, and what
// is still left is shared out evenly. `order` gives the list columns in display order.
ListPrintLayout LayoutListPrint(const PrintMetrics& metrics, const QStringList& headers,
                                const std::vector<int>& order, const std::vector<int>& wanted);

// The lines a text takes in a column of `width` device units in the font: it breaks between
// words where it can and anywhere within a word that is too long. An empty text takes one line.
QStringList WrapToWidth(const QString& text, const QFont& font, QPaintDevice* device, int width);

// The font a list is printed in: the application's font, sized in points for the printer.
QFont ListPrintFont(QPrinter& printer);
// The printer's metrics in that font, and the list's columns laid out with them.
PrintMetrics PrinterMetrics(QPrinter& printer);
ListPrintLayout LayoutListForPrinter(const CListCtrl& list, QPrinter& printer);

// Prints the list through the print dialog: 1 after the document was printed, 0 when the dialog
// was cancelled, the headers do not fit, or the printer failed (each failure but the cancel is
// shown). The title is not printed.
int PrintListCtrl(CListCtrl* list, const QString& title);
// The same on a printer the caller set up (the dialog still runs on it).
int PrintListCtrl(CListCtrl* list, const QString& title, QPrinter& printer);

} // namespace vlt
