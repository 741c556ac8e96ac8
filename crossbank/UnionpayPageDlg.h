#pragma once
// The card-network agency payment page, a tab of the cross-bank transfer page: payments through
// the bank-card network, each naming the payee by account, name and the last six characters of
// the identity card number, with a two-digit purpose code.

#include "batchpage/BatchPage.h"

namespace vlt {

class CUnionpayPageDlg : public CBatchPageDlg {
    Q_OBJECT
public:
    explicit CUnionpayPageDlg(QWidget* parent = nullptr);
    static const BatchPageSpec& PageSpec();
    // The purpose codes, in their order.
    static const QStringList& PurposeCodes();
};

} // namespace vlt
