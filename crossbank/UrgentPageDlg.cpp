/*
 * Describes the real-time tab to the batch page base. It shares the routed columns and
 * TransferRecordChecks, checking the bank name before the routing number. Unlike the
 * large/small-value tab, it writes its payees to the real-time register, and the amount is not
 * tidied when the field loses focus. The picker offers only payees flagged "否", and the routing
 * lookup passes "实时" where the large/small-value tab passes an empty string. Pages post under the
 * container's page code.
 */
#include "crossbank/UrgentPageDlg.h"

#include "batchpage/Checks.h"
#include "crossbank/OutsidePaymentDlg.h"
#include "crossbank/TransferDescription.h"
#include "registers/RegisterRecords.h"
#include "res/UrgentPageTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

// Built once on the first call and shared by every instance of the tab. The register line takes
// account, name, routing number and bank name from the fields, in the record's column order.
const BatchPageSpec& CUrgentPageDlg::PageSpec() {
    static const BatchPageSpec spec{
        .pageCode = COutsidePaymentDlg::kPageCode,
        .tmpl = &UrgentPageTemplate(),
        .list = {.columns = RoutedTransferColumns()},
        // The bank name stands above the routing number on the form; the record puts the number
        // first. The amount stays as typed until the row check tidies it.
        .input = {.fields = {{IDC_UG_ACCOUNT, 1, 32, QStringLiteral("收款账号")},
                             {IDC_UG_NAME, 2, 32, QStringLiteral("收款户名")},
                             {IDC_UG_BANK_NO, 3, 64, QStringLiteral("收款行号")},
                             {IDC_UG_BANK_NAME, 4, 64, QStringLiteral("收款行名称")},
                             {IDC_AMOUNT, 5, 13, QStringLiteral("转账金额")},
                             {IDC_PURPOSE, 6, 0, QStringLiteral("付款用途")},
                             {IDC_REMARK, 7, 20, QStringLiteral("附言")}},
                  .extras = {IDC_PICK_PAYEE, IDC_UG_QUERY_BANK},
                  .modifyLocksLists = true,
                  .importResetsPurpose = true,
                  .amountTidiedOnFocusLoss = false},
        // In the order of the form: the bank name before the routing number. The remark is not
        // examined before a workbook export.
        .checks = {.record = checks::TransferRecordChecks(
                       IDC_UG_ACCOUNT, IDC_UG_NAME,
                       {checks::Required(IDC_UG_BANK_NAME, QStringLiteral("请输入收款行名称")),
                        checks::Required(IDC_UG_BANK_NO, QStringLiteral("请输入收款银行行号"))}),
                   .exportRow = checks::TransferExportChecks(
                       QStringLiteral("请保证收款账号不能为空"), IDC_UG_ACCOUNT, IDC_UG_NAME,
                       checks::ExportedRemark::Unchecked)},
        .outputs = TransferOutputs(QStringLiteral("实时转账"), QStringLiteral("人行清算"),
                                   QStringLiteral("批量转账跨行实时")),
        .payeeRegister = {.line = RegisterLine<UrgentAccountRecord>(
                              IDC_UG_ACCOUNT, IDC_UG_NAME, IDC_UG_BANK_NO, IDC_UG_BANK_NAME),
                          .code = REGISTER_URGENT},
        .lookups = {.picker = {.ownBankFilter = QStringLiteral("否"),
                               .accountField = IDC_UG_ACCOUNT,
                               .nameField = IDC_UG_NAME,
                               .bankNameField = IDC_UG_BANK_NAME,
                               .bankNoField = IDC_UG_BANK_NO},
                    .buttons = {{LookupSpec::Routing,
                                 IDC_UG_QUERY_BANK,
                                 QStringLiteral("实时"),
                                 IDC_UG_BANK_NAME,
                                 {IDC_UG_BANK_NAME, IDC_UG_BANK_NO}}}},
    };
    // Every caller gets this same object; nothing changes it after it is built.
    return spec;
}

// The spec is the page's only configuration; the class adds no behaviour of its own.
CUrgentPageDlg::CUrgentPageDlg(QWidget* parent) : CBatchPageDlg(PageSpec(), parent) {}

} // namespace vlt
