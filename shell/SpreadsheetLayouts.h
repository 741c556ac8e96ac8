#pragma once
// The sheet layouts of the shared workbook exports: which text of a list goes to which cell.
// Functions of the list's texts and the caller's headers; CBaseDialog's exports write them. A
// sheet reads the list's rows as it is written, so it is written while the list stands as it is.

#include "framework/Controls.h"
#include "framework/WorkbookWriter.h"

#include <QStringList>

namespace vlt {

// Every exported workbook's one sheet.
inline const QString kExportSheetName = QStringLiteral("kvqb-tool");

// The fixed template: the name of the business as title, merged over the exported columns, the
// list's own column captions in row 2, and from row 3 list column c (from 1) in sheet column c;
// the row number is left out.
WorkbookSheet FixedTemplateSheet(const CListCtrl& list, const QString& name);

// The title layout: the name as title merged over columns 1 to columnCount - 1, header entries 1
// to columnCount - 1 in row 2, and from row 3 list column c (from 1) in sheet column c.
WorkbookSheet TitleSheet(const CListCtrl& list, const QString& name, int columnCount,
                         const QStringList& headers);

// The payroll layout: header entries 0 to columnCount - 1 in row 1 ("序号" in A1), and from row 2
// list column k - 1 in sheet column k, the row number included, except column 3, which holds the
// two-digit code of the identity type in list column 2 (empty for a type without a code).
WorkbookSheet PayrollSheet(const CListCtrl& list, int columnCount, const QStringList& headers);

// Headers only, in row 1, and the rows from row 2. Without the row-number column: header entries
// 1 to columnCount - 1 and list columns from 1, each in the column of its index. With it: header
// entries 0 to columnCount - 1 and list columns from 0, each one column further right.
WorkbookSheet HeadersOnlySheet(const CListCtrl& list, int columnCount, const QStringList& headers,
                               bool withNumberColumn);

} // namespace vlt
