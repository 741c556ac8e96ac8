/*
 * Builds the card-network agency payment page. InputBlock lays out the payee account, name and
 * identity digits, the amount and its words, the purpose combo and a legend of purpose codes.
 * BatchPageControls then joins that block with the controls shared by the batch pages, given 104
 * and the layout's column heading and sizes. The template is a static built on the first call.
 */
#include "res/UnionpayPageTemplate.h"

namespace vlt::res {

using namespace bp;

namespace {

std::vector<ControlTemplate> InputBlock() {
    std::vector<ControlTemplate> c = {
        {0, Ctl::Group, 5, 2, 512, 100, "收款信息"},
        {0, Ctl::Static, 8, 16, 86, 8, "* 收款方账号：", AlignRight},
        {IDC_UN_ACCOUNT, Ctl::Edit, 96, 14, 150, 12, ""},
        {0, Ctl::Static, 8, 32, 86, 8, "* 收款方户名：", AlignRight},
        {IDC_UN_NAME, Ctl::Edit, 96, 30, 150, 12, ""},
        {0, Ctl::Static, 8, 48, 86, 8, "* 收款人身份证后6位：", AlignRight},
        {IDC_UN_ID_DIGITS, Ctl::Edit, 96, 46, 60, 12, ""},
        {0, Ctl::Static, 252, 16, 52, 8, "* 金额：", AlignRight},
        {IDC_AMOUNT, Ctl::Edit, 306, 14, 120, 12, ""},
        {0, Ctl::Static, 252, 32, 52, 8, "大写金额：", AlignRight},
        {IDC_AMOUNT_WORDS, Ctl::Static, 306, 32, 206, 8, ""},
        {0, Ctl::Static, 252, 48, 52, 8, "* 用途：", AlignRight},
        {IDC_PURPOSE, Ctl::ComboList, 306, 46, 50, 120, "", Sort},
        {IDC_UN_LEGEND, Ctl::Static, 10, 66, 48, 8, "付款用途："},
    };
    // The codes in three columns of three.
    static const char* const lines[] = {
        "00-一般性付款", "01-个人账户付款", "02-现金付款", "03-营销返现",         "04-商户资金结算",
        "05-农资收购",   "06-跨境退税",     "07-跨境汇款", "08-个人转账（境外）",
    };
    // Legend line i takes id IDC_UN_LEGEND+1+i, with column i/3 and row i%3. For example, i = 5
    // goes to column 1 and row 2, which is x 62+150 = 212 and y 66+2*11 = 88.
    for (int i = 0; i < 9; ++i)
        c.push_back({IDC_UN_LEGEND + 1 + i, Ctl::Static, 62 + (i / 3) * 150, 66 + (i % 3) * 11, 146,
                     8, lines[i]});
    return c;
}

} // namespace

const DialogTemplate& UnionpayPageTemplate() {
    // A tab of the cross-bank transfer page: it fits the tab's client area.
    static const DialogTemplate t{
        IDD_UNIONPAY_PAGE,
        522,
        356,
        "",
        8,
        BatchPageControls(InputBlock(), 104, BatchPageLayout{"帐号", 512, 352})};
    return t;
}

} // namespace vlt::res
