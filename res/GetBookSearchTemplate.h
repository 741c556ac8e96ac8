#pragma once
#include "framework/DialogTemplate.h"

namespace vlt::res {

constexpr int IDD_GET_BOOK_SEARCH = 363;
constexpr int IDC_BOOK_ACCOUNT = 1461;     // edit: account criterion
constexpr int IDC_BOOK_NAME = 1462;        // edit: payee-name criterion
constexpr int IDC_BOOK_BANK_NAME = 1463;   // edit: bank-name criterion
constexpr int IDC_BOOK_BANK_NO = 1464;     // edit: bank-number criterion
constexpr int IDC_BOOK_SEARCH = 1465;      // button "查询"
constexpr int IDC_BOOK_RESET = 1466;       // button "重置"
constexpr int IDC_BOOK_EXIT = 1467;        // button "退出"
constexpr int IDC_BOOK_PAYEE_LIST = 1468;  // list of the payee book
constexpr int IDC_BOOK_RESULT_LIST = 1469; // search results, at the same place, hidden at first

// The payee picker "选择收款人".
const DialogTemplate& GetBookSearchTemplate();

} // namespace vlt::res
