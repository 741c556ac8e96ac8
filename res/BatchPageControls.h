#pragma once
// The controls every batch page shares, and the shared part of a batch page's template.

#include "framework/DialogTemplate.h"

#include <vector>

namespace vlt {

// Control ids every batch page shares.
namespace bp {
constexpr int IDC_ADD = 1100;
constexpr int IDC_CONFIRM = 1101;
constexpr int IDC_MODIFY = 1102;
constexpr int IDC_CANCEL = 1103;
constexpr int IDC_DELETE = 1104;
constexpr int IDC_PRINT = 1105;
constexpr int IDC_IMPORT_TEXT = 1106;
constexpr int IDC_EXPORT_TEXT = 1107;
constexpr int IDC_IMPORT_EXCEL = 1108;
constexpr int IDC_EXPORT_EXCEL = 1109;
constexpr int IDC_MAIN_LIST = 1110;
constexpr int IDC_SEARCH_LIST = 1111;
constexpr int IDC_FIELD_ACCOUNT = 1120;
constexpr int IDC_FIELD_NAME = 1121;
constexpr int IDC_FIELD_AMOUNT = 1122;
constexpr int IDC_EXACT_SEARCH = 1123;
constexpr int IDC_FUZZY_SEARCH = 1124;
constexpr int IDC_SEARCH_TEXT = 1125;
constexpr int IDC_SEARCH_FROM = 1126;
constexpr int IDC_SEARCH_TO_LABEL = 1127;
constexpr int IDC_SEARCH_TO = 1128;
constexpr int IDC_FIND = 1129;
constexpr int IDC_SHOW_ALL = 1130;
constexpr int IDC_ROW_COUNT = 1131;
constexpr int IDC_TOTAL_AMOUNT = 1132;
constexpr int IDC_EXIT = 1140;
constexpr int IDC_ADD_TO_REGISTER = 1141;
constexpr int IDC_OPEN_REGISTER = 1142;
constexpr int IDC_PICK_PAYEE = 1143;
constexpr int IDC_AMOUNT = 1150;
constexpr int IDC_AMOUNT_WORDS = 1151;
constexpr int IDC_PURPOSE = 1152;
constexpr int IDC_REMARK = 1153;
// Page-specific input fields use ids from here on.
constexpr int IDC_FIELD_BASE = 1160;
// The ten row and file buttons, in their order.
inline constexpr int kTenButtons[10] = {
    IDC_ADD,   IDC_CONFIRM,     IDC_MODIFY,      IDC_CANCEL,       IDC_DELETE,
    IDC_PRINT, IDC_IMPORT_TEXT, IDC_EXPORT_TEXT, IDC_IMPORT_EXCEL, IDC_EXPORT_EXCEL};
} // namespace bp

// How a page lays out the shared part of its template.
struct BatchPageLayout {
    const char* accountRadio = "帐号"; // the search block's account radio
    int width = 520;                   // of the search block and the lists (dialog units)
    int bottom = 374;                  // where the lists end
    // The optional buttons on the line of the totals; a page leaves out those it does not offer.
    bool exit = false;
    const char* registerButton = nullptr; // its caption
    bool addToRegister = false;
};

// The shared part of every batch page's template: the ten buttons, the search block, the
// totals and the two lists, laid below the page's input block which ends at `top` (dialog
// units). The page's own controls come first.
std::vector<ControlTemplate> BatchPageControls(std::vector<ControlTemplate> inputBlock, int top,
                                               const BatchPageLayout& layout);
// The same with the search radio "账号" and the width of the in-bank transfer page.
std::vector<ControlTemplate> BatchPageControls(std::vector<ControlTemplate> inputBlock, int top,
                                               bool withExit = false,
                                               const char* registerButton = nullptr,
                                               bool withAddToRegister = false);

// The input block of the cross-bank agency tabs: their payee block on the left, then the amount
// with its capital words, the purpose, the remark and the information code (`infoCode`) in a
// frame of their own on the right.
std::vector<ControlTemplate> WithAgencyAmountBlock(std::vector<ControlTemplate> payeeBlock,
                                                   int infoCode);

} // namespace vlt
