#include "inbank/InsideProxyPaymentDlg.h"

#include "batchpage/PayeeBlock.h"
#include "res/InsideProxyPaymentTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

const BatchPageSpec& CInsideProxyPaymentDlg::PageSpec() {
    static const BatchPageSpec spec = [] {
        BatchPageSpec s;
        s.pageCode = PAGE_INSIDE_PROXY_PAYMENT;
        s.tmpl = &InsideProxyPaymentTemplate();
        s.columns = {{QStringLiteral("序号"), 40},          {QStringLiteral("收款账号"), 120},
                     {QStringLiteral("虚拟账号"), 120},     {QStringLiteral("收款账户名称"), 120},
                     {QStringLiteral("虚拟账户名称"), 120}, {QStringLiteral("金额"), 100},
                     {QStringLiteral("用途"), 120},         {QStringLiteral("附言"), 120},
                     {QStringLiteral("信息代码"), 120}};
        s.fields = {{IDC_PP_ACCOUNT, 1, 0, QStringLiteral("收款账号")},
                    {IDC_PP_VIRTUAL_ACCOUNT, 2, 30, QStringLiteral("虚拟帐号")},
                    {IDC_PP_NAME, 3, 0, QStringLiteral("收款账户名称")},
                    {IDC_PP_VIRTUAL_NAME, 4, 30, QStringLiteral("虚拟帐户名称")},
                    {IDC_AMOUNT, 5, 13, QStringLiteral("金额")},
                    {IDC_PURPOSE, 6, 0, QStringLiteral("用途")},
                    {IDC_REMARK, 7, 20, QStringLiteral("附言")},
                    {IDC_PP_INFO_CODE, 8, 0, QStringLiteral("信息代码"), kEmptiedByAddOnly}};
        s.accountColumn = 1;
        s.nameColumn = 3;
        s.amountColumn = 5;
        s.purposeColumn = 6;
        // The account may hold any characters, and the purpose is not checked.
        s.checks = AgencyRecordChecks(IDC_PP_ACCOUNT, IDC_PP_NAME, {}, IDC_PP_INFO_CODE);
        // ... but a workbook is not written without it.
        s.exportChecks = {
            {ExportCheckSpec::Required, 1, QStringLiteral("请保证收款账号不能为空")},
            {ExportCheckSpec::Required, 3, QStringLiteral("请输入户名")},
            {ExportCheckSpec::Amount, 5, QStringLiteral("请输入转账金额")},
            {ExportCheckSpec::Required, 6, QStringLiteral("请保证用途内容不能为空")},
        };
        s.textExportTitle = QStringLiteral("行内代理付款");
        s.leaveCaption = QStringLiteral("代发/批量提现");
        s.leaveExportTitle = QStringLiteral("行内代理付款");
        s.printTitle = QStringLiteral("行内付款");
        s.printing = true;
        s.printNeedsMainRows = true;
        s.excelExport = ExcelExport::Template;
        s.excelTitle = QStringLiteral("行内付款");
        s.excelImport = ExcelImport::Normal;
        s.registerFile = QStringLiteral("InsideAccount.txt");
        s.registerFields = {IDC_PP_ACCOUNT, IDC_PP_VIRTUAL_ACCOUNT, IDC_PP_NAME,
                            IDC_PP_VIRTUAL_NAME};
        s.registerSelection = {{IDC_PP_ACCOUNT, 1},
                               {IDC_PP_VIRTUAL_ACCOUNT, 2},
                               {IDC_PP_NAME, 3},
                               {IDC_PP_VIRTUAL_NAME, 4}};
        s.registerCode = REGISTER_INSIDE;
        SetPayeeBlock(s, IDC_PP_ACCOUNT, IDC_PP_NAME, IDC_PP_SEARCH_ACCOUNT, IDC_PP_SEARCH_NAME);
        return s;
    }();
    return spec;
}

CInsideProxyPaymentDlg::CInsideProxyPaymentDlg(QWidget* parent)
    : CBatchPageDlg(PageSpec(), parent) {}

} // namespace vlt
