#include "crossbank/OutsidePaymentDlg.h"

#include "crossbank/NormalPageDlg.h"
#include "crossbank/QuickPageDlg.h"
#include "res/OutsidePaymentTemplate.h"
#include "shell/PageCodes.h"
#include "shell/WelcomeDlg.h"

namespace vlt {

using namespace res;

TabContainerSpec COutsidePaymentDlg::Description(BankDirectory& directory) {
    auto placeholder = [](const QString& caption) {
        return [caption](QWidget* parent) -> CBaseDialog* {
            return new CPlaceholderPage(PAGE_OUTSIDE_PAYMENT, caption, parent);
        };
    };
    TabContainerSpec s;
    s.pageCode = PAGE_OUTSIDE_PAYMENT;
    s.tmpl = &OutsidePaymentTemplate();
    s.tabControlId = IDC_OUTSIDE_PAYMENT_TABS;
    s.tabs = {
        {QStringLiteral("普通转帐"), [](QWidget* parent) { return new CQuickPageDlg(parent); }},
        {QStringLiteral("实时转帐"), placeholder(QStringLiteral("实时转帐"))},
        {QStringLiteral("同城转帐"),
         [&directory](QWidget* parent) { return new CNormalPageDlg(directory, parent); }},
        {QStringLiteral("银联代付"), placeholder(QStringLiteral("银联代付"))},
    };
    s.creationOrder = {kUrgentTab, kQuickTab, kNormalTab, kUnionpayTab};
    return s;
}

COutsidePaymentDlg::COutsidePaymentDlg(BankDirectory& directory, QWidget* parent)
    : CTabContainerDlg(Description(directory), parent) {}

} // namespace vlt
