/*
 * Describes the in-bank batch transfer page as one static BatchPageSpec that CBatchPageDlg is
 * built from. The spec covers the eight list columns, the input fields bound to list columns 1 to
 * 7, the record and export-row checks, the output titles, the in-bank payee register line and a
 * payee picker. It is built on the first call to PageSpec, and every page instance gets the same
 * object.
 */
#include "inbank/InsidePaymentDlg.h"

#include "batchpage/Checks.h"
#include "res/InsidePaymentTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

// The spec is a function-local static: C++ initializes it once, on the first call, even when
// called from several threads. The returned reference stays valid for the rest of the program.
const BatchPageSpec& CInsidePaymentDlg::PageSpec() {
    // Each input field names its control and the list column it fills, column 0 being the row
    // number "序号". The export-row checks require the account, the name, a valid amount cell and
    // the purpose, each with its own message. The picker gets "是" as its own-bank filter and the
    // account and name fields it fills.
    static const BatchPageSpec spec{
        .pageCode = PAGE_INSIDE_PAYMENT,
        .tmpl = &InsidePaymentTemplate(),
        .list = {.columns = {{QStringLiteral("序号"), 40},
                             {QStringLiteral("收款账户（必输）"), 120},
                             {QStringLiteral("收款虚拟账号（非必输）"), 120},
                             {QStringLiteral("收款户名（必输）"), 120},
                             {QStringLiteral("收款虚拟账号名（非必输）"), 120},
                             {QStringLiteral("转账金额（必输）"), 100},
                             {QStringLiteral("付款用途（必输）"), 120},
                             {QStringLiteral("附言（非必输）"), 120}},
                 .nameColumn = 3},
        .input = {.fields = {{IDC_IP_ACCOUNT, 1, 32, QStringLiteral("收款账户")},
                             {IDC_IP_VIRTUAL_ACCOUNT, 2, 32, QStringLiteral("收款虚拟账号")},
                             {IDC_IP_NAME, 3, 120, QStringLiteral("收款户名")},
                             {IDC_IP_VIRTUAL_NAME, 4, 120, QStringLiteral("收款虚拟账号名")},
                             {IDC_AMOUNT, 5, 13, QStringLiteral("转账金额")},
                             {IDC_PURPOSE, 6, 0, QStringLiteral("付款用途")},
                             {IDC_REMARK, 7, 60, QStringLiteral("附言")}},
                  .extras = {IDC_PICK_PAYEE}},
        .checks = {.record = checks::InBankRecordChecks(IDC_IP_ACCOUNT, IDC_IP_NAME),
                   .exportRow = {checks::CellRequired(IDC_IP_ACCOUNT,
                                                      QStringLiteral("请保证收款账号不能为空")),
                                 checks::CellRequired(IDC_IP_NAME, QStringLiteral("请输入户名")),
                                 checks::CellAmount(),
                                 checks::CellRequired(IDC_PURPOSE,
                                                      QStringLiteral("请保证用途内容不能为空"))}},
        .outputs = {.textExportTitle = QStringLiteral("行内转账"),
                    .leaveCaption = QStringLiteral("行内转账"),
                    .leaveExportTitle = QStringLiteral("行内转账"),
                    .printTitle = QStringLiteral("行内付款"),
                    .workbookTitle = QStringLiteral("批量行内转账"),
                    .numberAccountRefused = true},
        .payeeRegister = {.line = RegisterLine<InsideAccountRecord>(
                              IDC_IP_ACCOUNT, IDC_IP_VIRTUAL_ACCOUNT, IDC_IP_NAME,
                              IDC_IP_VIRTUAL_NAME),
                          .code = REGISTER_INSIDE},
        .lookups = {.picker = {.ownBankFilter = QStringLiteral("是"),
                               .accountField = IDC_IP_ACCOUNT,
                               .nameField = IDC_IP_NAME}},
    };
    return spec;
}

// PageSpec() runs before the base constructor uses its result, so the static spec already exists
// when CBatchPageDlg reads it.
CInsidePaymentDlg::CInsidePaymentDlg(QWidget* parent) : CBatchPageDlg(PageSpec(), parent) {}

} // namespace vlt
