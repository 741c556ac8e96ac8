#include "crossbank/QuickPageDlg.h"

#include "crossbank/TransferChecks.h"
#include "res/QuickPageTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

const BatchPageSpec& CQuickPageDlg::PageSpec() {
    static const BatchPageSpec spec = [] {
        const QString kTitle = QStringLiteral("大小额");
        BatchPageSpec s;
        s.pageCode = PAGE_OUTSIDE_PAYMENT; // its container's
        s.tmpl = &QuickPageTemplate();
        s.columns = RoutedTransferColumns();
        // The bank name stands above the routing number on the form; the record puts the
        // number first.
        s.fields = {{IDC_QP_ACCOUNT, 1, 32, QStringLiteral("收款账号")},
                    {IDC_QP_NAME, 2, 32, QStringLiteral("收款户名")},
                    {IDC_QP_BANK_NAME, 4, 0, QStringLiteral("收款行名称")},
                    {IDC_QP_BANK_NO, 3, 0, QStringLiteral("收款行号")},
                    {IDC_AMOUNT, 5, 13, QStringLiteral("转账金额")},
                    {IDC_PURPOSE, 6, 0, QStringLiteral("付款用途")},
                    {IDC_REMARK, 7, 60, QStringLiteral("附言")}};
        s.inputBlockExtras = {IDC_PICK_PAYEE, IDC_QP_QUERY_BANK};
        s.accountColumn = 1;
        s.nameColumn = 2;
        s.amountColumn = 5;
        s.purposeColumn = 6;
        // The routing number is checked before the bank name above it.
        s.checks = TransferRecordChecks(
            IDC_QP_ACCOUNT, IDC_QP_NAME,
            {{CheckSpec::Required, IDC_QP_BANK_NO, QStringLiteral("请输入收款银行行号")},
             {CheckSpec::Required, IDC_QP_BANK_NAME, QStringLiteral("请输入收款行名称")}});
        s.exportChecks = TransferExportChecks(QStringLiteral("请保证收款不能为空"), 5, 7);
        s.textExportTitle = QStringLiteral("普通转账");
        s.leaveCaption = QStringLiteral("代发/批量提现");
        s.leaveExportTitle = kTitle;
        s.printTitle = kTitle;
        s.printing = false;
        s.clearResetsInputs = false;
        s.excelExport = ExcelExport::WithTitle;
        s.excelTitle = QStringLiteral("批量转账跨行普通");
        s.excelImport = ExcelImport::Normal;
        // No register file; nothing opens a register for this page.
        s.registerSelection = {
            {IDC_QP_ACCOUNT, 1}, {IDC_QP_NAME, 2}, {IDC_QP_BANK_NO, 3}, {IDC_QP_BANK_NAME, 4}};
        s.payeeFilter = QStringLiteral("否");
        s.pickAccountField = IDC_QP_ACCOUNT;
        s.pickNameField = IDC_QP_NAME;
        s.pickBankNameField = IDC_QP_BANK_NAME;
        s.pickBankNoField = IDC_QP_BANK_NO;
        s.lookups = {{LookupSpec::Routing,
                      IDC_QP_QUERY_BANK,
                      QString(),
                      IDC_QP_BANK_NAME,
                      {IDC_QP_BANK_NAME, IDC_QP_BANK_NO}}};
        s.modifyLocksLists = true;
        s.importResetsPurpose = true;
        return s;
    }();
    return spec;
}

CQuickPageDlg::CQuickPageDlg(QWidget* parent) : CBatchPageDlg(PageSpec(), parent) {}

} // namespace vlt
