#pragma once
#include "res/BatchPageControls.h"

namespace vlt::res {

constexpr int IDD_OUTSIDE_COLLECTION = 326;
// The input fields and register search buttons of the cross-bank collection page.
constexpr int IDC_OC_ACCOUNT = bp::IDC_FIELD_BASE;
constexpr int IDC_OC_NAME = bp::IDC_FIELD_BASE + 1;
constexpr int IDC_OC_BANK_NO = bp::IDC_FIELD_BASE + 2;
constexpr int IDC_OC_BANK_NAME = bp::IDC_FIELD_BASE + 3;
constexpr int IDC_OC_AGREEMENT_NO = bp::IDC_FIELD_BASE + 4;
constexpr int IDC_OC_SEARCH_ACCOUNT = bp::IDC_FIELD_BASE + 5;
constexpr int IDC_OC_SEARCH_NAME = bp::IDC_FIELD_BASE + 6;

const DialogTemplate& OutsideCollectionTemplate();

} // namespace vlt::res
