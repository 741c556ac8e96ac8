#pragma once
// The same-city clearing transfer page "同城转帐": cross-bank transfers through the local
// clearing house. A tab page of the cross-bank transfer container; its payees go to the
// same-city register "NormalAccount.txt".

#include "batchpage/BatchPage.h"

namespace vlt {

class CNormalPageDlg : public CBatchPageDlg {
    Q_OBJECT
public:
    // The bank directory serves the clearing bank lookup "查找".
    explicit CNormalPageDlg(BankDirectory& directory, QWidget* parent = nullptr);
    static const BatchPageSpec& PageSpec();
};

} // namespace vlt
