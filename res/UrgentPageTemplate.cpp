#include "res/UrgentPageTemplate.h"

namespace vlt::res {

using namespace bp;

const DialogTemplate& UrgentPageTemplate() {
    // A tab of the cross-bank transfer page: it fits the tab's client area.
    static const DialogTemplate t{
        IDD_URGENT_PAGE,
        522,
        356,
        "",
        8,
        BatchPageControls(
            {
                {0, Ctl::Group, 5, 2, 512, 78, "收款信息"},
                {0, Ctl::Static, 8, 16, 62, 8, "* 收款账号：", AlignRight},
                {IDC_UG_ACCOUNT, Ctl::Edit, 72, 14, 130, 12, ""},
                {IDC_PICK_PAYEE, Ctl::Button, 206, 13, 50, 14, "选择收款人"},
                {0, Ctl::Static, 8, 32, 62, 8, "* 收款户名：", AlignRight},
                {IDC_UG_NAME, Ctl::Edit, 72, 30, 184, 12, ""},
                {0, Ctl::Static, 8, 48, 62, 8, "* 收款行名称：", AlignRight},
                {IDC_UG_BANK_NAME, Ctl::Edit, 72, 46, 148, 12, ""},
                {IDC_UG_QUERY_BANK, Ctl::Button, 224, 45, 32, 14, "查询"},
                {0, Ctl::Static, 8, 64, 62, 8, "* 收款行号：", AlignRight},
                {IDC_UG_BANK_NO, Ctl::Edit, 72, 62, 184, 12, ""},
                {0, Ctl::Static, 262, 16, 56, 8, "* 转账金额：", AlignRight},
                {IDC_AMOUNT, Ctl::Edit, 320, 14, 120, 12, ""},
                {0, Ctl::Static, 262, 32, 56, 8, "大写金额：", AlignRight},
                {IDC_AMOUNT_WORDS, Ctl::Static, 320, 32, 192, 8, ""},
                {0, Ctl::Static, 262, 48, 56, 8, "* 付款用途：", AlignRight},
                {IDC_PURPOSE, Ctl::ComboDrop, 320, 46, 120, 100, ""},
                {0, Ctl::Static, 262, 64, 56, 8, "附言：", AlignRight},
                {IDC_REMARK, Ctl::Edit, 320, 62, 192, 12, ""},
            },
            82, BatchPageLayout{"帐号", 512, 352})};
    return t;
}

} // namespace vlt::res
