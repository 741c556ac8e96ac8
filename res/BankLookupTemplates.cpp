/*
 * Holds the three bank lookup dialog layouts and the tile that paints the routing-number lookup's
 * background. Each template function builds its layout once, in a function-local static, on the
 * first call. It returns a reference to that same object on every later call, so a caller may keep
 * the reference. Each control entry gives an id, a kind, a position and a size, and optionally a
 * caption and flags. Labels carry -1 as their id.
 */
#include "res/BankLookupTemplates.h"

#include <QColor>
#include <QPainter>

namespace vlt::res {

// The category, province and city combos share one row at x 63, 202 and 272, ending at 387, which
// is where the two edits below also end (63 + 324). The three buttons stand in a column at x 395,
// and the result list spans the full 462 width from y 98.
const DialogTemplate& LhhBookSearchTemplate() {
    static const DialogTemplate t{
        IDD_LHH_BOOK_SEARCH,
        462,
        230,
        "收款行全称、行号查询",
        9,
        {
            {IDC_LHH_CATEGORY, Ctl::ComboDrop, 63, 18, 134, 120},
            {IDC_LHH_PROVINCE, Ctl::ComboDrop, 202, 18, 65, 160},
            {IDC_LHH_CITY, Ctl::ComboDrop, 272, 18, 115, 160},
            {IDC_LHH_KEYWORDS, Ctl::Edit, 63, 37, 324, 13},
            {IDC_LHH_NUMBER, Ctl::Edit, 63, 56, 324, 13},
            {IDC_LHH_QUERY, Ctl::Button, 395, 17, 50, 14, "查询"},
            {IDC_LHH_RESET, Ctl::Button, 395, 37, 50, 14, "重置"},
            {IDC_LHH_EXIT, Ctl::Button, 395, 56, 50, 14, "退出"},
            {IDC_LHH_RESULTS, Ctl::List, 0, 98, 462, 114},
        },
    };
    return t;
}

// The result fields show what the lookups found; the clerk does not type into them.
const DialogTemplate& NormalQueryBankTemplate() {
    // Every label is right-aligned to end at x 88 (35+53, 15+73, 43+45, 27+61), just left of the
    // fields that start at 91.
    static const DialogTemplate t{
        IDD_NORMAL_QUERY_BANK,
        326,
        151,
        "同城票交银行信息",
        9,
        {
            {-1, Ctl::Static, 35, 27, 53, 8, "行别：", AlignRight},
            {IDC_NQ_CATEGORY, Ctl::ComboDrop, 91, 25, 210, 120, "", Sort},
            {-1, Ctl::Static, 15, 45, 73, 8, "银行名称：", AlignRight},
            {IDC_NQ_BANK, Ctl::ComboDrop, 91, 41, 210, 120, "", Sort},
            {-1, Ctl::Static, 43, 61, 45, 8, "银行行号：", AlignRight},
            {IDC_NQ_BANK_NO, Ctl::Edit, 91, 56, 210, 14, "", ReadOnly},
            {-1, Ctl::Static, 27, 78, 61, 8, "交换所号：", AlignRight},
            {IDC_NQ_HOUSE_NO, Ctl::Edit, 91, 74, 210, 14, "", ReadOnly},
            {-1, Ctl::Static, 35, 94, 53, 8, "交换所名称：", AlignRight},
            {IDC_NQ_HOUSE_NAME, Ctl::Edit, 91, 92, 210, 14, "", ReadOnly},
            {IDC_QUERY_OK, Ctl::DefButton, 104, 113, 50, 20, "确定"},
            {IDC_QUERY_CANCEL, Ctl::Button, 170, 113, 50, 20, "取消"},
        },
    };
    return t;
}

// The labels end at x 84 (29+55, 20+64, 21+63) and the fields start at 85.
const DialogTemplate& QuickQueryBankTemplate() {
    static const DialogTemplate t{
        IDD_QUICK_QUERY_BANK,
        374,
        151,
        "连行号查询",
        9,
        {
            {-1, Ctl::Static, 29, 27, 55, 8, "银行名称：", AlignRight},
            {IDC_QQ_BANK, Ctl::ComboDrop, 85, 25, 266, 120},
            {-1, Ctl::Static, 29, 43, 55, 8, "省：", AlignRight},
            {IDC_QQ_PROVINCE, Ctl::ComboDrop, 85, 41, 266, 120, "", Sort},
            {-1, Ctl::Static, 29, 59, 55, 8, "市：", AlignRight},
            {IDC_QQ_CITY, Ctl::ComboDrop, 85, 57, 266, 120, "", Sort},
            {-1, Ctl::Static, 20, 75, 64, 8, "营业网点名称：", AlignRight},
            {IDC_QQ_BRANCH, Ctl::ComboDrop, 85, 73, 266, 120, "", Sort},
            {-1, Ctl::Static, 21, 91, 63, 8, "营业网点行号：", AlignRight},
            {IDC_QQ_BRANCH_NO, Ctl::Edit, 85, 89, 265, 14, "", ReadOnly},
            {IDC_QUERY_OK, Ctl::DefButton, 130, 114, 50, 19, "确定"},
            {IDC_QUERY_CANCEL, Ctl::Button, 202, 114, 50, 19, "取消"},
        },
    };
    return t;
}

// Lines start at x -48 so that those entering from the left edge still cross the tile, which gives
// 12 lines from -48 to 40. The spacing of 8 divides 48, so a line leaving the bottom at i+48 meets
// one starting at the same x in the tile below, and one leaving the right edge meets one entering
// the next tile. Copies therefore join without seams.
QImage LhhBookSearchBackground() {
    // A pale blue tile with a faint diagonal weave.
    QImage tile(48, 48, QImage::Format_RGB32);
    tile.fill(QColor(0xEE, 0xF4, 0xFB));
    QPainter p(&tile);
    p.setPen(QColor(0xE2, 0xEB, 0xF6));
    for (int i = -48; i < 48; i += 8)
        p.drawLine(i, 0, i + 48, 48);
    return tile;
}

} // namespace vlt::res
