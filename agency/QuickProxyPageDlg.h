#pragma once
// The large/small-value agency payment page, the tab "普通（大小额）" of the cross-bank agency
// payment container: agency payments through the large- and small-value payment systems, each
// row with the receiving bank's number and name and an information code, the payee filled from
// the payee book as the clerk types or picks. Stored rows leave the payee book as it is: a payee
// enters it through "添加到名册" only.

#include "batchpage/BatchPage.h"

namespace vlt {

class BankDirectory;

class CQuickProxyPageDlg : public CBatchPageDlg {
    Q_OBJECT
public:
    explicit CQuickProxyPageDlg(BankDirectory& directory, QWidget* parent = nullptr);
    static const BatchPageSpec& PageSpec();
};

} // namespace vlt
