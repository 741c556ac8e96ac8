#include "res/OutsideProxyPaymentTemplate.h"

namespace vlt::res {

const DialogTemplate& OutsideProxyPaymentTemplate() {
    // Sized to the business view of the fixed main window; the tab pages' templates fit the
    // strip's client area.
    static const DialogTemplate t{IDD_OUTSIDE_PROXY_PAYMENT,
                                  534,
                                  378,
                                  "",
                                  8,
                                  {{IDC_OUTSIDE_PROXY_PAYMENT_TABS, Ctl::Tab, 0, 0, 532, 376, ""}}};
    return t;
}

} // namespace vlt::res
