#pragma once
#include "res/BatchPageControls.h"

namespace vlt::res {

constexpr int IDD_PAYROLL_CREDIT = 327;
// The input fields of the payroll credit page.
constexpr int IDC_PR_CONTRACT_NO = bp::IDC_FIELD_BASE;
constexpr int IDC_PR_ID_TYPE = bp::IDC_FIELD_BASE + 1;
constexpr int IDC_PR_ID_NO = bp::IDC_FIELD_BASE + 2;
constexpr int IDC_PR_ACCOUNT = bp::IDC_FIELD_BASE + 3;
constexpr int IDC_PR_NAME = bp::IDC_FIELD_BASE + 4;
constexpr int IDC_PR_SUMMARY = bp::IDC_FIELD_BASE + 5;
// "加密导出".
constexpr int IDC_PR_ENCRYPTED_EXPORT = 1401;

const DialogTemplate& PayrollCreditTemplate();

} // namespace vlt::res
