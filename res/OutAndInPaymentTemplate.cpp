/*
 * Builds the in-bank plus cross-bank transfer page, 530 by 378, once into a function-local static.
 * Two side-by-side group boxes hold the payee fields and the transfer fields (amount, its words,
 * purpose, remark). A full-width box under them holds the own-bank/other-bank radio pair and the
 * bank name, lookup and routing number. BatchPageControls adds the shared controls from y 124 on,
 * with a default BatchPageLayout.
 */
#include "res/OutAndInPaymentTemplate.h"

namespace vlt::res {

using namespace bp;

// The left box spans x 5 to 263 and the right box 267 to 525, both from y 2 to 76. The lower box
// spans 5 to 525 from y 78 to 122, which leaves 2 before the shared controls at 124.
const DialogTemplate& OutAndInPaymentTemplate() {
    // The whole page fits the business view of the fixed main window, as the other pages do.
    static const DialogTemplate t{
        IDD_OUT_AND_IN_PAYMENT,
        530,
        378,
        "",
        8,
        BatchPageControls(
            {
                {0, Ctl::Group, 5, 2, 258, 74, "收款人信息"},
                {0, Ctl::Static, 10, 16, 58, 8, "* 收款方账号：", AlignRight},
                {IDC_OI_ACCOUNT, Ctl::Edit, 70, 14, 186, 12, ""},
                {0, Ctl::Static, 10, 34, 58, 8, "* 收款方户名：", AlignRight},
                {IDC_OI_NAME, Ctl::Edit, 70, 32, 186, 12, ""},
                {IDC_PICK_PAYEE, Ctl::Button, 70, 51, 60, 14, "选择收款人"},
                {0, Ctl::Group, 267, 2, 258, 74, "转账信息"},
                {0, Ctl::Static, 272, 17, 48, 8, "* 转账金额：", AlignRight},
                {IDC_AMOUNT, Ctl::Edit, 322, 15, 120, 12, ""},
                {0, Ctl::Static, 272, 31, 48, 8, "大写金额：", AlignRight},
                {IDC_AMOUNT_WORDS, Ctl::Static, 322, 31, 198, 8, ""},
                {0, Ctl::Static, 272, 45, 48, 8, "* 用途：", AlignRight},
                {IDC_PURPOSE, Ctl::ComboDrop, 322, 43, 120, 100, ""},
                {0, Ctl::Static, 272, 61, 48, 8, "附言：", AlignRight},
                {IDC_REMARK, Ctl::Edit, 322, 59, 198, 12, ""},
                {0, Ctl::Group, 5, 78, 520, 44, "收款人信息"},
                {0, Ctl::Static, 10, 91, 58, 8, "转入银行：", AlignRight},
                {IDC_OI_OWN_BANK, Ctl::Radio, 70, 90, 40, 10, " 本行", GroupStart},
                {IDC_OI_OTHER_BANK, Ctl::Radio, 112, 90, 40, 10, " 他行"},
                {0, Ctl::Static, 10, 106, 58, 8, "行名：", AlignRight},
                {IDC_OI_BANK_NAME, Ctl::Edit, 70, 104, 210, 12, ""},
                {IDC_OI_QUERY_BANK, Ctl::Button, 284, 103, 40, 14, "查询"},
                {0, Ctl::Static, 330, 106, 58, 8, "开户行行号：", AlignRight},
                {IDC_OI_BANK_NO, Ctl::Edit, 390, 104, 128, 12, ""},
            },
            124, BatchPageLayout{})};
    // The amount-words static sits at y 31 like its label, while edits sit 2 above their labels.
    // GroupStart on the first radio opens the two-radio group.
    return t;
}

} // namespace vlt::res
