/*
 * Builds the shared lower part of every batch page below the page's own input block: a row of ten
 * buttons, a search group, a totals line with optional buttons, and two stacked lists. Positions
 * step down from `top`: the buttons at top+2, the search group at s = top+20, the totals at t =
 * s+34, and the lists from t+16 to layout.bottom. The flag overload only fills a BatchPageLayout
 * and forwards to the other. WithAgencyAmountBlock appends a right-hand amount frame to a payee
 * block before it is passed in.
 */
#include "res/BatchPageControls.h"

namespace vlt {

using namespace bp;

// Keeps the default width and bottom of BatchPageLayout, overriding only the account radio caption
// and the three optional buttons.
std::vector<ControlTemplate> BatchPageControls(std::vector<ControlTemplate> inputBlock, int top,
                                               bool withExit, const char* registerButton,
                                               bool withAddToRegister) {
    BatchPageLayout layout;
    layout.accountRadio = "账号";
    layout.exit = withExit;
    layout.registerButton = registerButton;
    layout.addToRegister = withAddToRegister;
    return BatchPageControls(std::move(inputBlock), top, layout);
}

std::vector<ControlTemplate> BatchPageControls(std::vector<ControlTemplate> controls, int top,
                                               const BatchPageLayout& layout) {
    const int width = layout.width;
    const char* captions[] = {"新增", "确定",     "修改",     "取消",      "删除",
                              "打印", "导入文本", "导出文本", "导入Excel", "导出Excel"};
    // Each button is 48 wide on a 52 pitch, so the row runs from x 5 to 5 + 9*52 + 48 = 521.
    for (int i = 0; i < 10; ++i)
        controls.push_back(
            {bp::kTenButtons[i], Ctl::Button, 5 + i * 52, top + 2, 48, 14, captions[i]});
    const int s = top + 20;
    controls.push_back({0, Ctl::Group, 5, s, width, 30, "查询"});
    controls.push_back(
        {IDC_FIELD_ACCOUNT, Ctl::Radio, 12, s + 13, 33, 10, layout.accountRadio, GroupStart});
    controls.push_back({IDC_FIELD_NAME, Ctl::Radio, 47, s + 13, 33, 10, "名称"});
    controls.push_back({IDC_FIELD_AMOUNT, Ctl::Radio, 82, s + 13, 33, 10, "金额"});
    controls.push_back({IDC_EXACT_SEARCH, Ctl::Radio, 119, s + 13, 49, 10, "精确搜索", GroupStart});
    controls.push_back({IDC_FUZZY_SEARCH, Ctl::Radio, 170, s + 13, 49, 10, "模糊搜索"});
    controls.push_back({IDC_SEARCH_TEXT, Ctl::Edit, 222, s + 12, 140, 12, ""});
    // The hidden from/至/to trio fills exactly the span of the single search edit, 222 to 362
    // (222+140 = 300+62), so either can be shown in the same place.
    controls.push_back({IDC_SEARCH_FROM, Ctl::Edit, 222, s + 12, 62, 12, "", Hidden});
    controls.push_back({IDC_SEARCH_TO_LABEL, Ctl::Static, 287, s + 14, 10, 8, "至", Hidden});
    controls.push_back({IDC_SEARCH_TO, Ctl::Edit, 300, s + 12, 62, 12, "", Hidden});
    controls.push_back({IDC_FIND, Ctl::Button, 370, s + 11, 40, 14, "查找"});
    controls.push_back({IDC_SHOW_ALL, Ctl::Button, 414, s + 11, 40, 14, "返回"});
    const int t = s + 34;
    controls.push_back({0, Ctl::Static, 5, t + 2, 30, 8, "总笔数："});
    controls.push_back({IDC_ROW_COUNT, Ctl::Static, 36, t + 2, 50, 8, "0"});
    controls.push_back({0, Ctl::Static, 92, t + 2, 30, 8, "总金额："});
    controls.push_back({IDC_TOTAL_AMOUNT, Ctl::Static, 123, t + 2, 100, 8, "0.00"});
    // The optional buttons are placed right to left from the block's right edge, each taking its
    // width plus a gap of 4. With width 520 and all three buttons, exit sits at 477, the register
    // button at 363 and 添加到名册 at 311.
    int x = 5 + width;
    if (layout.exit) {
        x -= 48;
        controls.push_back({IDC_EXIT, Ctl::Button, x, t, 48, 13, "退出"});
    }
    if (layout.registerButton) {
        // Wide enough for the longest caption, "打开跨行批量收款账户名册", in this font.
        x -= 114;
        controls.push_back({IDC_OPEN_REGISTER, Ctl::Button, x, t, 110, 13, layout.registerButton});
    }
    if (layout.addToRegister) {
        x -= 52;
        controls.push_back({IDC_ADD_TO_REGISTER, Ctl::Button, x, t, 48, 13, "添加到名册"});
    }
    const int listTop = t + 16;
    // The lists start 70 below top, so their height is positive only while top is less than bottom
    // - 70, which is 304 with the default bottom of 374.
    const int listHeight = layout.bottom - listTop;
    controls.push_back({IDC_MAIN_LIST, Ctl::List, 5, listTop, width, listHeight, ""});
    controls.push_back({IDC_SEARCH_LIST, Ctl::List, 5, listTop, width, listHeight, "", Hidden});
    return controls;
}

std::vector<ControlTemplate> WithAgencyAmountBlock(std::vector<ControlTemplate> controls,
                                                   int infoCode) {
    // The frame spans x 267 to 521, matching the right edge of the button row. The caller's
    // infoCode becomes the id of the last edit.
    const ControlTemplate block[] = {
        {0, Ctl::Group, 267, 2, 254, 108, ""},
        {0, Ctl::Static, 272, 16, 48, 8, "金额：", AlignRight},
        {IDC_AMOUNT, Ctl::Edit, 322, 14, 120, 12, ""},
        {0, Ctl::Static, 272, 32, 48, 8, "大写金额：", AlignRight},
        {IDC_AMOUNT_WORDS, Ctl::Static, 322, 32, 194, 8, ""},
        {0, Ctl::Static, 272, 48, 48, 8, "用途：", AlignRight},
        {IDC_PURPOSE, Ctl::ComboDrop, 322, 46, 120, 100, ""},
        {0, Ctl::Static, 272, 64, 48, 8, "附言：", AlignRight},
        {IDC_REMARK, Ctl::Edit, 322, 62, 194, 12, ""},
        {0, Ctl::Static, 272, 80, 48, 8, "信息代码：", AlignRight},
        {infoCode, Ctl::Edit, 322, 78, 120, 12, ""},
    };
    controls.insert(controls.end(), std::begin(block), std::end(block));
    return controls;
}

} // namespace vlt
