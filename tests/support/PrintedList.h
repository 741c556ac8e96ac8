#pragma once
// A printed list read back from its PDF file (pdftotext -bbox, poppler-utils): every word with
// its box, and the checks that the printout holds every text of the list whole, each within its
// column, none over another.

#include <QString>
#include <vector>

class QPrinter;

namespace vlt {
class CListCtrl;
}

namespace vlt::test {

struct PdfWord {
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0; // points from the page's top left
    QString text;
};

// The words of every page of the PDF, in pdftotext's reading order; empty (and a test failure)
// when pdftotext is missing or the file cannot be read.
std::vector<PdfWord> ReadPdfWords(const QString& pdf);
int PdfPageCount(const QString& pdf);

// Checks that `pdf`, printed from `list` on a printer set up like `printer` (paper, orientation,
// resolution), shows in each column its header and then every row's text, in order and whole
// (spaces aside), that no word reaches past its column or the paper, and that no two words
// overlap.
void ExpectListPrintedWhole(const QString& pdf, const CListCtrl& list, QPrinter& printer);

} // namespace vlt::test
