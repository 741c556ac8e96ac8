#pragma once
// The real-time agency payment page, the tab "特快（实时清算）" of the cross-bank agency payment
// container: agency payments cleared in real time, each row with the receiving bank chosen from
// the bank directory by its name or its number, the payee filled from the real-time register as
// the clerk types or picks.

#include "batchpage/BatchPage.h"

namespace vlt {

class BankDirectory;

class CUrgentProxyPageDlg : public CBatchPageDlg {
    Q_OBJECT
public:
    explicit CUrgentProxyPageDlg(BankDirectory& directory, QWidget* parent = nullptr);
    static const BatchPageSpec& PageSpec();
};

} // namespace vlt
