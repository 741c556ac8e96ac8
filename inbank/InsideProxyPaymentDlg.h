#pragma once
// The in-bank agency batch payment page: agency payments to accounts held at the bank itself,
// each row with an information code, the payee filled from the in-bank register as the clerk
// types or picks.

#include "batchpage/BatchPage.h"

namespace vlt {

class CInsideProxyPaymentDlg : public CBatchPageDlg {
    Q_OBJECT
public:
    explicit CInsideProxyPaymentDlg(QWidget* parent = nullptr);
    static const BatchPageSpec& PageSpec();
};

} // namespace vlt
