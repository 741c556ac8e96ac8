#pragma once
// A bare page and a list of the payroll page's nine columns, for the tests of the shared
// payroll services.

#include "shell/BaseDialog.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace vlt::test {

// A page with no controls of its own that leaves whenever asked.
class BarePage : public CBaseDialog {
    Q_OBJECT
public:
    BarePage();
    int CanLeavePage() override { return 0; }
    using CBaseDialog::MarkRowsUnsaved;
};

// A list with the payroll columns (row number, contract number, identity type, identity
// number, account, name, amount, summary, remark) holding the given rows.
std::unique_ptr<CListCtrl> PayrollList(const std::vector<QStringList>& rows);

} // namespace vlt::test
