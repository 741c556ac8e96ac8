#pragma once
// The columns and record checks the cross-bank transfer tab pages share, word for
// word.

#include "batchpage/BatchPage.h"
#include "batchpage/PayeeBlock.h" // TransferExportChecks

namespace vlt {

// The list columns of the two tabs that pay to a routing number (large/small-value, real-time):
// account, name, routing number, bank name, amount, purpose, remark.
std::vector<ColumnSpec> RoutedTransferColumns();

// The checks of a record in order: the payee's account (any characters) and name, the page's
// checks of the payee's bank, then the amount, the purpose and a remark of at most 64
// characters.
std::vector<CheckSpec> TransferRecordChecks(int accountId, int nameId,
                                            const std::vector<CheckSpec>& bankChecks);

} // namespace vlt
