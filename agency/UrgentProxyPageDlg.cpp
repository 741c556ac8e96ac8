#include "agency/UrgentProxyPageDlg.h"

#include "agency/AgencyColumns.h"
#include "agency/AgencyOutputs.h"
#include "batchpage/PayeeBlock.h"
#include "registers/RegisterRecords.h"
#include "res/UrgentProxyPageTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

const BatchPageSpec& CUrgentProxyPageDlg::PageSpec() {
    static const BatchPageSpec spec = [] {
        const QString kTextTitle = QStringLiteral("实时转账");
        const QString kClearingTitle = QStringLiteral("人行清算");
        BatchPageSpec s;
        s.pageCode = PAGE_OUTSIDE_PROXY_PAYMENT; // its container's
        s.tmpl = &UrgentProxyPageTemplate();
        s.columns = ReceivingBankAgencyColumns();
        s.fields = {{IDC_UX_ACCOUNT, 1, 0, QStringLiteral("收款账号")},
                    {IDC_UX_NAME, 2, 0, QStringLiteral("收款账户名称")},
                    {IDC_UX_BANK_NO, 3, 0, QStringLiteral("收款银行行号")},
                    {IDC_UX_BANK_NAME, 4, 0, QStringLiteral("收款银行名称")},
                    {IDC_AMOUNT, 5, 0, QStringLiteral("金额")},
                    {IDC_PURPOSE, 6, 0, QStringLiteral("用途")},
                    {IDC_REMARK, 7, 20, QStringLiteral("附言")},
                    {IDC_UX_INFO_CODE, 8, 0, QStringLiteral("信息代码"), kEmptiedByAddOnly}};
        s.accountColumn = 1;
        s.nameColumn = 2;
        s.amountColumn = 5;
        s.purposeColumn = 6;
        // The bank name and the purpose are neither checked nor trimmed.
        s.checks = AgencyRecordChecks(
            IDC_UX_ACCOUNT, IDC_UX_NAME,
            {{CheckSpec::Required, IDC_UX_BANK_NO, QStringLiteral("请输入收款银行行号")}},
            IDC_UX_INFO_CODE);
        s.exportChecks = AgencyExportChecks(5, 7);
        SetAgencyOutputs(s, kTextTitle, kClearingTitle);
        s.printNeedsMainRows = true;
        // The amount keeps what was typed until "确定" gives it its two decimals.
        s.amountTidiedOnFocusLoss = false;
        s.registerFile = QString::fromLatin1(RegisterLayout<UrgentAccountRecord>::kFileName);
        s.registerFields = {IDC_UX_ACCOUNT, IDC_UX_NAME, IDC_UX_BANK_NO, IDC_UX_BANK_NAME};
        s.registerSelection = {
            {IDC_UX_ACCOUNT, 1}, {IDC_UX_NAME, 2}, {IDC_UX_BANK_NO, 3}, {IDC_UX_BANK_NAME, 4}};
        s.registerCode = REGISTER_URGENT;
        s.modifyLocksLists = true;
        s.importResetsPurpose = true;
        SetPayeeBlock(s, IDC_UX_ACCOUNT, IDC_UX_NAME, IDC_UX_SEARCH_ACCOUNT, IDC_UX_SEARCH_NAME);
        s.bankFields.nameBox = IDC_UX_BANK_NAME;
        s.bankFields.numberField = IDC_UX_BANK_NO;
        s.bankFields.nameCompletes = true;
        s.bankFields.numberCompletes = true;
        return s;
    }();
    return spec;
}

CUrgentProxyPageDlg::CUrgentProxyPageDlg(BankDirectory& directory, QWidget* parent)
    : CBatchPageDlg(PageSpec(), parent, &directory) {}

} // namespace vlt
