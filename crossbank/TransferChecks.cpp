/*
 * Builds the columns and the record checks shared by the two tabs that pay to a routing number;
 * each tab supplies its own checks of the payee's bank.
 */
#include "crossbank/TransferChecks.h"

namespace vlt {

using namespace bp;

namespace {
const QString kRemarkTooLong = QStringLiteral("请保证附言内容最多为%1字符");
}

std::vector<ColumnSpec> RoutedTransferColumns() {
    return {{QStringLiteral("序号"), 50},
            {QStringLiteral("收款帐号（必输）"), 100},
            {QStringLiteral("收款户名（必输）"), 100},
            {QStringLiteral("收款行号（必输）"), 110},
            {QStringLiteral("收款行名称（必输）"), 110},
            {QStringLiteral("转账金额（必输）"), 100},
            {QStringLiteral("付款用途（必输）"), 120},
            {QStringLiteral("附言（非必输）"), 120}};
}

// With the large/small-value tab's bank checks, a record is checked in this order: account, name,
// routing number, bank name, amount, purpose, then remark.
std::vector<CheckSpec> TransferRecordChecks(int accountId, int nameId,
                                            const std::vector<CheckSpec>& bankChecks) {
    std::vector<CheckSpec> checks = {
        {CheckSpec::Required, accountId, QStringLiteral("请保证收款账号不能为空")},
        {CheckSpec::Required, nameId, QStringLiteral("请输入户名")}};
    // The page's bank checks go between the name and the amount, in the order the page passes
    // them.
    checks.insert(checks.end(), bankChecks.begin(), bankChecks.end());
    checks.push_back({CheckSpec::Amount, IDC_AMOUNT, QStringLiteral("请输入转账金额")});
    checks.push_back({CheckSpec::Required, IDC_PURPOSE, QStringLiteral("请输入付款用途"), false});
    checks.push_back({CheckSpec::MaxLength, IDC_REMARK, kRemarkTooLong, true, 64});
    return checks;
}

} // namespace vlt
