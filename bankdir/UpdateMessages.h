#pragma once
// The messages the bank-file update worker posts to its dialog.

#include "framework/Messages.h"

namespace vlt {

// lParam: the update's result.
constexpr unsigned WM_UPDATE_DONE = WM_USER + 103;
// lParam: the percentage downloaded. wParam kDownloadComplete: the whole archive has arrived and
// the update can no longer be cancelled.
constexpr unsigned WM_UPDATE_PROGRESS = WM_USER + 104;
constexpr WPARAM kDownloadComplete = 1;

} // namespace vlt
