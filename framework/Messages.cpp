/*
 * Delivers messages to windows that mix in MessageTarget. PostMessage queues the call to run later
 * on the target's thread, and drops it if the target is destroyed first. SendMessage calls
 * OnMessage at once and answers 0 for any non-target.
 */
#include "framework/Messages.h"

#include <QMetaObject>
#include <QPointer>

namespace vlt {

void PostMessage(QObject* target, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (!target)
        return;
    QPointer<QObject> guard(target);
    QMetaObject::invokeMethod(
        target,
        [guard, message, wParam, lParam]() {
            if (auto* t = dynamic_cast<MessageTarget*>(guard.data()))
                t->OnMessage(message, wParam, lParam);
        },
        Qt::QueuedConnection);
}

LRESULT SendMessage(QObject* target, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (auto* t = dynamic_cast<MessageTarget*>(target))
        return t->OnMessage(message, wParam, lParam);
    return 0;
}

} // namespace vlt
