/*
 * Builds the in-bank transfer page layout once, stacking a payee frame and a transfer frame above
 * the shared batch part. It uses BatchPageControls' flag overload, which sets the account radio
 * caption to 账号 and, with the defaults here, adds none of the optional buttons.
 */
#include "res/InsidePaymentTemplate.h"

namespace vlt::res {

using namespace bp;

const DialogTemplate& InsidePaymentTemplate() {
    // The two frames run from y 2 to 48 and from 50 to 96, so top 98 puts the search group at 118,
    // the totals at 152, and the lists at 168 with a height of 374 - 168 = 206.
    static const DialogTemplate t{
        IDD_INSIDE_PAYMENT,
        530,
        378,
        "",
        8,
        BatchPageControls(
            {
                {0, Ctl::Group, 5, 2, 520, 46, "收款人信息"},
                {0, Ctl::Static, 12, 16, 60, 8, "* 收款账户：", AlignRight},
                {IDC_IP_ACCOUNT, Ctl::Edit, 74, 14, 120, 12, ""},
                {IDC_PICK_PAYEE, Ctl::Button, 198, 13, 50, 14, "选择收款人"},
                {0, Ctl::Static, 258, 16, 70, 8, "收款虚拟账号：", AlignRight},
                {IDC_IP_VIRTUAL_ACCOUNT, Ctl::Edit, 330, 14, 120, 12, ""},
                {0, Ctl::Static, 12, 32, 60, 8, "* 收款户名：", AlignRight},
                {IDC_IP_NAME, Ctl::Edit, 74, 30, 174, 12, ""},
                {0, Ctl::Static, 258, 32, 70, 8, "收款虚拟账号名：", AlignRight},
                {IDC_IP_VIRTUAL_NAME, Ctl::Edit, 330, 30, 188, 12, ""},
                {0, Ctl::Group, 5, 50, 520, 46, "转帐信息"},
                {0, Ctl::Static, 12, 64, 60, 8, "* 转账金额：", AlignRight},
                {IDC_AMOUNT, Ctl::Edit, 74, 62, 120, 12, ""},
                {0, Ctl::Static, 258, 64, 70, 8, "大写金额：", AlignRight},
                {IDC_AMOUNT_WORDS, Ctl::Static, 330, 64, 188, 8, ""},
                {0, Ctl::Static, 12, 80, 60, 8, "* 付款用途：", AlignRight},
                {IDC_PURPOSE, Ctl::ComboDrop, 74, 78, 120, 100, ""},
                {0, Ctl::Static, 258, 80, 70, 8, "附言：", AlignRight},
                {IDC_REMARK, Ctl::Edit, 330, 78, 188, 12, ""},
            },
            98)};
    return t;
}

} // namespace vlt::res
