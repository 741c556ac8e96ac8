/*
 * Draws the program's pictures at run time with QPainter: navigation button faces, the welcome
 * background and the icon. NavigationPicture takes a button's colour, glyph and caption from the
 * kLooks table by id and paints a rounded gradient frame with the two texts. The other two
 * functions paint fixed content, the icon scaled to the requested size.
 */
#include "res/Pictures.h"

#include "res/ShellTemplates.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace vlt::res {

namespace {

// One row of kLooks, matched to a navigation button by id.
struct NavLook {
    int id;
    QColor colour;
    const char* glyph;   // the large sign in the middle
    const char* caption; // the business's short name under it
};

// Two pairs share a glyph, "收" and "代", so only colour and caption tell them apart.
const NavLook kLooks[] = {
    {IDC_NAV_INSIDE_PAYMENT, QColor(3, 102, 73), "转", "行内转账"},
    {IDC_NAV_OUTSIDE_PAYMENT, QColor(20, 86, 150), "跨", "跨行转账"},
    {IDC_NAV_OUT_AND_IN_PAYMENT, QColor(90, 70, 150), "合", "行内+跨行"},
    {IDC_NAV_INSIDE_COLLECTION, QColor(176, 96, 16), "收", "行内收款"},
    {IDC_NAV_OUTSIDE_COLLECTION, QColor(150, 60, 40), "收", "跨行收款"},
    {IDC_NAV_PAYROLL_CREDIT, QColor(160, 40, 70), "薪", "代发工资"},
    {IDC_NAV_ACCOUNT_LIST, QColor(60, 110, 120), "册", "账户名册"},
    {IDC_NAV_INSIDE_PROXY_PAYMENT, QColor(70, 120, 40), "代", "行内代理"},
    {IDC_NAV_OUTSIDE_PROXY_PAYMENT, QColor(40, 90, 110), "代", "跨行代理"},
};

} // namespace

QPixmap NavigationPicture(int buttonId, bool pressed) {
    // An id not in the table keeps this grey fallback with "?" and no caption.
    NavLook look{buttonId, QColor(100, 100, 100), "?", ""};
    // The loop does not stop at a match, so a repeated id would take its last entry.
    for (const NavLook& l : kLooks) {
        if (l.id == buttonId)
            look = l;
    }
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // darker(150) divides the brightness by 1.5. When pressed, both gradient stops are that base,
    // so the fill is flat. Up, the top is 1.35 times lighter and fades to the base.
    QColor base = pressed ? look.colour.darker(150) : look.colour;
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, pressed ? base : base.lighter(135));
    g.setColorAt(1, base);
    // Pressing moves only the top-left corner 2 pixels inward. Both frames end at 62.
    QRectF frame = pressed ? QRectF(3, 3, 59, 59) : QRectF(1, 1, 61, 61);
    p.setPen(QPen(pressed ? QColor(40, 40, 40) : base.darker(130), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(frame, 9, 9);
    QFont f = p.font();
    f.setPixelSize(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(pressed ? QColor(230, 230, 230) : Qt::white);
    // The glyph gets a 36-pixel band 2 below the frame top and the caption an 18-pixel band 38
    // below it. Up, that is y 3 to 39 and 39 to 57. The caption is drawn with the pen set at 398.
    p.drawText(QRectF(frame.left(), frame.top() + 2, frame.width(), 36), Qt::AlignCenter,
               QString::fromUtf8(look.glyph));
    f.setPixelSize(10);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRectF(frame.left(), frame.top() + 38, frame.width(), 18), Qt::AlignCenter,
               QString::fromUtf8(look.caption));
    return pm;
}

QPixmap WelcomeBackground() {
    // There is no transparent fill here, since the gradient at 416 covers the whole rectangle.
    QPixmap pm(800, 622);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 800, 622);
    g.setColorAt(0, QColor(236, 246, 241));
    g.setColorAt(1, QColor(190, 222, 206));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(3, 102, 73, 40));
    // Translucent green circles: the first reaches past the top and right edges, the second past
    // the bottom, and both are clipped.
    p.drawEllipse(QPointF(660, 120), 220, 220);
    p.setBrush(QColor(3, 102, 73, 25));
    p.drawEllipse(QPointF(120, 560), 260, 180);
    QFont f = p.font();
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(3, 102, 73));
    p.drawText(QRectF(0, 200, 800, 50), Qt::AlignCenter,
               QStringLiteral("澄湾银行批量转账和代发工具"));
    f.setPixelSize(16);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(40, 80, 60));
    p.drawText(QRectF(0, 260, 800, 30), Qt::AlignCenter, QStringLiteral("请在左侧选择业务"));
    return pm;
}

QPixmap ApplicationIcon(int size) {
    // Sizes under 16 are raised to 16, so ApplicationIcon(8) gives a 16 by 16 picture.
    size = std::max(size, 16);
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor bank(3, 102, 73);
    const qreal s = size;
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0, bank.lighter(140));
    g.setColorAt(1, bank);
    // Pen width is s/32 but at least 1. For 64 it is 2; for 16 it would be 0.5, so it becomes 1.
    p.setPen(QPen(bank.darker(130), std::max(1.0, s / 32)));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s / 6, s / 6);
    QFont f = p.font();
    // Truncated to an int: 64 gives 39, 16 gives 9.
    f.setPixelSize(static_cast<int>(s * 0.62));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("澄"));
    return pm;
}

} // namespace vlt::res
