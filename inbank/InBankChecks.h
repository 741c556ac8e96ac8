#pragma once
// The record checks the in-bank transfer and collection pages share, word for word.

#include "batchpage/BatchPage.h"

namespace vlt {

// Account (digits only), name, amount, purpose and a remark of at most 64 characters, in this
// order, for the given account and name fields.
std::vector<CheckSpec> InBankRecordChecks(int accountId, int nameId);

} // namespace vlt
