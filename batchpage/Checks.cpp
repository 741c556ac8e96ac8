#include "batchpage/Checks.h"

#include "res/BatchPageControls.h"

namespace vlt::checks {

using bp::IDC_AMOUNT;
using bp::IDC_PURPOSE;
using bp::IDC_REMARK;

CheckSpec Required(int id, const QString& message) {
    return {CheckSpec::Required, id, message};
}

CheckSpec Chosen(int id, const QString& message) {
    return {CheckSpec::Required, id, message, false};
}

CheckSpec AccountRequired(int id, const QString& message) {
    return Required(id, message);
}

CheckSpec NameRequired(int id, const QString& message) {
    return Required(id, message);
}

CheckSpec Digits(int id, const QString& message) {
    return {CheckSpec::Digits, id, message};
}

CheckSpec Amount(const QString& empty, const QString& malformed, const QString& zero) {
    return {CheckSpec::Amount, IDC_AMOUNT, empty, true, 0, malformed, zero};
}

CheckSpec Purpose(const QString& message) {
    return Chosen(IDC_PURPOSE, message);
}

CheckSpec RemarkAtMost(const QString& message, int limit) {
    return {CheckSpec::MaxLength, IDC_REMARK, message, true, limit};
}

CheckSpec InfoCode(int id) {
    return Required(id, QStringLiteral("请保证信息代码内容不为空"));
}

CheckSpec IdDigits(int id, const QString& message) {
    return {CheckSpec::IdDigits, id, message};
}

CheckSpec Set(int id, const QString& text) {
    return {CheckSpec::Set, id, text};
}

CheckSpec OnlyWhen(int checkedId, CheckSpec check) {
    check.onlyWhenChecked = checkedId;
    return check;
}

CheckSpec Unless(int checkedId, CheckSpec check) {
    check.unlessChecked = checkedId;
    return check;
}

ExportCheckSpec CellRequired(int field, const QString& message) {
    return {ExportCheckSpec::Required, field, message};
}

ExportCheckSpec CellAmount(const QString& empty) {
    return {ExportCheckSpec::Amount, IDC_AMOUNT, empty};
}

ExportCheckSpec CellRemarkAtMost(const QString& message, int limit) {
    return {ExportCheckSpec::MaxLength, IDC_REMARK, message, limit};
}

std::vector<CheckSpec> InBankRecordChecks(int accountId, int nameId) {
    return {AccountRequired(accountId),
            Digits(accountId, QStringLiteral("收款账号请输入数字")),
            NameRequired(nameId),
            Amount(),
            Purpose(),
            RemarkAtMost()};
}

std::vector<CheckSpec> TransferRecordChecks(int accountId, int nameId,
                                            const std::vector<CheckSpec>& bankChecks) {
    std::vector<CheckSpec> record = {AccountRequired(accountId), NameRequired(nameId)};
    record.insert(record.end(), bankChecks.begin(), bankChecks.end());
    record.insert(record.end(), {Amount(), Purpose(), RemarkAtMost()});
    return record;
}

std::vector<CheckSpec> AgencyRecordChecks(int accountBox, int nameBox,
                                          const std::vector<CheckSpec>& ownChecks, int infoCode) {
    std::vector<CheckSpec> record = {AccountRequired(accountBox), NameRequired(nameBox)};
    record.insert(record.end(), ownChecks.begin(), ownChecks.end());
    record.insert(record.end(), {Amount(), RemarkAtMost()});
    if (infoCode)
        record.push_back(InfoCode(infoCode));
    return record;
}

std::vector<ExportCheckSpec> TransferExportChecks(const QString& accountMessage, int accountId,
                                                  int nameId, ExportedRemark remark) {
    std::vector<ExportCheckSpec> exportRow = {CellRequired(accountId, accountMessage),
                                              CellRequired(nameId, QStringLiteral("请输入户名")),
                                              CellAmount()};
    if (remark == ExportedRemark::Checked)
        exportRow.push_back(CellRemarkAtMost());
    return exportRow;
}

std::vector<ExportCheckSpec> AgencyExportChecks(int accountBox, int nameBox) {
    return TransferExportChecks(QStringLiteral("请保证收款账号不能为空"), accountBox, nameBox,
                                ExportedRemark::Checked);
}

} // namespace vlt::checks
