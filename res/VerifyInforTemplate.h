#pragma once
#include "framework/DialogTemplate.h"

namespace vlt::res {

constexpr int IDD_VERIFY_INFOR = 362;
constexpr int IDC_VERIFY_NEW_CODE = 1402;     // edit: the new code (a password field)
constexpr int IDC_VERIFY_CURRENT_CODE = 1403; // static: whether a code is stored, masked

// The verification-code dialog "添加/修改加密校验信息".
const DialogTemplate& VerifyInforTemplate();

} // namespace vlt::res
