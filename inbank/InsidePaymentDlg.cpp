#include "inbank/InsidePaymentDlg.h"

#include "inbank/InBankChecks.h"
#include "res/InsidePaymentTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

const BatchPageSpec& CInsidePaymentDlg::PageSpec() {
    static const BatchPageSpec spec = [] {
        BatchPageSpec s;
        s.pageCode = PAGE_INSIDE_PAYMENT;
        s.tmpl = &InsidePaymentTemplate();
        s.columns = {{QStringLiteral("序号"), 40},
                     {QStringLiteral("收款账户（必输）"), 120},
                     {QStringLiteral("收款虚拟账号（非必输）"), 120},
                     {QStringLiteral("收款户名（必输）"), 120},
                     {QStringLiteral("收款虚拟账号名（非必输）"), 120},
                     {QStringLiteral("转账金额（必输）"), 100},
                     {QStringLiteral("付款用途（必输）"), 120},
                     {QStringLiteral("附言（非必输）"), 120}};
        s.fields = {{IDC_IP_ACCOUNT, 1, 32, QStringLiteral("收款账户")},
                    {IDC_IP_VIRTUAL_ACCOUNT, 2, 32, QStringLiteral("收款虚拟账号")},
                    {IDC_IP_NAME, 3, 120, QStringLiteral("收款户名")},
                    {IDC_IP_VIRTUAL_NAME, 4, 120, QStringLiteral("收款虚拟账号名")},
                    {IDC_AMOUNT, 5, 13, QStringLiteral("转账金额")},
                    {IDC_PURPOSE, 6, 0, QStringLiteral("付款用途")},
                    {IDC_REMARK, 7, 60, QStringLiteral("附言")}};
        s.inputBlockExtras = {IDC_PICK_PAYEE};
        s.accountColumn = 1;
        s.nameColumn = 3;
        s.amountColumn = 5;
        s.purposeColumn = 6;
        s.numberAccountRefused = true;
        s.checks = InBankRecordChecks(IDC_IP_ACCOUNT, IDC_IP_NAME);
        s.exportChecks = {
            {ExportCheckSpec::Required, 1, QStringLiteral("请保证收款账号不能为空")},
            {ExportCheckSpec::Required, 3, QStringLiteral("请输入户名")},
            {ExportCheckSpec::Amount, 5, QStringLiteral("请输入转账金额")},
            {ExportCheckSpec::Required, 6, QStringLiteral("请保证用途内容不能为空")},
        };
        s.textExportTitle = QStringLiteral("行内转账");
        s.leaveCaption = QStringLiteral("行内转账");
        s.leaveExportTitle = QStringLiteral("行内转账");
        s.printTitle = QStringLiteral("行内付款");
        s.printing = false;
        s.printNeedsMainRows = true;
        s.excelExport = ExcelExport::WithTitle;
        s.excelTitle = QStringLiteral("批量行内转账");
        s.excelImport = ExcelImport::Normal;
        s.registerFile = QStringLiteral("InsideAccount.txt");
        s.registerFields = {IDC_IP_ACCOUNT, IDC_IP_VIRTUAL_ACCOUNT, IDC_IP_NAME,
                            IDC_IP_VIRTUAL_NAME};
        s.registerSelection = {{IDC_IP_ACCOUNT, 1},
                               {IDC_IP_VIRTUAL_ACCOUNT, 2},
                               {IDC_IP_NAME, 3},
                               {IDC_IP_VIRTUAL_NAME, 4}};
        s.registerCode = REGISTER_INSIDE;
        s.payeeFilter = QStringLiteral("是");
        s.pickAccountField = IDC_IP_ACCOUNT;
        s.pickNameField = IDC_IP_NAME;
        return s;
    }();
    return spec;
}

CInsidePaymentDlg::CInsidePaymentDlg(QWidget* parent) : CBatchPageDlg(PageSpec(), parent) {}

} // namespace vlt
