/*
 * Writes an agency page's output settings straight into its BatchPageSpec: printing on, normal
 * workbook import, and the caption 代发/批量提现 on the leave question.
 */
#include "agency/AgencyOutputs.h"

namespace vlt {

void SetAgencyOutputs(BatchPageSpec& s, const QString& exportTitle, const QString& clearingTitle) {
    s.textExportTitle = exportTitle;
    s.excelTitle = exportTitle;
    s.leaveCaption = QStringLiteral("代发/批量提现");
    s.leaveExportTitle = clearingTitle;
    s.printTitle = clearingTitle;
    s.printing = true;
    s.clearResetsInputs = false;
    s.excelExport = ExcelExport::Template;
    s.excelImport = ExcelImport::Normal;
}

} // namespace vlt
