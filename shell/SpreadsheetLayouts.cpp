#include "shell/SpreadsheetLayouts.h"

#include "shell/IdTypeCodes.h"

namespace vlt {

namespace {

// Header entries from..to-1 (as many as the table holds).
QStringList HeaderRow(const QStringList& headers, int from, int to) {
    QStringList row;
    for (int i = from; i < to && i < headers.size(); ++i)
        row << headers[i];
    return row;
}

// The rows of the list, each from column `firstColumn` to its last column.
void AppendListRows(const CListCtrl& list, int firstColumn, WorkbookSheet& sheet) {
    const int columns = list.GetColumnCount();
    sheet.rows.reserve(sheet.rows.size() + size_t(list.GetItemCount()));
    for (int r = 0; r < list.GetItemCount(); ++r)
        sheet.rows.push_back(list.GetRowTexts(r).mid(firstColumn, columns - firstColumn));
}

WorkbookSheet NewSheet() {
    WorkbookSheet sheet;
    sheet.name = kExportSheetName;
    return sheet;
}

} // namespace

WorkbookSheet FixedTemplateSheet(const CListCtrl& list) {
    WorkbookSheet sheet = NewSheet();
    sheet.title = QStringLiteral("批量行内转账");
    sheet.titleColumns = 7;
    QStringList captions;
    for (int c = 1; c < list.GetColumnCount(); ++c)
        captions << list.GetColumnHeading(c);
    sheet.rows.push_back(captions);
    AppendListRows(list, 1, sheet);
    return sheet;
}

WorkbookSheet TitleSheet(const CListCtrl& list, const QString& name, int columnCount,
                         const QStringList& headers) {
    WorkbookSheet sheet = NewSheet();
    sheet.title = name;
    sheet.titleColumns = columnCount - 1;
    sheet.rows.push_back(HeaderRow(headers, 1, columnCount));
    AppendListRows(list, 1, sheet);
    return sheet;
}

WorkbookSheet PayrollSheet(const CListCtrl& list, int columnCount, const QStringList& headers) {
    WorkbookSheet sheet = NewSheet();
    sheet.rows.push_back(HeaderRow(headers, 0, columnCount));
    AppendListRows(list, 0, sheet);
    for (size_t r = 1; r < sheet.rows.size(); ++r) {
        QStringList& row = sheet.rows[r];
        if (row.size() > 2)
            row[2] = IdTypeNameToCode(row[2]);
    }
    return sheet;
}

WorkbookSheet HeadersOnlySheet(const CListCtrl& list, int columnCount, const QStringList& headers,
                               bool withNumberColumn) {
    WorkbookSheet sheet = NewSheet();
    const int first = withNumberColumn ? 0 : 1;
    sheet.rows.push_back(HeaderRow(headers, first, columnCount));
    AppendListRows(list, first, sheet);
    return sheet;
}

} // namespace vlt
