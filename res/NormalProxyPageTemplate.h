/*
 * Declares the same-city agency payment page's dialog id and the accessor of its template. It also
 * declares the ids of its ten fields and buttons, counted up from bp::IDC_FIELD_BASE, which are
 * the same numbers other pages give their own fields.
 */
#pragma once
#include "res/BatchPageControls.h"

namespace vlt::res {

constexpr int IDD_NORMAL_PROXY_PAGE = 355;
// The input fields and buttons of the same-city agency payment page.
constexpr int IDC_NX_ACCOUNT = bp::IDC_FIELD_BASE;
constexpr int IDC_NX_NAME = bp::IDC_FIELD_BASE + 1;
constexpr int IDC_NX_HOUSE_NO = bp::IDC_FIELD_BASE + 2;
constexpr int IDC_NX_HOUSE_NAME = bp::IDC_FIELD_BASE + 3;
constexpr int IDC_NX_BANK_NO = bp::IDC_FIELD_BASE + 4;
constexpr int IDC_NX_BANK_NAME = bp::IDC_FIELD_BASE + 5;
// This id is not in the payee block. The page template passes it to WithAgencyAmountBlock instead.
constexpr int IDC_NX_INFO_CODE = bp::IDC_FIELD_BASE + 6;
constexpr int IDC_NX_QUERY_BANK = bp::IDC_FIELD_BASE + 7;
constexpr int IDC_NX_SEARCH_ACCOUNT = bp::IDC_FIELD_BASE + 8;
constexpr int IDC_NX_SEARCH_NAME = bp::IDC_FIELD_BASE + 9;

const DialogTemplate& NormalProxyPageTemplate();

} // namespace vlt::res
