#include "res/BankLookupTemplates.h"

#include <QColor>
#include <QPainter>

namespace vlt::res {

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
