#pragma once
#include "res/BatchPageControls.h"

namespace vlt::res {

constexpr int IDD_URGENT_PROXY_PAGE = 354;
// The input fields and buttons of the real-time agency payment page.
constexpr int IDC_UX_ACCOUNT = bp::IDC_FIELD_BASE;
constexpr int IDC_UX_NAME = bp::IDC_FIELD_BASE + 1;
constexpr int IDC_UX_BANK_NO = bp::IDC_FIELD_BASE + 2;
constexpr int IDC_UX_BANK_NAME = bp::IDC_FIELD_BASE + 3;
constexpr int IDC_UX_INFO_CODE = bp::IDC_FIELD_BASE + 4;
constexpr int IDC_UX_SEARCH_ACCOUNT = bp::IDC_FIELD_BASE + 5;
constexpr int IDC_UX_SEARCH_NAME = bp::IDC_FIELD_BASE + 6;

const DialogTemplate& UrgentProxyPageTemplate();

} // namespace vlt::res
