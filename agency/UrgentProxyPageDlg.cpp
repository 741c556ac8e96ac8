#include "agency/UrgentProxyPageDlg.h"

#include "agency/AgencyDescription.h"
#include "agency/OutsideProxyPaymentDlg.h"
#include "batchpage/Checks.h"
#include "registers/RegisterRecords.h"
#include "res/UrgentProxyPageTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

const BatchPageSpec& CUrgentProxyPageDlg::PageSpec() {
    static const BatchPageSpec spec{
        .pageCode = COutsideProxyPaymentDlg::kPageCode,
        .tmpl = &UrgentProxyPageTemplate(),
        .list = {.columns = ReceivingBankAgencyColumns()},
        // The amount keeps what was typed until "确定" gives it its two decimals.
        .input = {.fields = {{IDC_UX_ACCOUNT, 1, 0, QStringLiteral("收款账号")},
                             {IDC_UX_NAME, 2, 0, QStringLiteral("收款账户名称")},
                             {IDC_UX_BANK_NO, 3, 0, QStringLiteral("收款银行行号")},
                             {IDC_UX_BANK_NAME, 4, 0, QStringLiteral("收款银行名称")},
                             {IDC_AMOUNT, 5, 0, QStringLiteral("金额")},
                             {IDC_PURPOSE, 6, 0, QStringLiteral("用途")},
                             {IDC_REMARK, 7, 20, QStringLiteral("附言")},
                             {IDC_UX_INFO_CODE, 8, 0, QStringLiteral("信息代码"),
                              kEmptiedByAddOnly}},
                  .modifyLocksLists = true,
                  .importResetsPurpose = true,
                  .amountTidiedOnFocusLoss = false},
        // The bank name and the purpose are neither checked nor trimmed.
        .checks = {.record = checks::AgencyRecordChecks(
                       IDC_UX_ACCOUNT, IDC_UX_NAME,
                       {checks::Required(IDC_UX_BANK_NO, QStringLiteral("请输入收款银行行号"))},
                       IDC_UX_INFO_CODE),
                   .exportRow = checks::AgencyExportChecks(IDC_UX_ACCOUNT, IDC_UX_NAME)},
        .outputs = AgencyOutputs(QStringLiteral("实时转账"), QStringLiteral("人行清算"),
                                 PrintButton::OnWithRows),
        .payeeRegister = {.line = RegisterLine<UrgentAccountRecord>(
                              IDC_UX_ACCOUNT, IDC_UX_NAME, IDC_UX_BANK_NO, IDC_UX_BANK_NAME),
                          .code = REGISTER_URGENT},
        .payee = {.accountBox = IDC_UX_ACCOUNT,
                  .nameBox = IDC_UX_NAME,
                  .searchAccountButton = IDC_UX_SEARCH_ACCOUNT,
                  .searchNameButton = IDC_UX_SEARCH_NAME},
        .lookups = {.bankFields = {.nameBox = IDC_UX_BANK_NAME,
                                   .numberField = IDC_UX_BANK_NO,
                                   .nameCompletes = true,
                                   .numberCompletes = true}},
    };
    return spec;
}

CUrgentProxyPageDlg::CUrgentProxyPageDlg(BankDirectory& directory, QWidget* parent)
    : CBatchPageDlg(PageSpec(), parent, &directory) {}

} // namespace vlt
