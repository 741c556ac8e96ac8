#include "res/QuickPageTemplate.h"

namespace vlt::res {

using namespace bp;

const DialogTemplate& QuickPageTemplate() {
    // The page fits the client area of its container's tab strip.
    static const DialogTemplate t{
        IDD_QUICK_PAGE,
        526,
        358,
        "",
        8,
        BatchPageControls(
            {
                {0, Ctl::Group, 5, 2, 258, 84, "收款信息"},
                {0, Ctl::Static, 10, 16, 58, 8, "* 收款账号：", AlignRight},
                {IDC_QP_ACCOUNT, Ctl::Edit, 70, 14, 124, 12, ""},
                {IDC_PICK_PAYEE, Ctl::Button, 198, 13, 58, 14, "选择收款人"},
                {0, Ctl::Static, 10, 34, 58, 8, "* 收款户名：", AlignRight},
                {IDC_QP_NAME, Ctl::Edit, 70, 32, 186, 12, ""},
                {0, Ctl::Static, 10, 52, 58, 8, "* 收款行名称：", AlignRight},
                {IDC_QP_BANK_NAME, Ctl::Edit, 70, 50, 144, 12, ""},
                {IDC_QP_QUERY_BANK, Ctl::Button, 218, 49, 38, 14, "查询"},
                {0, Ctl::Static, 10, 70, 58, 8, "* 收款行号：", AlignRight},
                {IDC_QP_BANK_NO, Ctl::Edit, 70, 68, 186, 12, ""},
                {0, Ctl::Group, 267, 2, 254, 84, ""},
                {0, Ctl::Static, 272, 16, 48, 8, "* 转账金额：", AlignRight},
                {IDC_AMOUNT, Ctl::Edit, 322, 14, 120, 12, ""},
                {0, Ctl::Static, 272, 34, 48, 8, "大写金额：", AlignRight},
                {IDC_AMOUNT_WORDS, Ctl::Static, 322, 34, 194, 8, ""},
                {0, Ctl::Static, 272, 52, 48, 8, "* 付款用途：", AlignRight},
                {IDC_PURPOSE, Ctl::ComboDrop, 322, 50, 120, 100, ""},
                {0, Ctl::Static, 272, 70, 48, 8, "附言：", AlignRight},
                {IDC_REMARK, Ctl::Edit, 322, 68, 194, 12, ""},
            },
            90, BatchPageLayout{"帐号", 520, 354})};
    return t;
}

} // namespace vlt::res
