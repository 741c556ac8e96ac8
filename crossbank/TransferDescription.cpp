/*
 * Builds the column list of the routed tabs and the outputs each cross-bank page passes to the
 * batch base.
 */
#include "crossbank/TransferDescription.h"

namespace vlt {

std::vector<ColumnSpec> RoutedTransferColumns() {
    return {{QStringLiteral("序号"), 50},
            {QStringLiteral("收款帐号（必输）"), 100},
            {QStringLiteral("收款户名（必输）"), 100},
            {QStringLiteral("收款行号（必输）"), 110},
            {QStringLiteral("收款行名称（必输）"), 110},
            {QStringLiteral("转账金额（必输）"), 100},
            {QStringLiteral("付款用途（必输）"), 120},
            {QStringLiteral("附言（非必输）"), 120}};
}

// clearingTitle serves both the export offered when leaving and the print. Every caller gets
// clearResetsInputs false, so clearing keeps the typed fields.
OutputsSpec TransferOutputs(const QString& textTitle, const QString& clearingTitle,
                            const QString& workbookTitle) {
    return {.textExportTitle = textTitle,
            .leaveExportTitle = clearingTitle,
            .printTitle = clearingTitle,
            .clearResetsInputs = false,
            .workbookTitle = workbookTitle};
}

} // namespace vlt
