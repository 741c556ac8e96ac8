#pragma once
// The cross-bank agency payment container (page code 108): a tab strip whose three tabs each
// show one cross-bank agency payment page.

#include "batchpage/TabContainer.h"

namespace vlt {

class BankDirectory;

class COutsideProxyPaymentDlg : public CTabContainerDlg {
    Q_OBJECT
public:
    // The tabs, in tab order.
    static constexpr int kQuickTab = 0;
    static constexpr int kUrgentTab = 1;
    static constexpr int kNormalTab = 2;

    explicit COutsideProxyPaymentDlg(BankDirectory& directory, QWidget* parent = nullptr);
    static TabContainerSpec Description(BankDirectory& directory);
};

} // namespace vlt
