/*
 * Builds the in-bank agency payment page layout once: one frame of payee, virtual-account, amount,
 * purpose, remark and information-code fields above the shared batch part. 查找 buttons sit beside
 * the account and name combos.
 */
#include "res/InsideProxyPaymentTemplate.h"

namespace vlt::res {

using namespace bp;

const DialogTemplate& InsideProxyPaymentTemplate() {
    // The layout is given with designated initializers, so accountRadio keeps the struct default
    // 帐号, and width and bottom stay at 520 and 374. With all three optional buttons, the totals
    // line holds exit at x 477, the register button at 363 and 添加到名册 at 311.
    static const DialogTemplate t{
        IDD_INSIDE_PROXY_PAYMENT,
        530,
        378,
        "",
        8,
        BatchPageControls(
            {
                {0, Ctl::Group, 5, 2, 520, 94, "收款信息"},
                {0, Ctl::Static, 8, 16, 64, 8, "收款账号：", AlignRight},
                {IDC_PP_ACCOUNT, Ctl::ComboDrop, 74, 14, 120, 100, "", Sort},
                {IDC_PP_SEARCH_ACCOUNT, Ctl::Button, 198, 13, 30, 14, "查找"},
                {0, Ctl::Static, 252, 16, 76, 8, "虚拟帐号：", AlignRight},
                {IDC_PP_VIRTUAL_ACCOUNT, Ctl::Edit, 330, 14, 120, 12, ""},
                {0, Ctl::Static, 8, 32, 64, 8, "收款账户名称：", AlignRight},
                {IDC_PP_NAME, Ctl::ComboDrop, 74, 30, 120, 100, "", Sort},
                {IDC_PP_SEARCH_NAME, Ctl::Button, 198, 29, 30, 14, "查找"},
                {0, Ctl::Static, 252, 32, 76, 8, "虚拟帐户名称：", AlignRight},
                {IDC_PP_VIRTUAL_NAME, Ctl::Edit, 330, 30, 188, 12, ""},
                {0, Ctl::Static, 8, 48, 64, 8, "金额：", AlignRight},
                {IDC_AMOUNT, Ctl::Edit, 74, 46, 120, 12, ""},
                {0, Ctl::Static, 252, 48, 76, 8, "大写金额：", AlignRight},
                {IDC_AMOUNT_WORDS, Ctl::Static, 330, 48, 188, 8, ""},
                {0, Ctl::Static, 8, 64, 64, 8, "用途：", AlignRight},
                {IDC_PURPOSE, Ctl::ComboDrop, 74, 62, 120, 100, ""},
                {0, Ctl::Static, 252, 64, 76, 8, "附言：", AlignRight},
                {IDC_REMARK, Ctl::Edit, 330, 62, 188, 12, ""},
                {0, Ctl::Static, 8, 80, 64, 8, "信息代码：", AlignRight},
                {IDC_PP_INFO_CODE, Ctl::Edit, 74, 78, 120, 12, ""},
            },
            98,
            BatchPageLayout{
                .exit = true, .registerButton = "打开行内往来账户名册", .addToRegister = true})};
    return t;
}

} // namespace vlt::res
