#pragma once
// The real-time transfer page, a tab of the cross-bank transfer page: transfers cleared in real
// time, each to a payee bank named by its routing number from the real-time routing table.

#include "batchpage/BatchPage.h"

namespace vlt {

class CUrgentPageDlg : public CBatchPageDlg {
    Q_OBJECT
public:
    explicit CUrgentPageDlg(QWidget* parent = nullptr);
    static const BatchPageSpec& PageSpec();
};

} // namespace vlt
