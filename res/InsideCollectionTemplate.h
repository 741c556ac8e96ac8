#pragma once
#include "res/BatchPageControls.h"

namespace vlt::res {

constexpr int IDD_INSIDE_COLLECTION = 325;
// The input fields of the in-bank collection page.
constexpr int IDC_IC_ACCOUNT = bp::IDC_FIELD_BASE;
constexpr int IDC_IC_NAME = bp::IDC_FIELD_BASE + 1;

const DialogTemplate& InsideCollectionTemplate();

} // namespace vlt::res
