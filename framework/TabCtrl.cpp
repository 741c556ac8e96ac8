// CTabCtrl: a tab strip.
#include "framework/Controls.h"

namespace vlt {

CTabCtrl::CTabCtrl(QWidget* parent) : QTabBar(parent) {
    setExpanding(false);
}

} // namespace vlt
