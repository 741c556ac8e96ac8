#include "shell/BaseDialog.h"

// The shared workbook exports.

namespace vlt {

bool CBaseDialog::ExportExcel(CListCtrl* list, const QString& name) {
    (void)list;
    (void)name;
    return false;
}

bool CBaseDialog::ExportExcelWithTitle(CListCtrl* list, const QString& name, int columnCount,
                                       const QStringList& headers, bool payrollLayout) {
    (void)list;
    (void)name;
    (void)columnCount;
    (void)headers;
    (void)payrollLayout;
    return false;
}

bool CBaseDialog::ExportExcelGeneric(CListCtrl* list, const QString& name, int columnCount,
                                     const QStringList& headers, bool withNumberColumn) {
    (void)list;
    (void)name;
    (void)columnCount;
    (void)headers;
    (void)withNumberColumn;
    return false;
}

} // namespace vlt
