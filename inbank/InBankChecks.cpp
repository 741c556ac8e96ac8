/*
 * Builds the check list the in-bank pages share: the account and name field ids come from the
 * caller, while amount, purpose and remark use fixed IDC_ ids.
 */
#include "inbank/InBankChecks.h"

namespace vlt {

using namespace bp;

std::vector<CheckSpec> InBankRecordChecks(int accountId, int nameId) {
    // Purpose passes false where the remark passes true, and only the remark carries a limit, 64.
    return {
        {CheckSpec::Required, accountId, QStringLiteral("请保证收款账号不能为空")},
        {CheckSpec::Digits, accountId, QStringLiteral("收款账号请输入数字")},
        {CheckSpec::Required, nameId, QStringLiteral("请输入户名")},
        {CheckSpec::Amount, IDC_AMOUNT, QStringLiteral("请输入转账金额")},
        {CheckSpec::Required, IDC_PURPOSE, QStringLiteral("请输入付款用途"), false},
        {CheckSpec::MaxLength, IDC_REMARK, QStringLiteral("请保证附言内容最多为%1字符"), true, 64},
    };
}

} // namespace vlt
