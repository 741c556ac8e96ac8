/*
 * Holds the windows that page-switch and page-restored notices are posted to, and posts those
 * notices with the page code as the last message parameter.
 */
#include "shell/AppWindows.h"

namespace vlt {

QObject* AppWindows::navigationView = nullptr;
QObject* AppWindows::businessView = nullptr;
QObject* AppWindows::registerContainer = nullptr;

void PostSwitchPage(int pageCode) {
    PostMessage(AppWindows::businessView, WM_SWITCH_PAGE, 0, pageCode);
}

void PostPageRestored(int pageCode) {
    PostMessage(AppWindows::navigationView, WM_PAGE_RESTORED, 0, pageCode);
}

} // namespace vlt
