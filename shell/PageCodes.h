#pragma once
// Page and register codes and the program's own window messages.

#include "framework/Messages.h"

namespace vlt {

enum PageCode : int {
    PAGE_INSIDE_PAYMENT = 100,
    PAGE_OUTSIDE_PAYMENT = 101,
    PAGE_INSIDE_COLLECTION = 102,
    PAGE_OUTSIDE_COLLECTION = 103,
    PAGE_PAYROLL_CREDIT = 104,
    PAGE_ACCOUNT_LIST = 105,
    PAGE_INSIDE_PROXY_PAYMENT = 107,
    PAGE_OUTSIDE_PROXY_PAYMENT = 108,
    PAGE_OUT_AND_IN_PAYMENT = 109,
    PAGE_WELCOME = -1, // any value that is no page code shows the welcome page
};

// True for the codes of the table above (not for the welcome page's -1 or 0).
constexpr bool IsPageCode(int code) {
    return (code >= PAGE_INSIDE_PAYMENT && code <= PAGE_OUT_AND_IN_PAYMENT && code != 106);
}

enum RegisterCode : int {
    REGISTER_INSIDE = 200,
    REGISTER_PAYEE_BOOK = 201,
    REGISTER_URGENT = 202,
    REGISTER_NORMAL = 203,
    REGISTER_OUTSIDE_COLLECTION = 204,
    REGISTER_PAYROLL = 205,
};

constexpr unsigned WM_SWITCH_PAGE = WM_USER + 100;     // to the business view, lParam a page code
constexpr unsigned WM_PAGE_RESTORED = WM_USER + 101;   // to the navigation view, lParam the page
constexpr unsigned WM_OPEN_REGISTER = WM_USER + 102;   // to the register container
constexpr unsigned WM_UPDATE_DONE = WM_USER + 103;     // to the update dialog
constexpr unsigned WM_UPDATE_PROGRESS = WM_USER + 104; // to the update dialog
constexpr unsigned WM_AC_NOTIFY = WM_USER + 1200;      // from an auto-complete edit
constexpr unsigned WM_AC_DROPDOWN = WM_USER + 1300;    // from an auto-complete edit

} // namespace vlt
