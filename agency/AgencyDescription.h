#pragma once
// What the agency pages share of their description.

#include "batchpage/PageSpec.h"

#include <QString>
#include <vector>

namespace vlt {

// The columns of the tabs that pay to a receiving bank's number (large/small-value, real-time):
// account, name, bank number, bank name, amount, purpose, remark and the information code.
std::vector<ColumnSpec> ReceivingBankAgencyColumns();

// What every agency page does with its batch: the text export and the workbook (the fixed
// template) are titled exportTitle, the leave question's export and the print clearingTitle;
// "打印" goes with the exports, and clearing keeps the input fields' texts.
OutputsSpec AgencyOutputs(const QString& exportTitle, const QString& clearingTitle,
                          PrintButton print = PrintButton::On);

} // namespace vlt
