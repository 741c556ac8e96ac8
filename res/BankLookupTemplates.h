#pragma once
// The bank lookup dialogs: routing numbers, same-city clearing banks, large/small-value branches.

#include "framework/DialogTemplate.h"

#include <QImage>

namespace vlt::res {

// "收款行全称、行号查询"
constexpr int IDD_LHH_BOOK_SEARCH = 360;
constexpr int IDB_LHH_BACKGROUND = 361;
constexpr int IDC_LHH_CATEGORY = 1101;
constexpr int IDC_LHH_PROVINCE = 1102;
constexpr int IDC_LHH_CITY = 1103;
constexpr int IDC_LHH_KEYWORDS = 1104;
constexpr int IDC_LHH_NUMBER = 1105;
constexpr int IDC_LHH_QUERY = 1106;
constexpr int IDC_LHH_RESET = 1107;
constexpr int IDC_LHH_EXIT = 1108;
constexpr int IDC_LHH_RESULTS = 1109;

const DialogTemplate& LhhBookSearchTemplate();
// The tile the routing-number lookup paints its background with.
QImage LhhBookSearchBackground();

} // namespace vlt::res
