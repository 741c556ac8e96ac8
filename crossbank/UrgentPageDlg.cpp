#include "crossbank/UrgentPageDlg.h"

#include "crossbank/TransferChecks.h"
#include "res/UrgentPageTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

const BatchPageSpec& CUrgentPageDlg::PageSpec() {
    static const BatchPageSpec spec = [] {
        BatchPageSpec s;
        s.pageCode = PAGE_OUTSIDE_PAYMENT; // the page it is a tab of
        s.tmpl = &UrgentPageTemplate();
        s.columns = RoutedTransferColumns();
        // The bank name stands above the routing number on the form; the record puts the number
        // first.
        s.fields = {{IDC_UG_ACCOUNT, 1, 32, QStringLiteral("收款账号")},
                    {IDC_UG_NAME, 2, 32, QStringLiteral("收款户名")},
                    {IDC_UG_BANK_NO, 3, 64, QStringLiteral("收款行号")},
                    {IDC_UG_BANK_NAME, 4, 64, QStringLiteral("收款行名称")},
                    {IDC_AMOUNT, 5, 13, QStringLiteral("转账金额")},
                    {IDC_PURPOSE, 6, 0, QStringLiteral("付款用途")},
                    {IDC_REMARK, 7, 20, QStringLiteral("附言")}};
        s.inputBlockExtras = {IDC_PICK_PAYEE, IDC_UG_QUERY_BANK};
        s.accountColumn = 1;
        s.nameColumn = 2;
        s.amountColumn = 5;
        s.purposeColumn = 6;
        // In the order of the form: the bank name before the routing number.
        s.checks = TransferRecordChecks(
            IDC_UG_ACCOUNT, IDC_UG_NAME,
            {{CheckSpec::Required, IDC_UG_BANK_NAME, QStringLiteral("请输入收款行名称")},
             {CheckSpec::Required, IDC_UG_BANK_NO, QStringLiteral("请输入收款银行行号")}});
        // The remark is not examined.
        s.exportChecks = TransferExportChecks(QStringLiteral("请保证收款账号不能为空"), 5, 0);
        s.textExportTitle = QStringLiteral("实时转账");
        s.leaveCaption = QStringLiteral("代发/批量提现");
        s.leaveExportTitle = QStringLiteral("人行清算");
        s.printTitle = QStringLiteral("人行清算");
        s.printing = false;
        s.printNeedsMainRows = false;
        s.clearResetsInputs = false;
        s.excelExport = ExcelExport::WithTitle;
        s.excelTitle = QStringLiteral("批量转账跨行实时");
        s.excelImport = ExcelImport::Normal;
        s.registerFile = QStringLiteral("UrgentAccount.txt");
        s.registerFields = {IDC_UG_ACCOUNT, IDC_UG_NAME, IDC_UG_BANK_NO, IDC_UG_BANK_NAME};
        s.registerSelection = {
            {IDC_UG_ACCOUNT, 1}, {IDC_UG_NAME, 2}, {IDC_UG_BANK_NO, 3}, {IDC_UG_BANK_NAME, 4}};
        s.registerCode = REGISTER_URGENT;
        s.payeeFilter = QStringLiteral("否");
        s.pickAccountField = IDC_UG_ACCOUNT;
        s.pickNameField = IDC_UG_NAME;
        s.pickBankNameField = IDC_UG_BANK_NAME;
        s.pickBankNoField = IDC_UG_BANK_NO;
        s.lookups = {{LookupSpec::Routing,
                      IDC_UG_QUERY_BANK,
                      QStringLiteral("实时"),
                      IDC_UG_BANK_NAME,
                      {IDC_UG_BANK_NAME, IDC_UG_BANK_NO}}};
        s.modifyLocksLists = true;
        s.importResetsPurpose = true;
        // The amount stays as typed until the row check tidies it.
        s.amountTidiedOnFocusLoss = false;
        return s;
    }();
    return spec;
}

CUrgentPageDlg::CUrgentPageDlg(QWidget* parent) : CBatchPageDlg(PageSpec(), parent) {}

} // namespace vlt
