/*
 * Builds the large/small-value agency payment tab page, 526 by 358, once into a function-local
 * static. Its four rows of payee fields with "查询" buttons go to WithAgencyAmountBlock with
 * IDC_QX_INFO_CODE. BatchPageControls then adds the shared controls from 114 on. The group box,
 * bottom and layout match the same-city agency page, though the last row here ends at y 74.
 */
#include "res/QuickProxyPageTemplate.h"

namespace vlt::res {

using namespace bp;

const DialogTemplate& QuickProxyPageTemplate() {
    // The page fits the client area of its container's tab strip, as its sibling tabs do.
    static const DialogTemplate t{
        IDD_QUICK_PROXY_PAGE,
        526,
        358,
        "",
        8,
        BatchPageControls(
            WithAgencyAmountBlock(
                {
                    {0, Ctl::Group, 5, 2, 258, 108, "收款信息"},
                    {0, Ctl::Static, 8, 16, 60, 8, "收款账号：", AlignRight},
                    {IDC_QX_ACCOUNT, Ctl::ComboDrop, 70, 14, 150, 100, "", Sort},
                    {IDC_QX_SEARCH_ACCOUNT, Ctl::Button, 224, 13, 32, 14, "查询"},
                    {0, Ctl::Static, 8, 32, 60, 8, "收款账户名称：", AlignRight},
                    {IDC_QX_NAME, Ctl::ComboDrop, 70, 30, 150, 100, "", Sort},
                    {IDC_QX_SEARCH_NAME, Ctl::Button, 224, 29, 32, 14, "查询"},
                    {0, Ctl::Static, 8, 48, 60, 8, "收款银行行号：", AlignRight},
                    {IDC_QX_BANK_NO, Ctl::Edit, 70, 46, 150, 12, ""},
                    {IDC_QX_QUERY_BANK, Ctl::Button, 224, 45, 32, 14, "查询"},
                    {0, Ctl::Static, 8, 64, 60, 8, "收款银行名称：", AlignRight},
                    {IDC_QX_BANK_NAME, Ctl::Edit, 70, 62, 186, 12, ""},
                },
                IDC_QX_INFO_CODE),
            114, BatchPageLayout{"帐号", 520, 354, true, "打开跨行批量付款账户名册", true})};
    return t;
}

} // namespace vlt::res
