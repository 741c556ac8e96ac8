#include "framework/WaitCursor.h"

#include <QApplication>
#include <QThread>

namespace vlt {

WaitCursor::WaitCursor() {
    // Only a widget program has a cursor, and only its user-interface thread may change it.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    shown_ = true;
}

WaitCursor::~WaitCursor() {
    if (shown_)
        QApplication::restoreOverrideCursor();
}

} // namespace vlt
