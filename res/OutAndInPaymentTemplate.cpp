#include "res/OutAndInPaymentTemplate.h"

namespace vlt::res {

using namespace bp;

const DialogTemplate& OutAndInPaymentTemplate() {
    static const DialogTemplate t{
        IDD_OUT_AND_IN_PAYMENT,
        557,
        450,
        "",
        8,
        BatchPageControls(
            {
                {0, Ctl::Group, 5, 2, 270, 80, "收款人信息"},
                {0, Ctl::Static, 12, 18, 60, 8, "* 收款方账号：", AlignRight},
                {IDC_OI_ACCOUNT, Ctl::Edit, 74, 16, 194, 12, ""},
                {0, Ctl::Static, 12, 36, 60, 8, "* 收款方户名：", AlignRight},
                {IDC_OI_NAME, Ctl::Edit, 74, 34, 194, 12, ""},
                {IDC_PICK_PAYEE, Ctl::Button, 74, 54, 60, 14, "选择收款人"},
                {0, Ctl::Group, 280, 2, 272, 80, "转账信息"},
                {0, Ctl::Static, 286, 18, 50, 8, "* 转账金额：", AlignRight},
                {IDC_AMOUNT, Ctl::Edit, 338, 16, 120, 12, ""},
                {0, Ctl::Static, 286, 34, 50, 8, "大写金额：", AlignRight},
                {IDC_AMOUNT_WORDS, Ctl::Static, 338, 34, 208, 8, ""},
                {0, Ctl::Static, 286, 50, 50, 8, "* 用途：", AlignRight},
                {IDC_PURPOSE, Ctl::ComboDrop, 338, 48, 120, 100, ""},
                {0, Ctl::Static, 286, 66, 50, 8, "附言：", AlignRight},
                {IDC_REMARK, Ctl::Edit, 338, 64, 208, 12, ""},
                {0, Ctl::Group, 5, 84, 547, 48, "收款人信息"},
                {0, Ctl::Static, 12, 98, 60, 8, "转入银行：", AlignRight},
                {IDC_OI_OWN_BANK, Ctl::Radio, 74, 97, 40, 10, " 本行", GroupStart},
                {IDC_OI_OTHER_BANK, Ctl::Radio, 116, 97, 40, 10, " 他行"},
                {0, Ctl::Static, 12, 116, 60, 8, "行名：", AlignRight},
                {IDC_OI_BANK_NAME, Ctl::Edit, 74, 114, 220, 12, ""},
                {IDC_OI_QUERY_BANK, Ctl::Button, 298, 113, 40, 14, "查询"},
                {0, Ctl::Static, 346, 116, 60, 8, "开户行行号：", AlignRight},
                {IDC_OI_BANK_NO, Ctl::Edit, 408, 114, 138, 12, ""},
            },
            134, [] {
                BatchPageLayout layout;
                layout.width = 547;
                layout.bottom = 446;
                return layout;
            }())};
    return t;
}

} // namespace vlt::res
