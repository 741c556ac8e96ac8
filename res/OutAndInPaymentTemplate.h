#pragma once
#include "res/BatchPageControls.h"

namespace vlt::res {

constexpr int IDD_OUT_AND_IN_PAYMENT = 358;
// The input fields and buttons of the in-bank plus cross-bank transfer page.
constexpr int IDC_OI_ACCOUNT = bp::IDC_FIELD_BASE;
constexpr int IDC_OI_NAME = bp::IDC_FIELD_BASE + 1;
constexpr int IDC_OI_BANK_NO = bp::IDC_FIELD_BASE + 2;
constexpr int IDC_OI_BANK_NAME = bp::IDC_FIELD_BASE + 3;
constexpr int IDC_OI_OWN_BANK = bp::IDC_FIELD_BASE + 4;   // " 本行"
constexpr int IDC_OI_OTHER_BANK = bp::IDC_FIELD_BASE + 5; // " 他行"
constexpr int IDC_OI_QUERY_BANK = bp::IDC_FIELD_BASE + 6; // "查询", the routing lookup

const DialogTemplate& OutAndInPaymentTemplate();

} // namespace vlt::res
