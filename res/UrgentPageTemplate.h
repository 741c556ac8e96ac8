#pragma once
#include "res/BatchPageControls.h"

namespace vlt::res {

constexpr int IDD_URGENT_PAGE = 330;
// The input fields and buttons of the real-time transfer page.
constexpr int IDC_UG_ACCOUNT = bp::IDC_FIELD_BASE;
constexpr int IDC_UG_NAME = bp::IDC_FIELD_BASE + 1;
constexpr int IDC_UG_BANK_NAME = bp::IDC_FIELD_BASE + 2;
constexpr int IDC_UG_BANK_NO = bp::IDC_FIELD_BASE + 3;
constexpr int IDC_UG_QUERY_BANK = bp::IDC_FIELD_BASE + 4; // "查询", the real-time routing lookup

const DialogTemplate& UrgentPageTemplate();

} // namespace vlt::res
