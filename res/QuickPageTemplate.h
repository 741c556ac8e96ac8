#pragma once
#include "res/BatchPageControls.h"

namespace vlt::res {

// The large/small-value transfer page, a tab page of the cross-bank transfer container.
constexpr int IDD_QUICK_PAGE = 331;
constexpr int IDC_QP_ACCOUNT = bp::IDC_FIELD_BASE;
constexpr int IDC_QP_NAME = bp::IDC_FIELD_BASE + 1;
constexpr int IDC_QP_BANK_NAME = bp::IDC_FIELD_BASE + 2;
constexpr int IDC_QP_BANK_NO = bp::IDC_FIELD_BASE + 3;
constexpr int IDC_QP_QUERY_BANK = bp::IDC_FIELD_BASE + 4; // "查询", the routing lookup

const DialogTemplate& QuickPageTemplate();

} // namespace vlt::res
