#include "res/OutsidePaymentTemplate.h"

namespace vlt::res {

const DialogTemplate& OutsidePaymentTemplate() {
    // Sized to the business view of the fixed main window, as the other pages are; the tab
    // pages' templates fit the strip's client area.
    static const DialogTemplate t{IDD_OUTSIDE_PAYMENT,
                                  534,
                                  378,
                                  "",
                                  8,
                                  {{IDC_OUTSIDE_PAYMENT_TABS, Ctl::Tab, 0, 0, 532, 376, ""}}};
    return t;
}

} // namespace vlt::res
