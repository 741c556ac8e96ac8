/*
 * Builds two parts of a page description that the agency pages share: the receiving-bank tabs'
 * list columns and the outputs of every agency page. Both are returned by value, so each page's
 * static spec holds its own copy.
 */
#include "agency/AgencyDescription.h"

namespace vlt {

std::vector<ColumnSpec> ReceivingBankAgencyColumns() {
    return {{QStringLiteral("序号"), 50},          {QStringLiteral("收款帐号"), 100},
            {QStringLiteral("收款账户名称"), 100}, {QStringLiteral("收款银行行号"), 110},
            {QStringLiteral("收款银行名称"), 110}, {QStringLiteral("金额"), 100},
            {QStringLiteral("用途"), 120},         {QStringLiteral("附言"), 120},
            {QStringLiteral("信息代码"), 120}};
}

OutputsSpec AgencyOutputs(const QString& exportTitle, const QString& clearingTitle,
                          PrintButton print) {
    // The workbook export always uses the fixed template and clearing never resets the inputs;
    // only the print button differs between pages, and it is On unless the caller says otherwise.
    return {.textExportTitle = exportTitle,
            .leaveExportTitle = clearingTitle,
            .print = print,
            .printTitle = clearingTitle,
            .clearResetsInputs = false,
            .workbookExport = WorkbookExport::FixedTemplate,
            .workbookTitle = exportTitle};
}

} // namespace vlt
