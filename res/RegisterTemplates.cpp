/*
 * Builds the account register templates: a tab container and six register pages. Each register
 * passes its disabled input block and a FramePlace to WithFrame, which appends the parts every
 * register has: a box of eight buttons in four rows, "选择/返回", the list and the row count. Only the
 * payee book sets payeeBook. Each accessor builds its template once into a function-local static.
 */
#include "res/RegisterTemplates.h"

#include <array>

namespace vlt::res {

using namespace rg;

namespace {

// Where a register places the parts every register has.
struct FramePlace {
    // Filled by position in the brace lists: boxTop, boxHeight, the four rows, select x and y,
    // list x, y, width and height, then count x and y. payeeBook stays false unless set.
    int boxTop, boxHeight;  // the group box around the buttons (x 370, 143 wide)
    // Button i goes on row i/2, two per row.
    std::array<int, 4> row; // y of the four rows of buttons
    int selectX, selectY;   // "选择/返回"
    int listX, listY, listWidth, listHeight;
    int countX, countY; // "账户总数："
    // When set, the select button is also hidden and the list gets no check boxes or multi-select.
    bool payeeBook = false;
};

// Labels are 67 wide and right-aligned, so a label at x 30 ends at 97, before fields at 104.
ControlTemplate Label(int x, int y, const char* text) {
    return {0, Ctl::Static, x, y, 67, 12, text, AlignRight};
}

// The register's input block followed by its buttons, its list and its row count.
std::vector<ControlTemplate> WithFrame(std::vector<ControlTemplate> c, const FramePlace& p) {
    // The box spans x 370 to 513, the same right edge as the 498-wide lists from x 15.
    c.push_back({0, Ctl::Group, 370, p.boxTop, 143, p.boxHeight, ""});
    // Pairs per row run left (x 384) then right (x 451). Exit, index 5, lands on row 2 beside
    // delete, at 452.
    const struct {
        int id;
        const char* caption;
        int x;
    } buttons[] = {{IDC_RG_ADD, "新增", 384},
                   {IDC_RG_CONFIRM, "确定", 451},
                   {IDC_RG_MODIFY, "修改", 384},
                   {IDC_RG_CANCEL, "取消", 451},
                   {IDC_RG_DELETE, "删除", 384},
                   {IDC_RG_EXIT, "退出", 452},
                   {IDC_RG_IMPORT_EXCEL, "导入Excel", 384},
                   {IDC_RG_EXPORT_EXCEL, "导出Excel", 451}};
    // The bound 8 and the four rows go together: i/2 reaches at most 3, the last index of `row`.
    for (int i = 0; i < 8; ++i) {
        // Every button but exit starts disabled.
        const unsigned style = buttons[i].id == IDC_RG_EXIT ? 0u : unsigned(Disabled);
        c.push_back({buttons[i].id, Ctl::Button, buttons[i].x, p.row[size_t(i / 2)], 50, 19,
                     buttons[i].caption, style});
    }
    // The select button always starts disabled.
    if (p.payeeBook) // shown only while the payee book serves a page's request
        c.push_back({IDC_RG_SELECT, Ctl::Button, p.selectX, p.selectY, 50, 19, "选择/返回",
                     Hidden | Disabled});
    else
        c.push_back(
            {IDC_RG_SELECT, Ctl::Button, p.selectX, p.selectY, 50, 19, "选择/返回", Disabled});
    // Registers other than the payee book get check boxes and multi-select.
    c.push_back({IDC_RG_LIST, Ctl::List, p.listX, p.listY, p.listWidth, p.listHeight, "",
                 p.payeeBook ? 0u : unsigned(CheckBoxes | MultiSelect)});
    c.push_back({0, Ctl::Static, p.countX, p.countY, 41, 8, "账户总数："});
    // Starts at "0", 54 units right of the 41-wide label.
    c.push_back({IDC_RG_COUNT, Ctl::Static, p.countX + 54, p.countY, 64, 8, "0"});
    // The input block comes first in the vector, followed by the frame's controls.
    return c;
}

} // namespace

// The tab control spans x 7 to 532 and y 0 to 396, inside the 534 by 398 page.
const DialogTemplate& AccountListTemplate() {
    // Sized to the business view of the fixed main window, as the other pages are; the tab
    // control's client area holds the widest and the tallest register (513 by 374).
    static const DialogTemplate t{
        IDD_ACCOUNT_LIST, 534, 398, "", 8, {{IDC_ACCOUNT_TABS, Ctl::Tab, 7, 0, 525, 396, ""}}};
    return t;
}

const DialogTemplate& InsideAccountListTemplate() {
    static const DialogTemplate t{
        IDD_INSIDE_ACCOUNT_LIST,
        585,
        387,
        "",
        8,
        WithFrame(
            {
                {0, Ctl::Group, 15, 10, 327, 149, "转帐信息", Disabled},
                Label(30, 41, "账号："),
                {IDC_IA_ACCOUNT, Ctl::Edit, 104, 38, 218, 14, "", Disabled},
                Label(30, 69, "虚拟帐号："),
                {IDC_IA_VIRTUAL_ACCOUNT, Ctl::Edit, 104, 65, 218, 14, "", Disabled},
                Label(30, 95, "账户名称："),
                {IDC_IA_NAME, Ctl::Edit, 104, 92, 218, 14, "", Disabled},
                Label(30, 121, "虚拟账户名称："),
                {IDC_IA_VIRTUAL_NAME, Ctl::Edit, 104, 119, 218, 14, "", Disabled},
            },
            {10, 149, {21, 49, 78, 107}, 384, 134, 15, 174, 498, 166, 376, 346})};
    // Buttons on rows 21 to 107, the last ending at 126. Select at y 134 ends at 153, inside the
    // box's bottom at 159. The list runs from y 174 to 340 and the count sits at 346.
    return t;
}

const DialogTemplate& NormalAccountListTemplate() {
    static const DialogTemplate t{
        IDD_NORMAL_ACCOUNT_LIST,
        544,
        382,
        "",
        8,
        WithFrame(
            {
                {0, Ctl::Group, 15, 10, 327, 151, "转帐信息", Disabled},
                Label(30, 35, "收款账号："),
                {IDC_NA_ACCOUNT, Ctl::Edit, 104, 32, 218, 14, "", Disabled},
                Label(30, 56, "收款账户名称："),
                {IDC_NA_NAME, Ctl::Edit, 104, 52, 218, 14, "", Disabled},
                Label(30, 76, "交换所号："),
                {IDC_NA_CLEARING_HOUSE_NO, Ctl::Edit, 104, 72, 166, 14, "", Disabled},
                {IDC_RG_QUERY, Ctl::Button, 292, 70, 30, 17, "查询", Disabled},
                Label(30, 96, "交换所名称："),
                {IDC_NA_CLEARING_HOUSE_NAME, Ctl::Edit, 104, 92, 218, 14, "", Disabled},
                Label(30, 116, "交换所行号："),
                {IDC_NA_CLEARING_BANK_NO, Ctl::Edit, 104, 112, 218, 14, "", Disabled},
                Label(30, 136, "交换所银行名称："),
                {IDC_NA_CLEARING_BANK_NAME, Ctl::Edit, 104, 132, 218, 14, "", Disabled},
            },
            {10, 151, {21, 50, 79, 108}, 385, 137, 16, 168, 498, 176, 386, 350})};
    // The clearing-house number edit is 166 wide (to 270), leaving room for "查询" at 292. That
    // button ends at 322, the right edge of the other edits.
    return t;
}

const DialogTemplate& UrgentAccountListTemplate() {
    static const DialogTemplate t{
        IDD_URGENT_ACCOUNT_LIST,
        579,
        404,
        "",
        8,
        WithFrame(
            {
                {0, Ctl::Group, 15, 10, 327, 151, "转帐信息", Disabled},
                Label(30, 41, "收款账号："),
                {IDC_UA_ACCOUNT, Ctl::Edit, 104, 39, 220, 14, "", Disabled},
                Label(30, 67, "收款账户名称："),
                {IDC_UA_NAME, Ctl::Edit, 104, 65, 220, 14, "", Disabled},
                Label(30, 93, "收款银行名称："),
                {IDC_UA_BANK_NAME, Ctl::ComboDrop, 104, 91, 220, 120, "", Disabled | Sort},
                Label(30, 119, "收款银行行号："),
                {IDC_UA_BANK_NO, Ctl::Edit, 104, 117, 220, 14, "", Disabled},
            },
            {10, 151, {20, 49, 77, 106}, 384, 134, 16, 168, 498, 176, 385, 347})};
    // The bank name is a sortable combo box; Disabled and Sort are OR-ed.
    return t;
}

const DialogTemplate& OutsideCollectionAccountListTemplate() {
    static const DialogTemplate t{
        IDD_OUTSIDE_COLLECTION_ACCOUNT_LIST,
        537,
        391,
        "",
        8,
        WithFrame(
            {
                {0, Ctl::Group, 15, 9, 327, 148, "转帐信息", Disabled},
                Label(30, 37, "付款账号："),
                {IDC_OA_ACCOUNT, Ctl::Edit, 104, 35, 220, 14, "", Disabled},
                Label(30, 60, "付款账户名称："),
                {IDC_OA_NAME, Ctl::Edit, 104, 57, 220, 14, "", Disabled},
                Label(30, 82, "付款方行名："),
                {IDC_OA_BANK_NAME, Ctl::ComboDrop, 104, 79, 220, 120, "", Disabled | Sort},
                Label(30, 102, "付款方行号："),
                {IDC_OA_BANK_NO, Ctl::Edit, 104, 99, 220, 14, "", Disabled},
                Label(30, 125, "协议号："),
                {IDC_OA_AGREEMENT_NO, Ctl::Edit, 104, 122, 220, 14, "", Disabled},
            },
            {9, 148, {21, 49, 78, 105}, 384, 132, 16, 166, 498, 176, 385, 346})};
    // Five fields, with the agreement number last at y 122, inside the box ending at 157.
    return t;
}

const DialogTemplate& PayrollCreditAccountListTemplate() {
    static const DialogTemplate t{
        IDD_PAYROLL_CREDIT_ACCOUNT_LIST,
        541,
        387,
        "",
        8,
        WithFrame(
            {
                {0, Ctl::Group, 15, 10, 327, 148, "收款信息", Disabled},
                Label(30, 54, "账号："),
                {IDC_PA_ACCOUNT, Ctl::Edit, 104, 52, 218, 14, "", Disabled},
                Label(30, 86, "账户名称："),
                {IDC_PA_NAME, Ctl::Edit, 104, 84, 218, 14, "", Disabled},
            },
            {10, 148, {22, 51, 79, 107}, 384, 134, 16, 166, 498, 176, 391, 346})};
    // Only two fields, spread over the same 148-high box.
    return t;
}

// `place` is rebuilt on each call but read only on the first, when t is initialized. The list runs
// from y 187 to 340, the count sits at 343, and select at 355 is below it.
const DialogTemplate& QuickAccountListTemplate() {
    // "选择/返回" under the row count, where its caption has room.
    FramePlace place{10, 163, {25, 64, 103, 141}, 451, 355, 16, 187, 498, 153, 386, 343};
    // Set apart from the brace list, which fills the first eleven fields.
    place.payeeBook = true;
    static const DialogTemplate t{
        IDD_QUICK_ACCOUNT_LIST,
        536,
        379,
        "",
        8,
        WithFrame(
            {
                {0, Ctl::Group, 15, 10, 333, 163, "名册信息", Disabled},
                Label(24, 23, "组别："),
                {IDC_QA_GROUP, Ctl::Edit, 99, 20, 235, 14, "", Disabled},
                Label(24, 42, "* 收款账号："),
                {IDC_QA_ACCOUNT, Ctl::Edit, 99, 39, 235, 14, "", Disabled},
                Label(24, 61, "* 收款方户名："),
                {IDC_QA_NAME, Ctl::Edit, 99, 58, 235, 14, "", Disabled},
                Label(24, 80, "* 是否澄湾账户："),
                {IDC_QA_OWN_BANK_YES, Ctl::Radio, 101, 78, 26, 10, " 是", GroupStart | Disabled},
                {IDC_QA_OWN_BANK_NO, Ctl::Radio, 148, 78, 26, 10, " 否", Disabled},
                {0, Ctl::Static, 35, 96, 57, 8, "跨行收款汇路："},
                {IDC_QA_ROUTE_HVPS, Ctl::Radio, 101, 95, 40, 10, "大小额", GroupStart | Disabled},
                {IDC_QA_ROUTE_SUPER, Ctl::Radio, 148, 95, 48, 10, "超级网银", Disabled},
                Label(24, 113, "* 开户银行："),
                {IDC_QA_BANK_NAME, Ctl::Edit, 99, 109, 192, 14, "", Disabled},
                {IDC_RG_QUERY, Ctl::Button, 295, 108, 40, 17, "查询", Disabled},
                Label(24, 132, "开户行行号："),
                {IDC_QA_BANK_NO, Ctl::Edit, 99, 128, 235, 14, "", Disabled},
                Label(24, 151, "开户行支行名称："),
                {IDC_QA_BRANCH_NAME, Ctl::Edit, 99, 148, 235, 14, "", Disabled},
            },
            place)};
    // Two radio pairs, each opened by GroupStart. The 333-wide box ends at x 348, still left of
    // the frame at 370.
    return t;
}

} // namespace vlt::res
