/*
 * Builds the in-bank collection page layout once: a payer frame of account, name, amount, purpose
 * and remark fields, passed to BatchPageControls with top 68 and a default BatchPageLayout.
 */
#include "res/InsideCollectionTemplate.h"

namespace vlt::res {

using namespace bp;

// The frame runs from y 2 to 66, so top 68 leaves a gap of 2. With the defaults, the search group
// lands at 88, the totals at 122, and the lists at 138 with a height of 374 - 138 = 236.
const DialogTemplate& InsideCollectionTemplate() {
    // The page offers no "退出", "添加到名册" or register button: nothing would show them.
    static const DialogTemplate t{
        IDD_INSIDE_COLLECTION,
        530,
        378,
        "",
        8,
        BatchPageControls(
            {
                {0, Ctl::Group, 5, 2, 520, 64, "付款信息"},
                {0, Ctl::Static, 12, 16, 60, 8, "* 付款账号：", AlignRight},
                {IDC_IC_ACCOUNT, Ctl::Edit, 74, 14, 174, 12, ""},
                {0, Ctl::Static, 258, 16, 70, 8, "* 付款户名：", AlignRight},
                {IDC_IC_NAME, Ctl::Edit, 330, 14, 188, 12, ""},
                {0, Ctl::Static, 12, 32, 60, 8, "* 金额：", AlignRight},
                {IDC_AMOUNT, Ctl::Edit, 74, 30, 120, 12, ""},
                {0, Ctl::Static, 258, 32, 70, 8, "大写金额：", AlignRight},
                {IDC_AMOUNT_WORDS, Ctl::Static, 330, 32, 188, 8, ""},
                {0, Ctl::Static, 12, 48, 60, 8, "* 付款用途：", AlignRight},
                {IDC_PURPOSE, Ctl::ComboDrop, 74, 46, 120, 100, ""},
                {0, Ctl::Static, 258, 48, 70, 8, "附言：", AlignRight},
                {IDC_REMARK, Ctl::Edit, 330, 46, 188, 12, ""},
            },
            68, BatchPageLayout{})};
    return t;
}

} // namespace vlt::res
