// CGroupBox: the group frame drawn as the dialogs draw it.
#include "framework/Controls.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <qdrawutil.h>

namespace vlt {

namespace {
// The gap each side of a group box's caption where its frame line is broken.
constexpr int kCaptionGap = 2;
} // namespace

CGroupBox::CGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    setFocusPolicy(Qt::NoFocus);
}

int CGroupBox::FrameLineY() const {
    return title().isEmpty() ? 0 : fontMetrics().height() / 2;
}

QRect CGroupBox::CaptionRect() const {
    if (title().isEmpty())
        return {};
    const QFontMetrics fm = fontMetrics();
    // The caption starts an average character in from the left edge and never reaches past
    // the frame's right side.
    const int left = fm.averageCharWidth();
    const int textWidth = fm.size(Qt::TextShowMnemonic, title()).width() + 2 * kCaptionGap;
    const int width = std::max(0, std::min(textWidth, this->width() - 2 * left));
    return QRect(left, 0, width, std::min(fm.height(), height()));
}

void CGroupBox::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(this);
    const QRect caption = CaptionRect();
    QRect frame = rect();
    frame.setTop(FrameLineY());
    if (!caption.isEmpty())
        painter.setClipRegion(QRegion(rect()).subtracted(QRegion(caption)));
    qDrawShadeRect(&painter, frame, palette(), true, 1, 0);
    if (caption.isEmpty())
        return;
    painter.setClipping(false);
    const QRect textRect = caption.adjusted(kCaptionGap, 0, -kCaptionGap, 0);
    const QString text =
        fontMetrics().elidedText(title(), Qt::ElideRight, textRect.width(), Qt::TextShowMnemonic);
    style()->drawItemText(&painter, textRect,
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), text, QPalette::WindowText);
}

} // namespace vlt
