/*
 * Welcome page that paints its background picture and ignores Enter, plus a placeholder page that
 * only shows its caption.
 */
#include "shell/WelcomeDlg.h"

#include "res/Pictures.h"
#include "res/ShellTemplates.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace vlt {

CWelcomeDlg::CWelcomeDlg(QWidget* parent) : CBaseDialog(res::WelcomeTemplate(), parent) {}

bool CWelcomeDlg::PreTranslateKey(QKeyEvent* event, QWidget* target) {
    (void)target;
    // Enter is swallowed here.
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

void CWelcomeDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepted and not passed on, so the base handler never acts on Enter.
        event->accept();
        return;
    }
    CBaseDialog::keyPressEvent(event);
}

void CWelcomeDlg::paintEvent(QPaintEvent* event) {
    (void)event;
    // Static: loaded at the first paint and shared by every welcome page afterwards.
    static const QPixmap background = res::WelcomeBackground();
    QPainter p(this);
    // Laid from the client origin and repeated where the page is larger.
    p.drawTiledPixmap(rect(), background);
}

CPlaceholderPage::CPlaceholderPage(int pageCode, const QString& caption, QWidget* parent)
    : CBaseDialog(res::PlaceholderPageTemplate(), parent), code_(pageCode), caption_(caption) {}

bool CPlaceholderPage::OnInitDialog() {
    CBaseDialog::OnInitDialog();
    // Item 3000 of the placeholder template receives the caption; the page code is only kept for
    // PageCode.
    SetDlgItemText(3000, caption_);
    return true;
}

} // namespace vlt
