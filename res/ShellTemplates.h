#pragma once
// Templates of the shell's own dialogs.

#include "framework/DialogTemplate.h"

namespace vlt::res {

constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_NAVIGATION_FORM = 101;
constexpr int IDD_WELCOME = 329;

// Buttons of the navigation view.
constexpr int IDC_NAV_INSIDE_PAYMENT = 1000;
constexpr int IDC_NAV_OUTSIDE_PAYMENT = 1001;
constexpr int IDC_NAV_INSIDE_COLLECTION = 1002;
constexpr int IDC_NAV_OUTSIDE_COLLECTION = 1003;
constexpr int IDC_NAV_PAYROLL_CREDIT = 1004;
constexpr int IDC_NAV_ACCOUNT_LIST = 1005;
constexpr int IDC_NAV_INSIDE_PROXY_PAYMENT = 1006;
constexpr int IDC_NAV_OUTSIDE_PROXY_PAYMENT = 1007;
constexpr int IDC_NAV_OUT_AND_IN_PAYMENT = 1008;

const DialogTemplate& AboutBoxTemplate();
const DialogTemplate& NavigationFormTemplate();
const DialogTemplate& WelcomeTemplate();
// A plain page of the given size holding one centred caption (pages still to come).
const DialogTemplate& PlaceholderPageTemplate();

} // namespace vlt::res
