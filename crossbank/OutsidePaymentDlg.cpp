/*
 * Builds the description the tab container is made from: its page code, template, tab control and
 * one factory for each of the four tab pages. Only the same-city factory takes the bank directory,
 * which it captures by reference, so the directory must outlive every call that creates a tab.
 */
#include "crossbank/OutsidePaymentDlg.h"

#include "crossbank/NormalPageDlg.h"
#include "crossbank/QuickPageDlg.h"
#include "crossbank/UnionpayPageDlg.h"
#include "crossbank/UrgentPageDlg.h"
#include "res/OutsidePaymentTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace res;

TabContainerSpec COutsidePaymentDlg::Description(BankDirectory& directory) {
    TabContainerSpec s;
    s.pageCode = kPageCode;
    s.tmpl = &OutsidePaymentTemplate();
    s.tabControlId = IDC_OUTSIDE_PAYMENT_TABS;
    s.tabs = {
        {QStringLiteral("普通转帐"), [](QWidget* parent) { return new CQuickPageDlg(parent); }},
        {QStringLiteral("实时转帐"), [](QWidget* parent) { return new CUrgentPageDlg(parent); }},
        {QStringLiteral("同城转帐"),
         [&directory](QWidget* parent) { return new CNormalPageDlg(directory, parent); }},
        {QStringLiteral("银联代付"), [](QWidget* parent) { return new CUnionpayPageDlg(parent); }},
    };
    // Tabs are created in this order, not in display order: real-time before large/small-value.
    // The display order follows the vector above, matching the enum values.
    s.creationOrder = {kUrgentTab, kQuickTab, kNormalTab, kUnionpayTab};
    return s;
}

COutsidePaymentDlg::COutsidePaymentDlg(BankDirectory& directory, QWidget* parent)
    : CTabContainerDlg(Description(directory), parent) {}

} // namespace vlt
