#pragma once
// The windows any part of the program posts to: the two views of the main window and the
// register container. The main window sets them when it creates its views; tests set their own.

#include "shell/PageCodes.h"

#include <QObject>

namespace vlt {

struct AppWindows {
    static QObject* navigationView;
    static QObject* businessView;
    static QObject* registerContainer;
};

// WM_SWITCH_PAGE to the business view.
void PostSwitchPage(int pageCode);
// WM_PAGE_RESTORED to the navigation view.
void PostPageRestored(int pageCode);

} // namespace vlt
