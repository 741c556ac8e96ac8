#pragma once
// The in-bank batch collection page: collections from accounts held at the bank itself.

#include "batchpage/BatchPage.h"

namespace vlt {

class CInsideCollectionDlg : public CBatchPageDlg {
    Q_OBJECT
public:
    explicit CInsideCollectionDlg(QWidget* parent = nullptr);
    static const BatchPageSpec& PageSpec();
};

} // namespace vlt
