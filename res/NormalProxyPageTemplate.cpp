/*
 * Builds the same-city agency payment tab page, 526 by 358, only on the first call. Its payee
 * block of labels, sortable combo boxes, edits and search buttons goes to WithAgencyAmountBlock
 * along with IDC_NX_INFO_CODE. The result goes to BatchPageControls with a bottom of 114 and the
 * page's layout. The function-local static makes later calls return the same reference.
 */
#include "res/NormalProxyPageTemplate.h"

namespace vlt::res {

using namespace bp;

// The group box runs from y 2 to 110 (2 + 108), so the shared controls at 114 start 4 below it.
// Labels end at x 68 (8 + 60). Edits without a button are 186 wide, ending at x 256, the right
// edge of the 32-wide buttons at 224.
const DialogTemplate& NormalProxyPageTemplate() {
    // The page fits the client area of its container's tab strip.
    static const DialogTemplate t{
        IDD_NORMAL_PROXY_PAGE,
        526,
        358,
        "",
        8,
        BatchPageControls(
            WithAgencyAmountBlock(
                {
                    {0, Ctl::Group, 5, 2, 258, 108, "收款信息"},
                    {0, Ctl::Static, 8, 16, 60, 8, "收款账号：", AlignRight},
                    {IDC_NX_ACCOUNT, Ctl::ComboDrop, 70, 14, 150, 100, "", Sort},
                    {IDC_NX_SEARCH_ACCOUNT, Ctl::Button, 224, 13, 32, 14, "查找"},
                    {0, Ctl::Static, 8, 32, 60, 8, "收款账户名称：", AlignRight},
                    {IDC_NX_NAME, Ctl::ComboDrop, 70, 30, 150, 100, "", Sort},
                    {IDC_NX_SEARCH_NAME, Ctl::Button, 224, 29, 32, 14, "查找"},
                    {0, Ctl::Static, 8, 48, 60, 8, "交换所号：", AlignRight},
                    {IDC_NX_HOUSE_NO, Ctl::Edit, 70, 46, 150, 12, ""},
                    {IDC_NX_QUERY_BANK, Ctl::Button, 224, 45, 32, 14, "查找"},
                    {0, Ctl::Static, 8, 64, 60, 8, "交换所名称：", AlignRight},
                    {IDC_NX_HOUSE_NAME, Ctl::Edit, 70, 62, 186, 12, ""},
                    {0, Ctl::Static, 8, 80, 60, 8, "银行行号：", AlignRight},
                    {IDC_NX_BANK_NO, Ctl::Edit, 70, 78, 186, 12, ""},
                    {0, Ctl::Static, 8, 96, 60, 8, "银行名称：", AlignRight},
                    {IDC_NX_BANK_NAME, Ctl::Edit, 70, 94, 186, 12, ""},
                },
                IDC_NX_INFO_CODE),
            114, BatchPageLayout{"帐号", 520, 354, true, "打开跨行批量付款账户名册", true})};
    return t;
}

} // namespace vlt::res
