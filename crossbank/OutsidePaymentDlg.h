#pragma once
// The cross-bank transfer page "跨行转账": a tab container whose four tabs are the
// large/small-value, real-time, same-city and card-network transfer pages.

#include "batchpage/TabContainer.h"
#include "shell/PageCodes.h"

namespace vlt {

class BankDirectory;

class COutsidePaymentDlg : public CTabContainerDlg {
    Q_OBJECT
public:
    enum Tab { kQuickTab = 0, kUrgentTab = 1, kNormalTab = 2, kUnionpayTab = 3 };
    // The container's page code, which its tab pages post as theirs.
    static constexpr int kPageCode = PAGE_OUTSIDE_PAYMENT;

    explicit COutsidePaymentDlg(BankDirectory& directory, QWidget* parent = nullptr);
    static TabContainerSpec Description(BankDirectory& directory);
};

} // namespace vlt
