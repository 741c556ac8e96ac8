#pragma once
// Templates of the register page and its six payee registers.

#include "framework/DialogTemplate.h"

namespace vlt::res {

constexpr int IDD_ACCOUNT_LIST = 328;
constexpr int IDD_INSIDE_ACCOUNT_LIST = 333;
constexpr int IDD_NORMAL_ACCOUNT_LIST = 334;
constexpr int IDD_OUTSIDE_COLLECTION_ACCOUNT_LIST = 335;
constexpr int IDD_PAYROLL_CREDIT_ACCOUNT_LIST = 336;
constexpr int IDD_URGENT_ACCOUNT_LIST = 337;
constexpr int IDD_QUICK_ACCOUNT_LIST = 338;

// The register page's tab strip.
constexpr int IDC_ACCOUNT_TABS = 1290;

// Controls every register shares.
namespace rg {
constexpr int IDC_RG_ADD = 1300;
constexpr int IDC_RG_CONFIRM = 1301;
constexpr int IDC_RG_MODIFY = 1302;
constexpr int IDC_RG_CANCEL = 1303;
constexpr int IDC_RG_DELETE = 1304;
constexpr int IDC_RG_EXIT = 1305;
constexpr int IDC_RG_IMPORT_EXCEL = 1306;
constexpr int IDC_RG_EXPORT_EXCEL = 1307;
constexpr int IDC_RG_SELECT = 1308; // "选择/返回"
constexpr int IDC_RG_LIST = 1309;
constexpr int IDC_RG_COUNT = 1310; // beside "账户总数："
constexpr int IDC_RG_QUERY = 1311; // the lookup beside a bank field
} // namespace rg

// In-bank register.
constexpr int IDC_IA_ACCOUNT = 1320;
constexpr int IDC_IA_VIRTUAL_ACCOUNT = 1321;
constexpr int IDC_IA_NAME = 1322;
constexpr int IDC_IA_VIRTUAL_NAME = 1323;
// Same-city register.
constexpr int IDC_NA_ACCOUNT = 1330;
constexpr int IDC_NA_NAME = 1331;
constexpr int IDC_NA_CLEARING_HOUSE_NO = 1332;
constexpr int IDC_NA_CLEARING_HOUSE_NAME = 1333;
constexpr int IDC_NA_CLEARING_BANK_NO = 1334;
constexpr int IDC_NA_CLEARING_BANK_NAME = 1335;
// Real-time register.
constexpr int IDC_UA_ACCOUNT = 1340;
constexpr int IDC_UA_NAME = 1341;
constexpr int IDC_UA_BANK_NO = 1342;
constexpr int IDC_UA_BANK_NAME = 1343; // combo box
// Collection register (payers).
constexpr int IDC_OA_ACCOUNT = 1350;
constexpr int IDC_OA_NAME = 1351;
constexpr int IDC_OA_BANK_NO = 1352;
constexpr int IDC_OA_BANK_NAME = 1353; // combo box
constexpr int IDC_OA_AGREEMENT_NO = 1354;
// Payroll register.
constexpr int IDC_PA_ACCOUNT = 1360;
constexpr int IDC_PA_NAME = 1361;
// Payee book.
constexpr int IDC_QA_GROUP = 1370;
constexpr int IDC_QA_ACCOUNT = 1371;
constexpr int IDC_QA_NAME = 1372;
constexpr int IDC_QA_BANK_NAME = 1373;
constexpr int IDC_QA_BANK_NO = 1374;
constexpr int IDC_QA_BRANCH_NAME = 1375;
constexpr int IDC_QA_OWN_BANK_YES = 1376; // " 是"
constexpr int IDC_QA_OWN_BANK_NO = 1377;  // " 否"
constexpr int IDC_QA_ROUTE_HVPS = 1378;   // "大小额"
constexpr int IDC_QA_ROUTE_SUPER = 1379;  // "超级网银"

const DialogTemplate& AccountListTemplate();
const DialogTemplate& InsideAccountListTemplate();
const DialogTemplate& NormalAccountListTemplate();
const DialogTemplate& UrgentAccountListTemplate();
const DialogTemplate& OutsideCollectionAccountListTemplate();
const DialogTemplate& PayrollCreditAccountListTemplate();
const DialogTemplate& QuickAccountListTemplate();

} // namespace vlt::res
