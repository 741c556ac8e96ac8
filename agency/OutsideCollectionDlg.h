#pragma once
// The cross-bank batch collection page (page code 103): collections from payers whose accounts
// are held at other banks, each row with the payer's bank chosen from the bank directory and the
// collection agreement number, the payer filled from the collection register as the clerk types
// or picks.

#include "batchpage/BatchPage.h"

namespace vlt {

class BankDirectory;

class COutsideCollectionDlg : public CBatchPageDlg {
    Q_OBJECT
public:
    explicit COutsideCollectionDlg(BankDirectory& directory, QWidget* parent = nullptr);
    static const BatchPageSpec& PageSpec();
};

} // namespace vlt
