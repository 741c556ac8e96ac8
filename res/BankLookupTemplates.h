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

// "同城票交银行信息"
constexpr int IDD_NORMAL_QUERY_BANK = 362;
constexpr int IDC_NQ_CATEGORY = 1121;
constexpr int IDC_NQ_BANK = 1122;
constexpr int IDC_NQ_BANK_NO = 1123;
constexpr int IDC_NQ_HOUSE_NO = 1124;
constexpr int IDC_NQ_HOUSE_NAME = 1125;

// "连行号查询"
constexpr int IDD_QUICK_QUERY_BANK = 363;
constexpr int IDC_QQ_BANK = 1131;
constexpr int IDC_QQ_PROVINCE = 1132;
constexpr int IDC_QQ_CITY = 1133;
constexpr int IDC_QQ_BRANCH = 1134;
constexpr int IDC_QQ_BRANCH_NO = 1135;

// "确定" and "取消" of both
constexpr int IDC_QUERY_OK = 1;
constexpr int IDC_QUERY_CANCEL = 2;

const DialogTemplate& LhhBookSearchTemplate();
const DialogTemplate& NormalQueryBankTemplate();
const DialogTemplate& QuickQueryBankTemplate();
// The tile the routing-number lookup paints its background with.
QImage LhhBookSearchBackground();

} // namespace vlt::res
