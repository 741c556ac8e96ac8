#include "res/NormalPageTemplate.h"

namespace vlt::res {

using namespace bp;

const DialogTemplate& NormalPageTemplate() {
    // The page fits the client area of its container's tab strip.
    static const DialogTemplate t{
        IDD_NORMAL_PAGE,
        526,
        358,
        "",
        8,
        BatchPageControls(
            {
                {0, Ctl::Group, 5, 2, 258, 108, "收款信息"},
                {0, Ctl::Static, 10, 16, 58, 8, "* 收款账号：", AlignRight},
                {IDC_NP_ACCOUNT, Ctl::Edit, 70, 14, 186, 12, ""},
                {0, Ctl::Static, 10, 32, 58, 8, "* 收款户名：", AlignRight},
                {IDC_NP_NAME, Ctl::Edit, 70, 30, 186, 12, ""},
                {0, Ctl::Static, 10, 48, 58, 8, "* 交换所号：", AlignRight},
                {IDC_NP_HOUSE_NO, Ctl::Edit, 70, 46, 144, 12, ""},
                {IDC_NP_QUERY_BANK, Ctl::Button, 218, 45, 38, 14, "查找"},
                {0, Ctl::Static, 10, 64, 58, 8, "* 交换所名：", AlignRight},
                {IDC_NP_HOUSE_NAME, Ctl::Edit, 70, 62, 186, 12, ""},
                {0, Ctl::Static, 10, 80, 58, 8, "* 交换所行号：", AlignRight},
                {IDC_NP_BANK_NO, Ctl::Edit, 70, 78, 186, 12, ""},
                {0, Ctl::Static, 10, 96, 58, 8, "* 交换所行名：", AlignRight},
                {IDC_NP_BANK_NAME, Ctl::Edit, 70, 94, 186, 12, ""},
                {0, Ctl::Group, 267, 2, 254, 108, ""},
                {0, Ctl::Static, 272, 16, 48, 8, "* 转账金额：", AlignRight},
                {IDC_AMOUNT, Ctl::Edit, 322, 14, 120, 12, ""},
                {0, Ctl::Static, 272, 32, 48, 8, "大写金额：", AlignRight},
                {IDC_AMOUNT_WORDS, Ctl::Static, 322, 32, 194, 8, ""},
                {0, Ctl::Static, 272, 48, 48, 8, "* 付款用途：", AlignRight},
                {IDC_PURPOSE, Ctl::ComboDrop, 322, 46, 120, 100, ""},
                {0, Ctl::Static, 272, 64, 48, 8, "附言：", AlignRight},
                {IDC_REMARK, Ctl::Edit, 322, 62, 194, 12, ""},
            },
            114, BatchPageLayout{"帐号", 520, 354})};
    return t;
}

} // namespace vlt::res
