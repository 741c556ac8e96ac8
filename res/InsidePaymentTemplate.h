#pragma once
#include "res/BatchPageControls.h"

namespace vlt::res {

constexpr int IDD_INSIDE_PAYMENT = 323;
// The input fields of the in-bank transfer page.
constexpr int IDC_IP_ACCOUNT = bp::IDC_FIELD_BASE;
constexpr int IDC_IP_VIRTUAL_ACCOUNT = bp::IDC_FIELD_BASE + 1;
constexpr int IDC_IP_NAME = bp::IDC_FIELD_BASE + 2;
constexpr int IDC_IP_VIRTUAL_NAME = bp::IDC_FIELD_BASE + 3;

const DialogTemplate& InsidePaymentTemplate();

} // namespace vlt::res
