#pragma once
// What the agency tabs that pay to a receiving bank's number (large/small-value, real-time)
// share of their description.

#include "batchpage/BatchPage.h"

#include <vector>

namespace vlt {

// Their list columns: account, name, bank number, bank name, amount, purpose, remark and the
// information code.
std::vector<ColumnSpec> ReceivingBankAgencyColumns();

} // namespace vlt
