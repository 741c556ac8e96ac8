/*
 * Describes the in-bank agency payment page as a static BatchPageSpec for CBatchPageDlg. Compared
 * with the in-bank transfer spec, it adds a ninth column, "信息代码", filled by field 8, which is
 * marked kEmptiedByAddOnly. It uses the agency record checks with that field, prints with rows and
 * writes workbooks from a fixed template. Instead of a picker, it fills the payee through the
 * account and name boxes and their two search buttons.
 */
#include "inbank/InsideProxyPaymentDlg.h"

#include "batchpage/Checks.h"
#include "res/InsideProxyPaymentTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

const BatchPageSpec& CInsideProxyPaymentDlg::PageSpec() {
    // AgencyRecordChecks gets the account and name fields, an empty {} third argument and the
    // information code field. The export-row checks still demand the account, the name, the amount
    // and the purpose for every exported row. Only the first four fields, account through virtual
    // name, go into the in-bank register line.
    static const BatchPageSpec spec{
        .pageCode = PAGE_INSIDE_PROXY_PAYMENT,
        .tmpl = &InsideProxyPaymentTemplate(),
        .list = {.columns = {{QStringLiteral("序号"), 40},
                             {QStringLiteral("收款账号"), 120},
                             {QStringLiteral("虚拟账号"), 120},
                             {QStringLiteral("收款账户名称"), 120},
                             {QStringLiteral("虚拟账户名称"), 120},
                             {QStringLiteral("金额"), 100},
                             {QStringLiteral("用途"), 120},
                             {QStringLiteral("附言"), 120},
                             {QStringLiteral("信息代码"), 120}},
                 .nameColumn = 3},
        .input = {.fields = {{IDC_PP_ACCOUNT, 1, 0, QStringLiteral("收款账号")},
                             {IDC_PP_VIRTUAL_ACCOUNT, 2, 30, QStringLiteral("虚拟帐号")},
                             {IDC_PP_NAME, 3, 0, QStringLiteral("收款账户名称")},
                             {IDC_PP_VIRTUAL_NAME, 4, 30, QStringLiteral("虚拟帐户名称")},
                             {IDC_AMOUNT, 5, 13, QStringLiteral("金额")},
                             {IDC_PURPOSE, 6, 0, QStringLiteral("用途")},
                             {IDC_REMARK, 7, 20, QStringLiteral("附言")},
                             {IDC_PP_INFO_CODE, 8, 0, QStringLiteral("信息代码"),
                              kEmptiedByAddOnly}}},
        // The account may hold any characters, and the purpose is not checked, but a workbook
        // is not written without it.
        .checks = {.record = checks::AgencyRecordChecks(IDC_PP_ACCOUNT, IDC_PP_NAME, {},
                                                        IDC_PP_INFO_CODE),
                   .exportRow = {checks::CellRequired(IDC_PP_ACCOUNT,
                                                      QStringLiteral("请保证收款账号不能为空")),
                                 checks::CellRequired(IDC_PP_NAME, QStringLiteral("请输入户名")),
                                 checks::CellAmount(),
                                 checks::CellRequired(IDC_PURPOSE,
                                                      QStringLiteral("请保证用途内容不能为空"))}},
        .outputs = {.textExportTitle = QStringLiteral("行内代理付款"),
                    .leaveExportTitle = QStringLiteral("行内代理付款"),
                    .print = PrintButton::OnWithRows,
                    .printTitle = QStringLiteral("行内付款"),
                    .workbookExport = WorkbookExport::FixedTemplate,
                    .workbookTitle = QStringLiteral("行内付款")},
        .payeeRegister = {.line = RegisterLine<InsideAccountRecord>(
                              IDC_PP_ACCOUNT, IDC_PP_VIRTUAL_ACCOUNT, IDC_PP_NAME,
                              IDC_PP_VIRTUAL_NAME),
                          .code = REGISTER_INSIDE},
        .payee = {.accountBox = IDC_PP_ACCOUNT,
                  .nameBox = IDC_PP_NAME,
                  .searchAccountButton = IDC_PP_SEARCH_ACCOUNT,
                  .searchNameButton = IDC_PP_SEARCH_NAME,
                  .addEmptiesLists = true},
    };
    // Every page instance shares this one spec object, so nothing may change it after it is built.
    return spec;
}

// The base class builds every control, check and output from the spec, so this class adds no
// members.
CInsideProxyPaymentDlg::CInsideProxyPaymentDlg(QWidget* parent)
    : CBatchPageDlg(PageSpec(), parent) {}

} // namespace vlt
