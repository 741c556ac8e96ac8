/*
 * Defines the in-bank collection page wholly as data: one static BatchPageSpec holds its list
 * columns, input fields, checks, outputs and payer register, and the dialog only hands that spec
 * to CBatchPageDlg. The payer account and name are checked with the in-bank transfer checks, so
 * their messages speak of the payee, and the export row checks reuse those words.
 */
#include "inbank/InsideCollectionDlg.h"

#include "batchpage/Checks.h"
#include "res/InsideCollectionTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

const BatchPageSpec& CInsideCollectionDlg::PageSpec() {
    // Built once, on the first call, as a function-local static. The second number of each input
    // field matches the list column at that place after the sequence column: account 1, name 2,
    // remark 3, amount 4, purpose 5.
    static const BatchPageSpec spec{
        .pageCode = PAGE_INSIDE_COLLECTION,
        .tmpl = &InsideCollectionTemplate(),
        .list = {.columns = {{QStringLiteral("序号"), 50},
                             {QStringLiteral("付款账号（必输项）"), 100},
                             {QStringLiteral("付款户名（必输项）"), 100},
                             {QStringLiteral("附言（非必输项）"), 110},
                             {QStringLiteral("交易金额（必输项）"), 120},
                             {QStringLiteral("付款用途（必输项）"), 120}}},
        // The remark comes before the amount in the record.
        .input = {.fields = {{IDC_IC_ACCOUNT, 1, 32, QStringLiteral("付款账号")},
                             {IDC_IC_NAME, 2, 32, QStringLiteral("付款户名")},
                             {IDC_REMARK, 3, 20, QStringLiteral("附言")},
                             {IDC_AMOUNT, 4, 13, QStringLiteral("金额")},
                             {IDC_PURPOSE, 5, 0, QStringLiteral("付款用途")}}},
        // The transfer page's words serve for the payer.
        .checks = {.record = checks::InBankRecordChecks(IDC_IC_ACCOUNT, IDC_IC_NAME),
                   .exportRow = {checks::CellRequired(IDC_IC_ACCOUNT,
                                                      QStringLiteral("请保证收款账号不能为空")),
                                 checks::CellRequired(IDC_IC_NAME, QStringLiteral("请输入户名")),
                                 checks::CellAmount()}},
        .outputs = {.textExportTitle = QStringLiteral("行内收款"),
                    .leaveExportTitle = QStringLiteral("行内收款"),
                    .printTitle = QStringLiteral("行内收款"),
                    .clearResetsInputs = false,
                    .workbookExport = WorkbookExport::HeadersOnly,
                    .workbookTitle = QStringLiteral("行内收款"),
                    .workbookImport = WorkbookImport::HeaderRow},
        // The payers join the transfer page's in-bank register, without virtual fields.
        .payeeRegister = {.line = RegisterLine<InsideAccountRecord>(IDC_IC_ACCOUNT, kEmptySlot,
                                                                    IDC_IC_NAME, kEmptySlot),
                          .code = REGISTER_INSIDE},
    };
    return spec;
}

// PageSpec is static, so calling it in the initializer list, before CBatchPageDlg exists, touches
// no member, and the reference it passes stays valid as long as the process runs.
CInsideCollectionDlg::CInsideCollectionDlg(QWidget* parent) : CBatchPageDlg(PageSpec(), parent) {}

} // namespace vlt
