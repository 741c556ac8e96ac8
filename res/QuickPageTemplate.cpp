/*
 * Builds the cross-bank transfer tab pages from shared parts. TransferAmountColumn gives the right
 * half of the payee block. TransferTabPageTemplate puts a group box, the caller's left controls
 * and that column into one block, then adds the shared controls below through BatchPageControls.
 * PayeeBankTabPageTemplate supplies the account, name, bank and routing-number column, and
 * QuickPageTemplate keeps one such page in a function-local static.
 */
#include "res/QuickPageTemplate.h"

namespace vlt::res {

using namespace bp;

// Labels span x 262 to 318 with fields from 320. The words and the remark end at 512 (320 + 192),
// inside the group box's right edge at 517.
std::vector<ControlTemplate> TransferAmountColumn() {
    return {
        {0, Ctl::Static, 262, 16, 56, 8, "* 转账金额：", AlignRight},
        {IDC_AMOUNT, Ctl::Edit, 320, 14, 120, 12, ""},
        {0, Ctl::Static, 262, 32, 56, 8, "大写金额：", AlignRight},
        {IDC_AMOUNT_WORDS, Ctl::Static, 320, 32, 192, 8, ""},
        {0, Ctl::Static, 262, 48, 56, 8, "* 付款用途：", AlignRight},
        {IDC_PURPOSE, Ctl::ComboDrop, 320, 46, 120, 100, ""},
        {0, Ctl::Static, 262, 64, 56, 8, "附言：", AlignRight},
        {IDC_REMARK, Ctl::Edit, 320, 62, 192, 12, ""},
    };
}

// Order in the block is the group box, then `left`, then the amount column. The box's height is
// blockBottom - 4: for 82 it runs from y 2 to 80.
DialogTemplate TransferTabPageTemplate(int id, std::vector<ControlTemplate> left, int blockBottom) {
    // A tab of the cross-bank transfer page: it fits the tab's client area.
    std::vector<ControlTemplate> block = {{0, Ctl::Group, 5, 2, 512, blockBottom - 4, "收款信息"}};
    block.insert(block.end(), left.begin(), left.end());
    for (const ControlTemplate& c : TransferAmountColumn())
        block.push_back(c);
    // The page is 522 by 356 and the layout gets 512 by 352.
    return DialogTemplate{
        id,  522,
        356, "",
        8,   BatchPageControls(std::move(block), blockBottom, BatchPageLayout{"帐号", 512, 352})};
}

DialogTemplate PayeeBankTabPageTemplate(int id) {
    // The lookup button is IDC_FIELD_BASE + 4 although on screen it sits between +2 and +3. The
    // ids match IDC_QP_* in value. The last row ends at y 74 (62 + 12), and the left column ends
    // at x 256.
    return TransferTabPageTemplate(id,
                                   {
                                       {0, Ctl::Static, 8, 16, 62, 8, "* 收款账号：", AlignRight},
                                       {IDC_FIELD_BASE, Ctl::Edit, 72, 14, 130, 12, ""},
                                       {IDC_PICK_PAYEE, Ctl::Button, 206, 13, 50, 14, "选择收款人"},
                                       {0, Ctl::Static, 8, 32, 62, 8, "* 收款户名：", AlignRight},
                                       {IDC_FIELD_BASE + 1, Ctl::Edit, 72, 30, 184, 12, ""},
                                       {0, Ctl::Static, 8, 48, 62, 8, "* 收款行名称：", AlignRight},
                                       {IDC_FIELD_BASE + 2, Ctl::Edit, 72, 46, 148, 12, ""},
                                       {IDC_FIELD_BASE + 4, Ctl::Button, 224, 45, 32, 14, "查询"},
                                       {0, Ctl::Static, 8, 64, 62, 8, "* 收款行号：", AlignRight},
                                       {IDC_FIELD_BASE + 3, Ctl::Edit, 72, 62, 184, 12, ""},
                                   },
                                   82);
}

const DialogTemplate& QuickPageTemplate() {
    // Built on the first call; later calls return the same object.
    static const DialogTemplate t = PayeeBankTabPageTemplate(IDD_QUICK_PAGE);
    return t;
}

} // namespace vlt::res
