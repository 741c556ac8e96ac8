#pragma once
// The program's pictures: the navigation buttons and the welcome page's background, drawn here.

#include <QPixmap>

namespace vlt::res {

// The 64 by 64 picture of a navigation button (by button id): up/focused, or pressed/disabled.
QPixmap NavigationPicture(int buttonId, bool pressed);
// The welcome page's background, 800 by 622.
QPixmap WelcomeBackground();
// The program's icon, `size` pixels square: the about box shows it, and the windows carry it.
QPixmap ApplicationIcon(int size);

} // namespace vlt::res
