#pragma once
#include "framework/DialogTemplate.h"

namespace vlt::res {

// The cross-bank agency payment container: one tab strip, its three pages in the strip's client
// area.
constexpr int IDD_OUTSIDE_PROXY_PAYMENT = 353;
constexpr int IDC_OUTSIDE_PROXY_PAYMENT_TABS = 1036;

const DialogTemplate& OutsideProxyPaymentTemplate();

} // namespace vlt::res
