/*
 * Describes the large/small-value tab to the batch page base. Its records use the shared routed
 * columns and TransferRecordChecks, with this page's two bank checks inserted after the name. The
 * payee picker offers only payees whose own-bank flag is "否", and the routing lookup button fills
 * both bank fields. The page posts under the container's page code, so all four tabs share one
 * code.
 */
#include "crossbank/QuickPageDlg.h"

#include "batchpage/Checks.h"
#include "crossbank/OutsidePaymentDlg.h"
#include "crossbank/TransferDescription.h"
#include "res/QuickPageTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

// Each input field lists its control, its list column, a length number and a label. The bank name
// goes to column 4 and the routing number to column 3, matching RoutedTransferColumns.
const BatchPageSpec& CQuickPageDlg::PageSpec() {
    // Built once on the first call and shared by every instance of the tab.
    static const BatchPageSpec spec{
        .pageCode = COutsidePaymentDlg::kPageCode,
        .tmpl = &QuickPageTemplate(),
        .list = {.columns = RoutedTransferColumns()},
        // The bank name stands above the routing number on the form; the record puts the
        // number first.
        .input = {.fields = {{IDC_QP_ACCOUNT, 1, 32, QStringLiteral("收款账号")},
                             {IDC_QP_NAME, 2, 32, QStringLiteral("收款户名")},
                             {IDC_QP_BANK_NAME, 4, 0, QStringLiteral("收款行名称")},
                             {IDC_QP_BANK_NO, 3, 0, QStringLiteral("收款行号")},
                             {IDC_AMOUNT, 5, 13, QStringLiteral("转账金额")},
                             {IDC_PURPOSE, 6, 0, QStringLiteral("付款用途")},
                             {IDC_REMARK, 7, 60, QStringLiteral("附言")}},
                  .extras = {IDC_PICK_PAYEE, IDC_QP_QUERY_BANK},
                  .modifyLocksLists = true,
                  .importResetsPurpose = true},
        // The routing number is checked before the bank name above it.
        .checks = {.record = checks::TransferRecordChecks(
                       IDC_QP_ACCOUNT, IDC_QP_NAME,
                       {checks::Required(IDC_QP_BANK_NO, QStringLiteral("请输入收款银行行号")),
                        checks::Required(IDC_QP_BANK_NAME, QStringLiteral("请输入收款行名称"))}),
                   .exportRow = checks::TransferExportChecks(QStringLiteral("请保证收款不能为空"),
                                                             IDC_QP_ACCOUNT, IDC_QP_NAME,
                                                             checks::ExportedRemark::Checked)},
        .outputs = TransferOutputs(QStringLiteral("普通转账"), QStringLiteral("大小额"),
                                   QStringLiteral("批量转账跨行普通")),
        .lookups = {.picker = {.ownBankFilter = QStringLiteral("否"),
                               .accountField = IDC_QP_ACCOUNT,
                               .nameField = IDC_QP_NAME,
                               .bankNameField = IDC_QP_BANK_NAME,
                               .bankNoField = IDC_QP_BANK_NO},
                    .buttons = {{LookupSpec::Routing,
                                 IDC_QP_QUERY_BANK,
                                 QString(),
                                 IDC_QP_BANK_NAME,
                                 {IDC_QP_BANK_NAME, IDC_QP_BANK_NO}}}},
    };
    return spec;
}

// The spec is the page's only configuration; the class adds no behaviour of its own.
CQuickPageDlg::CQuickPageDlg(QWidget* parent) : CBatchPageDlg(PageSpec(), parent) {}

} // namespace vlt
