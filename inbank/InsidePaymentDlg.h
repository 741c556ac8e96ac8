#pragma once
// The in-bank batch transfer page: transfers to accounts held at the bank itself.

#include "batchpage/BatchPage.h"

namespace vlt {

class CInsidePaymentDlg : public CBatchPageDlg {
    Q_OBJECT
public:
    explicit CInsidePaymentDlg(QWidget* parent = nullptr);
    static const BatchPageSpec& PageSpec();
};

} // namespace vlt
