#pragma once
// The same-city agency payment page, the tab "同城票交" of the cross-bank agency payment
// container: agency payments cleared through the same-city clearing house, each row with an
// information code, the payee filled from the same-city register as the clerk types or picks.

#include "batchpage/BatchPage.h"

namespace vlt {

class BankDirectory;

class CNormalProxyPageDlg : public CBatchPageDlg {
    Q_OBJECT
public:
    explicit CNormalProxyPageDlg(BankDirectory& directory, QWidget* parent = nullptr);
    static const BatchPageSpec& PageSpec();
};

} // namespace vlt
