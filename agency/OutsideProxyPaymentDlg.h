#pragma once
// The cross-bank agency payment container (page code 108): a tab strip whose three tabs each
// show one cross-bank agency payment page.

#include "batchpage/TabContainer.h"
#include "shell/PageCodes.h"

namespace vlt {

class BankDirectory;

class COutsideProxyPaymentDlg : public CTabContainerDlg {
    Q_OBJECT
public:
    // The tabs, in tab order.
    static constexpr int kQuickTab = 0;
    static constexpr int kUrgentTab = 1;
    static constexpr int kNormalTab = 2;
    // The container's page code, which its tab pages post as theirs.
    static constexpr int kPageCode = PAGE_OUTSIDE_PROXY_PAYMENT;

    explicit COutsideProxyPaymentDlg(BankDirectory& directory, QWidget* parent = nullptr);
    static TabContainerSpec Description(BankDirectory& directory);
};

} // namespace vlt
