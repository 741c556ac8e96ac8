#pragma once
#include "res/BatchPageControls.h"

namespace vlt::res {

// The same-city clearing transfer page, a tab page of the cross-bank transfer container.
constexpr int IDD_NORMAL_PAGE = 332;
constexpr int IDC_NP_ACCOUNT = bp::IDC_FIELD_BASE;
constexpr int IDC_NP_NAME = bp::IDC_FIELD_BASE + 1;
constexpr int IDC_NP_HOUSE_NO = bp::IDC_FIELD_BASE + 2;
constexpr int IDC_NP_HOUSE_NAME = bp::IDC_FIELD_BASE + 3;
constexpr int IDC_NP_BANK_NO = bp::IDC_FIELD_BASE + 4;
constexpr int IDC_NP_BANK_NAME = bp::IDC_FIELD_BASE + 5;
constexpr int IDC_NP_QUERY_BANK = bp::IDC_FIELD_BASE + 6; // "查找", the same-city lookup

const DialogTemplate& NormalPageTemplate();

} // namespace vlt::res
