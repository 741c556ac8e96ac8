/*
 * Builds the shell's fixed dialog templates: the about box, the column of navigation buttons, the
 * empty welcome page and a placeholder page holding one centred caption. Each accessor keeps its
 * template in a function-local static. The template is built on the first call, and every later
 * call returns a reference to that same object.
 */
#include "res/ShellTemplates.h"

namespace vlt::res {

const DialogTemplate& AboutBoxTemplate() {
    static const DialogTemplate t{
        IDD_ABOUTBOX,
        170,
        62,
        "关于 Veltrane",
        9,
        {
            {2000, Ctl::Picture, 14, 14, 21, 20, ""},
            {2001, Ctl::Static, 42, 14, 114, 8, "Veltrane，1.1 版"},
            {2002, Ctl::Static, 42, 26, 114, 8, "澄湾银行批量转账和代发工具"},
            {1, Ctl::DefButton, 113, 41, 50, 14, "确定", GroupStart},
        }};
    return t;
}

// Some hidden buttons share the exact rectangle of a visible one. The cross-bank collection sits
// at y 167 under the in-bank collection, and both proxy payments sit at y 268 under the register
// button. Showing one of them in place of the other therefore needs no change of layout.
const DialogTemplate& NavigationFormTemplate() {
    static const DialogTemplate t{
        IDD_NAVIGATION_FORM,
        55,
        344,
        "",
        9,
        {
            {IDC_NAV_INSIDE_PAYMENT, Ctl::Button, 10, 14, 38, 28, "行内转账"},
            {IDC_NAV_OUTSIDE_PAYMENT, Ctl::Button, 10, 65, 38, 28, "跨行转账"},
            {IDC_NAV_OUT_AND_IN_PAYMENT, Ctl::Button, 10, 116, 38, 28, "行内+跨行转账"},
            {IDC_NAV_INSIDE_COLLECTION, Ctl::Button, 10, 167, 38, 28, "行内批量收款"},
            {IDC_NAV_OUTSIDE_COLLECTION, Ctl::Button, 10, 167, 38, 28, "跨行批量收款", Hidden},
            {IDC_NAV_PAYROLL_CREDIT, Ctl::Button, 10, 218, 38, 28, "代发工资"},
            {IDC_NAV_ACCOUNT_LIST, Ctl::Button, 10, 268, 38, 28, "账户名册"},
            {IDC_NAV_INSIDE_PROXY_PAYMENT, Ctl::Button, 10, 268, 38, 28, "行内代理批量付款",
             Hidden},
            {IDC_NAV_OUTSIDE_PROXY_PAYMENT, Ctl::Button, 10, 268, 38, 28, "跨行代理批量付款",
             Hidden},
        }};
    return t;
}

const DialogTemplate& WelcomeTemplate() {
    static const DialogTemplate t{IDD_WELCOME, 597, 387, "", 8, {}};
    return t;
}

// Its dialog id is 0 and its single caption, control 3000, starts with no text. Its size is the
// welcome page's 597 by 387.
const DialogTemplate& PlaceholderPageTemplate() {
    static const DialogTemplate t{
        0, 597, 387, "", 8, {{3000, Ctl::Static, 20, 180, 500, 12, "", AlignCenter}}};
    return t;
}

} // namespace vlt::res
