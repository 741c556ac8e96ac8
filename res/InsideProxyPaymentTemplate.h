#pragma once
#include "res/BatchPageControls.h"

namespace vlt::res {

constexpr int IDD_INSIDE_PROXY_PAYMENT = 352;
// The input fields and register search buttons of the in-bank agency payment page.
constexpr int IDC_PP_ACCOUNT = bp::IDC_FIELD_BASE;
constexpr int IDC_PP_VIRTUAL_ACCOUNT = bp::IDC_FIELD_BASE + 1;
constexpr int IDC_PP_NAME = bp::IDC_FIELD_BASE + 2;
constexpr int IDC_PP_VIRTUAL_NAME = bp::IDC_FIELD_BASE + 3;
constexpr int IDC_PP_INFO_CODE = bp::IDC_FIELD_BASE + 4;
constexpr int IDC_PP_SEARCH_ACCOUNT = bp::IDC_FIELD_BASE + 5;
constexpr int IDC_PP_SEARCH_NAME = bp::IDC_FIELD_BASE + 6;

const DialogTemplate& InsideProxyPaymentTemplate();

} // namespace vlt::res
