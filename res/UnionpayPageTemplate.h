#pragma once
#include "res/BatchPageControls.h"

namespace vlt::res {

constexpr int IDD_UNIONPAY_PAGE = 357;
// The input fields of the card-network agency payment page.
constexpr int IDC_UN_ACCOUNT = bp::IDC_FIELD_BASE;
constexpr int IDC_UN_NAME = bp::IDC_FIELD_BASE + 1;
constexpr int IDC_UN_ID_DIGITS = bp::IDC_FIELD_BASE + 2; // the identity card number's last six
// The legend of the purpose codes: its heading, then one line per code.
constexpr int IDC_UN_LEGEND = bp::IDC_FIELD_BASE + 10;

const DialogTemplate& UnionpayPageTemplate();

} // namespace vlt::res
