#pragma once
// The record checks and workbook export checks the pages are built of, with the texts most
// pages share, and the check sequences of the page families composed of them.

#include "batchpage/PageSpec.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vlt::checks {

// What a check found wrong: the field and the short text of the check, without the numbered
// wording of an import or an export, which whoever shows the fault puts first.
struct CheckFault {
    int id = 0; // the control id of the field that failed
    QString text;
    bool operator==(const CheckFault&) const = default;
};

// ---- the runners
// The record checks in order over the record's values (by control id), which they trim, tidy
// and set as the checks say; isChecked tells whether the radio or check box of a check made only
// while it is (or is not) checked is checked. The first fault, or nothing.
std::optional<CheckFault> RunRecordChecks(const std::vector<CheckSpec>& checks,
                                          std::map<int, QString>& values,
                                          const std::function<bool(int)>& isChecked);
// The same with the value of each check given by its place: valueOf(i) is the value checks[i]
// checks.
std::optional<CheckFault> RunRecordChecks(const std::vector<CheckSpec>& checks,
                                          const std::function<QString&(size_t)>& valueOf,
                                          const std::function<bool(int)>& isChecked);
// A field that no record line can hold: a "|", CR, LF or NUL, or a character the ANSI code page
// cannot hold. The text names the field by its label. Without a fault, *ansi (when given) holds
// the value's bytes in the ANSI code page.
std::optional<CheckFault> FieldCharactersFault(const FieldSpec& field, QStringView value,
                                               QByteArray* ansi = nullptr);
// The export checks of a shown row in order; cell gives the row's text that a check looks at
// (the runner trims it).
std::optional<CheckFault>
RunExportChecks(const std::vector<ExportCheckSpec>& checks,
                const std::function<QString(const ExportCheckSpec&)>& cell);

// The longest remark every page with a remark check accepts.
constexpr int kRemarkLimit = 64;

// ---- record checks
// The field trimmed and not empty.
CheckSpec Required(int id, const QString& message);
// Not empty, not trimmed (a purpose or a type as the box shows it).
CheckSpec Chosen(int id, const QString& message);
CheckSpec AccountRequired(int id,
                          const QString& message = QStringLiteral("请保证收款账号不能为空"));
CheckSpec NameRequired(int id, const QString& message = QStringLiteral("请输入户名"));
CheckSpec Digits(int id, const QString& message);
// The amount field: empty, malformed, zero.
CheckSpec Amount(const QString& empty = QStringLiteral("请输入转账金额"),
                 const QString& malformed = kMalformedAmount, const QString& zero = kZeroAmount);
CheckSpec Purpose(const QString& message = QStringLiteral("请输入付款用途"));
// The remark trimmed and at most `limit` characters; the message takes the limit as %1.
CheckSpec RemarkAtMost(const QString& message = QStringLiteral("请保证附言内容最多为%1字符"),
                       int limit = kRemarkLimit);
CheckSpec InfoCode(int id);
CheckSpec IdDigits(int id, const QString& message);
// Not a check: the field is set to `text` at this step (with OnlyWhen or Unless, a rule that
// settles a field once the record is otherwise sound).
CheckSpec Set(int id, const QString& text);
// The check made only while a radio or check box is checked, or only while it is not.
CheckSpec OnlyWhen(int checkedId, CheckSpec check);
CheckSpec Unless(int checkedId, CheckSpec check);

// ---- workbook export checks of a shown row, each of a field (its id)
ExportCheckSpec CellRequired(int field, const QString& message);
// The amount field's cell.
ExportCheckSpec CellAmount(const QString& empty = QStringLiteral("请输入转账金额"));
// The remark's cell; the message takes the limit as %1.
ExportCheckSpec
CellRemarkAtMost(const QString& message = QStringLiteral("请保证附言内容最多为%1字符"),
                 int limit = kRemarkLimit);

// ---- the families
// The in-bank transfer and collection pages: account (digits only), name, amount, purpose, remark.
std::vector<CheckSpec> InBankRecordChecks(int accountId, int nameId);
// The cross-bank transfer tabs: account (any characters), name, the page's checks of the payee's
// bank, amount, purpose, remark.
std::vector<CheckSpec> TransferRecordChecks(int accountId, int nameId,
                                            const std::vector<CheckSpec>& bankChecks);
// The agency pages: the account box (any characters), the name box, the page's own checks, the
// amount, the remark and the information code (0: the page has none). The purpose is not checked.
std::vector<CheckSpec> AgencyRecordChecks(int accountBox, int nameBox,
                                          const std::vector<CheckSpec>& ownChecks, int infoCode);

// Before a workbook export: the account (with the page's message), the name, the amount, and
// the remark when the page checks it. The cross-bank transfer tabs and the agency pages share
// it.
enum class ExportedRemark { Unchecked, Checked };
std::vector<ExportCheckSpec> TransferExportChecks(const QString& accountMessage, int accountId,
                                                  int nameId, ExportedRemark remark);
// The agency pages' form of it: "请保证收款账号不能为空", the remark checked.
std::vector<ExportCheckSpec> AgencyExportChecks(int accountBox, int nameBox);

} // namespace vlt::checks
