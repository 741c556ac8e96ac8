#pragma once
// The large/small-value transfer page "普通转帐": cross-bank transfers through the large-value
// and small-value payment systems. A tab page of the cross-bank transfer container; it keeps
// no register and reads the payee book only through the payee picker.

#include "batchpage/BatchPage.h"

namespace vlt {

class CQuickPageDlg : public CBatchPageDlg {
    Q_OBJECT
public:
    explicit CQuickPageDlg(QWidget* parent = nullptr);
    static const BatchPageSpec& PageSpec();
};

} // namespace vlt
