#include "shell/BaseDialog.h"

// The shared workbook exports: each builds its sheet layout from the list, asks for the file and
// writes an .xlsx workbook.

#include "framework/Prompter.h"
#include "framework/WaitCursor.h"
#include "framework/WorkbookWriter.h"
#include "shell/ExportPath.h"
#include "shell/SpreadsheetLayouts.h"
#include "shell/TextHelpers.h"

#include <QDateTime>

namespace vlt {

namespace {

bool HasWorkbookSuffix(const QString& path) {
    return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
}

// The common frame: proposes the name with the date, asks for the file, writes the sheet.
// False when the clerk cancelled or the workbook could not be written (the caller then says
// "导出Excel文件失败").
bool ExportSheet(CBaseDialog* page, const QString& name, const WorkbookSheet& sheet) {
    const std::optional<QString> path = ChooseExportPath(
        page, name + DateSuffix(QDateTime::currentDateTime()),
        QStringLiteral("Excel 工作簿(*.xlsx)"), QStringLiteral(".xlsx"), HasWorkbookSuffix);
    if (!path)
        return false;
    WorkbookWriteResult written;
    {
        WaitCursor wait;
        written = WriteWorkbook(*path, sheet);
    }
    switch (written) {
    case WorkbookWriteResult::Ok:
        MessageBox(page, QStringLiteral("导出excel成功"));
        return true;
    case WorkbookWriteResult::CannotCreate:
        MessageBox(page, QStringLiteral("创建Excel服务失败!"), QStringLiteral("提示"), Buttons::Ok,
                   Icon::Warning);
        return false;
    case WorkbookWriteResult::Failed:
        return false;
    }
    return false;
}

// Runs an export; nothing escapes as an exception (a list too large for memory fails it).
template <typename Layout>
bool Export(CBaseDialog* page, CListCtrl* list, const QString& name, Layout layout) {
    if (!list)
        return false;
    try {
        return ExportSheet(page, name, layout(*list));
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool CBaseDialog::ExportExcel(CListCtrl* list, const QString& name) {
    return Export(this, list, name,
                  [&name](const CListCtrl& l) { return FixedTemplateSheet(l, name); });
}

bool CBaseDialog::ExportExcelWithTitle(CListCtrl* list, const QString& name, int columnCount,
                                       const QStringList& headers, bool payrollLayout) {
    return Export(this, list, name, [&](const CListCtrl& l) {
        return payrollLayout ? PayrollSheet(l, columnCount, headers)
                             : TitleSheet(l, name, columnCount, headers);
    });
}

bool CBaseDialog::ExportExcelGeneric(CListCtrl* list, const QString& name, int columnCount,
                                     const QStringList& headers, bool withNumberColumn) {
    return Export(this, list, name, [&](const CListCtrl& l) {
        return HeadersOnlySheet(l, columnCount, headers, withNumberColumn);
    });
}

} // namespace vlt
