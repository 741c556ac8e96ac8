#pragma once
// What the cross-bank transfer pages share of their description.

#include "batchpage/PageSpec.h"

#include <QString>
#include <vector>

namespace vlt {

// The list columns of the two tabs that pay to a routing number (large/small-value, real-time):
// account, name, routing number, bank name, amount, purpose, remark.
std::vector<ColumnSpec> RoutedTransferColumns();

// What every cross-bank transfer page does with its batch: the text export titled textTitle,
// the leave question's export and the print clearingTitle, the workbook (title layout)
// workbookTitle; "打印" stays off, and clearing keeps the input fields' texts.
OutputsSpec TransferOutputs(const QString& textTitle, const QString& clearingTitle,
                            const QString& workbookTitle);

} // namespace vlt
