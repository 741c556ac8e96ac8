#pragma once
#include "res/BatchPageControls.h"

namespace vlt::res {

constexpr int IDD_QUICK_PROXY_PAGE = 356;
// The input fields and buttons of the large/small-value agency payment page.
constexpr int IDC_QX_ACCOUNT = bp::IDC_FIELD_BASE;
constexpr int IDC_QX_NAME = bp::IDC_FIELD_BASE + 1;
constexpr int IDC_QX_BANK_NO = bp::IDC_FIELD_BASE + 2;
constexpr int IDC_QX_BANK_NAME = bp::IDC_FIELD_BASE + 3;
constexpr int IDC_QX_INFO_CODE = bp::IDC_FIELD_BASE + 4;
constexpr int IDC_QX_QUERY_BANK = bp::IDC_FIELD_BASE + 5;
constexpr int IDC_QX_SEARCH_ACCOUNT = bp::IDC_FIELD_BASE + 6;
constexpr int IDC_QX_SEARCH_NAME = bp::IDC_FIELD_BASE + 7;

const DialogTemplate& QuickProxyPageTemplate();

} // namespace vlt::res
