#include "shell/SpreadsheetLayouts.h"

#include "shell/IdTypeCodes.h"

#include <algorithm>

namespace vlt {

namespace {

// Header entries from..to-1 (as many as the table holds).
QStringList HeaderRow(const QStringList& headers, int from, int to) {
    QStringList row;
    for (int i = from; i < to && i < headers.size(); ++i)
        row << headers[i];
    return row;
}

// The rows of the list, each from column `firstColumn` to its last column, taken from the list
// one at a time while the sheet is written. The sheet must not outlive the list.
void StreamListRows(const CListCtrl& list, int firstColumn, WorkbookSheet& sheet,
                    const QString& (*idTypeCode)(QStringView) = nullptr) {
    const int columns = list.GetColumnCount();
    sheet.streamedRowCount = list.GetItemCount();
    sheet.streamedRow = [&list, firstColumn, columns, idTypeCode](qsizetype r, QStringList& cells) {
        for (int c = firstColumn; c < columns; ++c)
            cells.append(list.GetItemText(int(r), c));
        // The payroll layout: the identity type (list column 2) as its two-digit code.
        if (idTypeCode && cells.size() > 2)
            cells[2] = idTypeCode(cells[2]);
    };
}

WorkbookSheet NewSheet() {
    WorkbookSheet sheet;
    sheet.name = kExportSheetName;
    return sheet;
}

} // namespace

WorkbookSheet FixedTemplateSheet(const CListCtrl& list, const QString& name) {
    WorkbookSheet sheet = NewSheet();
    // Every page and register that uses this layout names its own business here, over as many
    // columns as it exports.
    sheet.title = name;
    sheet.titleColumns = std::max(1, list.GetColumnCount() - 1);
    QStringList captions;
    for (int c = 1; c < list.GetColumnCount(); ++c)
        captions << list.GetColumnHeading(c);
    sheet.rows.push_back(captions);
    StreamListRows(list, 1, sheet);
    return sheet;
}

WorkbookSheet TitleSheet(const CListCtrl& list, const QString& name, int columnCount,
                         const QStringList& headers) {
    WorkbookSheet sheet = NewSheet();
    sheet.title = name;
    sheet.titleColumns = columnCount - 1;
    sheet.rows.push_back(HeaderRow(headers, 1, columnCount));
    StreamListRows(list, 1, sheet);
    return sheet;
}

WorkbookSheet PayrollSheet(const CListCtrl& list, int columnCount, const QStringList& headers) {
    WorkbookSheet sheet = NewSheet();
    sheet.rows.push_back(HeaderRow(headers, 0, columnCount));
    StreamListRows(list, 0, sheet, IdTypeNameToCode);
    return sheet;
}

WorkbookSheet HeadersOnlySheet(const CListCtrl& list, int columnCount, const QStringList& headers,
                               bool withNumberColumn) {
    WorkbookSheet sheet = NewSheet();
    const int first = withNumberColumn ? 0 : 1;
    sheet.rows.push_back(HeaderRow(headers, first, columnCount));
    StreamListRows(list, first, sheet);
    return sheet;
}

} // namespace vlt
