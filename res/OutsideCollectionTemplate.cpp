/*
 * Builds the cross-bank collection page, 530 by 378, once into a function-local static. One
 * full-width group box holds the payer, the bank, the amount with the agreement number, the
 * amount's words, the purpose and the remark in two columns. BatchPageControls then adds the
 * shared controls from y 98 on with the page's layout.
 */
#include "res/OutsideCollectionTemplate.h"

namespace vlt::res {

using namespace bp;

// The box spans x 5 to 525 and y 2 to 96, 2 above the shared controls at 98. Left labels end at x
// 72 (8 + 64) with fields from 74. Right labels end at 328 (252 + 76) with fields from 330 to 518.
// The amount words, 444 wide from 74, also reach 518 and cross both columns.
const DialogTemplate& OutsideCollectionTemplate() {
    // Sized to the business view of the fixed main window, as the other pages: the payer and
    // the bank on two columns, the amount with the agreement number on one line.
    static const DialogTemplate t{
        IDD_OUTSIDE_COLLECTION,
        530,
        378,
        "",
        8,
        BatchPageControls(
            {
                {0, Ctl::Group, 5, 2, 520, 94, "付款信息"},
                {0, Ctl::Static, 8, 16, 64, 8, "付款账号：", AlignRight},
                {IDC_OC_ACCOUNT, Ctl::ComboDrop, 74, 14, 120, 100, "", Sort},
                {IDC_OC_SEARCH_ACCOUNT, Ctl::Button, 198, 13, 30, 14, "查找"},
                {0, Ctl::Static, 8, 32, 64, 8, "付款账户名称：", AlignRight},
                {IDC_OC_NAME, Ctl::ComboDrop, 74, 30, 120, 100, "", Sort},
                {IDC_OC_SEARCH_NAME, Ctl::Button, 198, 29, 30, 14, "查找"},
                {0, Ctl::Static, 252, 16, 76, 8, "付款银行名称：", AlignRight},
                {IDC_OC_BANK_NAME, Ctl::ComboDrop, 330, 14, 188, 100, "", Sort},
                {0, Ctl::Static, 252, 32, 76, 8, "付款银行行号：", AlignRight},
                {IDC_OC_BANK_NO, Ctl::Edit, 330, 30, 188, 12, ""},
                {0, Ctl::Static, 8, 48, 64, 8, "金额：", AlignRight},
                {IDC_AMOUNT, Ctl::Edit, 74, 46, 120, 12, ""},
                {0, Ctl::Static, 252, 48, 76, 8, "协议号：", AlignRight},
                {IDC_OC_AGREEMENT_NO, Ctl::Edit, 330, 46, 188, 12, ""},
                {0, Ctl::Static, 8, 64, 64, 8, "大写金额：", AlignRight},
                {IDC_AMOUNT_WORDS, Ctl::Static, 74, 64, 444, 8, ""},
                {0, Ctl::Static, 8, 80, 64, 8, "用途：", AlignRight},
                {IDC_PURPOSE, Ctl::ComboDrop, 74, 78, 120, 100, ""},
                {0, Ctl::Static, 252, 80, 76, 8, "附言：", AlignRight},
                {IDC_REMARK, Ctl::Edit, 330, 78, 188, 12, ""},
            },
            98, BatchPageLayout{"帐号", 520, 374, true, "打开跨行批量收款账户名册", true})};
    return t;
}

} // namespace vlt::res
