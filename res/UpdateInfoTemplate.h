#pragma once
// The bank-file update dialog "更新银行信息": a text line, a progress bar and "取消更新".

#include "framework/DialogTemplate.h"

namespace vlt::res {

constexpr int IDD_UPDATE_INFO = 140;
constexpr int IDC_UPDATE_TEXT = 1401;
constexpr int IDC_UPDATE_PROGRESS = 1402;
// "取消更新" is the dialog's Cancel command (IDCANCEL).

const vlt::DialogTemplate& UpdateInfoTemplate();

} // namespace vlt::res
