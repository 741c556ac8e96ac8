/*
 * Describes the cross-bank agency payment container as a TabContainerSpec: its template, tab
 * control and three tabs. Each tab has a caption and a factory that builds its page with the
 * shared bank directory.
 */
#include "agency/OutsideProxyPaymentDlg.h"

#include "agency/NormalProxyPageDlg.h"
#include "agency/QuickProxyPageDlg.h"
#include "agency/UrgentProxyPageDlg.h"
#include "res/OutsideProxyPaymentTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace res;

TabContainerSpec COutsideProxyPaymentDlg::Description(BankDirectory& directory) {
    TabContainerSpec s;
    s.pageCode = kPageCode;
    s.tmpl = &OutsideProxyPaymentTemplate();
    s.tabControlId = IDC_OUTSIDE_PROXY_PAYMENT_TABS;
    // The factories capture the directory by reference, so it must stay alive for as long as the
    // container may still build a tab. The order of this list fixes the indices kQuickTab,
    // kUrgentTab and kNormalTab.
    s.tabs = {
        {QStringLiteral("普通（大小额）"),
         [&directory](QWidget* parent) { return new CQuickProxyPageDlg(directory, parent); }},
        {QStringLiteral("特快（实时清算）"),
         [&directory](QWidget* parent) { return new CUrgentProxyPageDlg(directory, parent); }},
        {QStringLiteral("同城票交"),
         [&directory](QWidget* parent) { return new CNormalProxyPageDlg(directory, parent); }},
    };
    // Tabs are built in the order real-time, large/small-value, same-city, not in tab order.
    s.creationOrder = {kUrgentTab, kQuickTab, kNormalTab};
    return s;
}

COutsideProxyPaymentDlg::COutsideProxyPaymentDlg(BankDirectory& directory, QWidget* parent)
    : CTabContainerDlg(Description(directory), parent) {}

} // namespace vlt
