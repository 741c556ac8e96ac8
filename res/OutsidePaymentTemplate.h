#pragma once
#include "framework/DialogTemplate.h"

namespace vlt::res {

// The cross-bank transfer container: one tab strip, its four pages in the strip's client area.
constexpr int IDD_OUTSIDE_PAYMENT = 324;
constexpr int IDC_OUTSIDE_PAYMENT_TABS = 1036;

const DialogTemplate& OutsidePaymentTemplate();

} // namespace vlt::res
