/*
 * Builds the payroll credit page, 537 by 397, once. PayrollControls gets the payee block, with its
 * hint statics, and the shared controls from BatchPageControls. It then captions the account
 * field, hides three shared buttons and appends an encrypted-export button on the line of the row
 * count.
 */
#include "res/PayrollCreditTemplate.h"

namespace vlt::res {

using namespace bp;

namespace {

// The group box ends at y 94 (2 + 92), 4 above this bottom.
constexpr int kInputBlockBottom = 98;

std::vector<ControlTemplate> PayrollControls() {
    std::vector<ControlTemplate> controls = BatchPageControls(
        {
            {0, Ctl::Group, 5, 2, 520, 92, "收款信息"},
            {0, Ctl::Static, 12, 16, 60, 8, "* 签约专号：", AlignRight},
            {IDC_PR_CONTRACT_NO, Ctl::Edit, 74, 14, 120, 12, ""},
            {0, Ctl::Static, 198, 16, 120, 8, "(没有签约号则填入收款账号)"},
            {0, Ctl::Static, 12, 32, 60, 8, "* 证件类型：", AlignRight},
            {IDC_PR_ID_TYPE, Ctl::ComboList, 74, 30, 120, 150, ""},
            {0, Ctl::Static, 258, 32, 70, 8, "证件号码:", AlignRight},
            {IDC_PR_ID_NO, Ctl::Edit, 330, 30, 188, 12, ""},
            {0, Ctl::Static, 12, 48, 60, 8, "* 收款方账号：", AlignRight},
            {IDC_PR_ACCOUNT, Ctl::Edit, 74, 46, 120, 12, ""},
            {0, Ctl::Static, 258, 48, 70, 8, "* 收款方户名：", AlignRight},
            {IDC_PR_NAME, Ctl::Edit, 330, 46, 188, 12, ""},
            {0, Ctl::Static, 12, 64, 60, 8, "* 金额：", AlignRight},
            {IDC_AMOUNT, Ctl::Edit, 74, 62, 120, 12, ""},
            {0, Ctl::Static, 258, 64, 70, 8, "大写金额：", AlignRight},
            {IDC_AMOUNT_WORDS, Ctl::Static, 330, 64, 188, 8, ""},
            {0, Ctl::Static, 12, 80, 60, 8, "* 摘要：", AlignRight},
            {IDC_PR_SUMMARY, Ctl::Edit, 74, 78, 60, 12, ""},
            {0, Ctl::Static, 138, 80, 70, 8, "最多支持4位汉字"},
            {0, Ctl::Static, 258, 80, 70, 8, "附言：", AlignRight},
            {IDC_REMARK, Ctl::Edit, 330, 78, 120, 12, ""},
            {0, Ctl::Static, 454, 80, 66, 8, "最多支持64位汉字"},
        },
        kInputBlockBottom, true, "打开代发工资账户名册", true);
    // Edits in place by reference. Hidden is OR-ed into the style, so the other style bits stay.
    // Controls whose ids don't match are left as they are.
    for (ControlTemplate& c : controls) {
        if (c.id == IDC_FIELD_ACCOUNT)
            c.caption = "帐号";
        // The page keeps these three but never shows them.
        if (c.id == IDC_EXIT || c.id == IDC_OPEN_REGISTER || c.id == IDC_ADD_TO_REGISTER)
            c.style |= Hidden;
    }
    // A wide button under the import and export buttons, on the line of the totals.
    int totalsY = 0;
    // If IDC_ROW_COUNT is missing, totalsY stays 0 and the button lands at y -2. If it occurs more
    // than once, the last one wins. Example: a row count at y 330 puts the button at 328.
    for (const ControlTemplate& c : controls) {
        if (c.id == IDC_ROW_COUNT)
            totalsY = c.y;
    }
    // The button is appended after every shared control. It spans x 317 to 521 (317 + 204).
    controls.push_back(
        {IDC_PR_ENCRYPTED_EXPORT, Ctl::Button, 317, totalsY - 2, 204, 13, "加密导出"});
    return controls;
}

} // namespace

const DialogTemplate& PayrollCreditTemplate() {
    // PayrollControls runs only when this static is first initialized.
    static const DialogTemplate t{IDD_PAYROLL_CREDIT, 537, 397, "", 8, PayrollControls()};
    return t;
}

} // namespace vlt::res
