/*
 * Builds and runs the batch page's validations. Record checks run in list order over a record's
 * values, kept by control id. They may trim, tidy or overwrite a value, and they stop at the first
 * fault. Export checks only read the trimmed text of a row's cells. FieldCharactersFault tests a
 * value's characters against what a record line and the ANSI code page can hold. The factory
 * functions fill in CheckSpec and ExportCheckSpec with their usual texts. The family functions
 * join them in a fixed order, so the fault a user sees is the first one in that order.
 */
#include "batchpage/Checks.h"

#include "framework/Codec.h"
#include "res/BatchPageControls.h"
#include "shell/TextHelpers.h"

namespace vlt::checks {

using bp::IDC_AMOUNT;
using bp::IDC_PURPOSE;
using bp::IDC_REMARK;

namespace {

// The identity digits hold at least the last six characters of an identity card number.
constexpr int kIdDigitsChars = 6;

// The amount tidied to two decimals: ".00" appended without a point, "00" after a trailing
// point, "0" after a single decimal.
QString TidyAmount(const QString& amount) {
    // Pads to two decimals: "12" becomes "12.00", "12." becomes "12.00", "12.5" becomes "12.50",
    // and "12.50" is returned unchanged.
    const qsizetype point = amount.indexOf(QLatin1Char('.'));
    if (point < 0)
        return amount + QStringLiteral(".00");
    const qsizetype decimals = amount.size() - point - 1;
    if (decimals == 0)
        return amount + QStringLiteral("00");
    if (decimals == 1)
        return amount + QStringLiteral("0");
    return amount;
}

// Whether an amount that passed its check is in the one form it is stored in already: a
// point with two decimals after it, and no "0" leading another integer digit.
bool IsStoredAmountForm(QStringView amount) {
    // The point must be the third character from the end, with at least one digit before it. A
    // leading "0" is allowed only as the sole integer digit: "0.50" and "12.00" pass, while
    // "00.50", ".50" and "12.5" do not.
    const qsizetype point = amount.size() - 3;
    return point >= 1 && amount[point] == u'.' && (point == 1 || amount[0] != u'0');
}

// The fault of one record check on its field's value (trimmed, tidied or set as it says).
std::optional<QString> CheckValue(const CheckSpec& c, QString& value) {
    switch (c.kind) {
    case CheckSpec::Required:
        // Chosen clears trim, so its value is tested as the box shows it. A value of only spaces
        // then passes.
        if (c.trim)
            TrimSpacesOf(&value);
        if (value.isEmpty())
            return c.message;
        break;
    case CheckSpec::Digits:
        // The value is not trimmed, so a space makes it fail.
        if (!IsAllDigits(value))
            return c.message;
        break;
    case CheckSpec::Amount: {
        // The amount is always trimmed, and the trimmed text goes back to the caller.
        TrimSpacesOf(&value);
        if (value.isEmpty())
            return c.message;
        // Digits with at most one point, and two decimals at most.
        const std::optional<qint64> fen = AmountTextToFen(value);
        // A text that AmountTextToFen cannot read gives the malformed message. A value of 0 or
        // below gives the zero message.
        if (!fen)
            return c.malformed;
        if (*fen <= 0) // read once: as IsPositiveAmount reads it
            return c.zero;
        // One form for every road in: ".5" and "0012" are stored as "0.50" and "12.00".
        if (!IsStoredAmountForm(value))
            value = TidyAmount(NormalizeAmountText(value));
        break;
    }
    case CheckSpec::MaxLength:
        if (c.trim)
            TrimSpacesOf(&value);
        // The message receives the limit as %1.
        if (value.size() > c.limit)
            return c.message.arg(c.limit);
        break;
    case CheckSpec::IdDigits:
        // Only the trimmed length is tested. At least kIdDigitsChars characters are needed.
        TrimSpacesOf(&value);
        // Length only: letters and a longer imported text pass as they stand.
        if (value.size() < kIdDigitsChars)
            return c.message;
        break;
    case CheckSpec::Set:
        // Never fails. It overwrites the value with the text held in message.
        value = c.message;
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<CheckFault> RunRecordChecks(const std::vector<CheckSpec>& checks,
                                          std::map<int, QString>& values,
                                          const std::function<bool(int)>& isChecked) {
    // operator[] adds an empty entry for an id with no value, so such a check sees "".
    return RunRecordChecks(
        checks, [&](size_t i) -> QString& { return values[checks[i].id]; }, isChecked);
}

std::optional<CheckFault> RunRecordChecks(const std::vector<CheckSpec>& checks,
                                          const std::function<QString&(size_t)>& valueOf,
                                          const std::function<bool(int)>& isChecked) {
    // Checks run in order. Edits made by earlier checks remain in the values even when a later
    // check fails.
    for (size_t i = 0; i < checks.size(); ++i) {
        const CheckSpec& c = checks[i];
        // A zero condition id means no condition. onlyWhenChecked skips the check while its
        // control is unchecked, and unlessChecked skips it while its control is checked.
        if ((c.onlyWhenChecked && !isChecked(c.onlyWhenChecked)) ||
            (c.unlessChecked && isChecked(c.unlessChecked)))
            continue;
        if (std::optional<QString> text = CheckValue(c, valueOf(i)))
            return CheckFault{c.id, std::move(*text)};
    }
    return std::nullopt;
}

std::optional<CheckFault> FieldCharactersFault(const FieldSpec& field, QStringView value,
                                               QByteArray* ansi) {
    bool breaks = false, nul = false;
    // The whole value is scanned. A "|" or line break is reported before a NUL.
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        breaks = breaks || u == u'|' || u == u'\r' || u == u'\n';
        nul = nul || u == 0;
    }
    if (breaks)
        return CheckFault{field.id, field.label + QStringLiteral("不能包含“|”或换行符")};
    if (nul)
        return CheckFault{field.id, field.label + QStringLiteral("不能包含空字符")};
    QByteArray bytes;
    QByteArray* out = ansi ? ansi : &bytes;
    // The caller's buffer is emptied, not freed, and holds the ANSI bytes when no fault is found.
    out->resize(0); // its room kept for the next value
    if (!AppendAnsi(out, value)) {
        QString bad;
        // Runs again only to find the first character the code page cannot hold, which the message
        // then names.
        IsAnsiEncodable(value.toString(), &bad);
        return CheckFault{field.id,
                          field.label + QStringLiteral("含有无法保存的字符“%1”").arg(bad)};
    }
    return std::nullopt;
}

std::optional<CheckFault>
RunExportChecks(const std::vector<ExportCheckSpec>& checks,
                const std::function<QString(const ExportCheckSpec&)>& cell) {
    for (const ExportCheckSpec& c : checks) {
        // Cells are trimmed before each test, and the cell text itself is never changed.
        const QString text = TrimSpaces(cell(c));
        QString failure;
        // Only MaxLength accepts an empty cell. Required and Amount both fail on empty with the
        // check's message.
        if (c.kind == ExportCheckSpec::MaxLength) {
            if (text.size() > c.limit)
                failure = c.message.arg(c.limit);
        } else if (text.isEmpty()) {
            failure = c.message;
        } else if (c.kind == ExportCheckSpec::Amount) {
            // The amount must read as an amount text and convert with AmountTextToFen. Only after
            // that is it tested for being positive.
            if (!IsAmountText(text) || !AmountTextToFen(text))
                failure = c.malformed;
            else if (!IsPositiveAmount(text))
                failure = c.zero;
        }
        if (!failure.isEmpty())
            return CheckFault{c.field, failure};
    }
    return std::nullopt;
}

CheckSpec Required(int id, const QString& message) {
    return {CheckSpec::Required, id, message};
}

CheckSpec Chosen(int id, const QString& message) {
    // The same as Required except that trim is set false.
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
    // Always checks IDC_AMOUNT and trims it. Its three messages cover empty, malformed and zero
    // amounts.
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
    // The check is taken by value and returned with the condition set, so the argument is not
    // modified.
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
    // The required check comes before the digits check, so an empty account gets the required
    // message rather than the digits message.
    return {AccountRequired(accountId),
            Digits(accountId, QStringLiteral("收款账号请输入数字")),
            NameRequired(nameId),
            Amount(),
            Purpose(),
            RemarkAtMost()};
}

std::vector<CheckSpec> TransferRecordChecks(int accountId, int nameId,
                                            const std::vector<CheckSpec>& bankChecks) {
    // The page's bank checks come between the name and the amount.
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
    // An infoCode of 0 adds no information-code check.
    if (infoCode)
        record.push_back(InfoCode(infoCode));
    return record;
}

std::vector<ExportCheckSpec> TransferExportChecks(const QString& accountMessage, int accountId,
                                                  int nameId, ExportedRemark remark) {
    std::vector<ExportCheckSpec> exportRow = {CellRequired(accountId, accountMessage),
                                              CellRequired(nameId, QStringLiteral("请输入户名")),
                                              CellAmount()};
    // The remark cell is checked only when remark is Checked.
    if (remark == ExportedRemark::Checked)
        exportRow.push_back(CellRemarkAtMost());
    return exportRow;
}

std::vector<ExportCheckSpec> AgencyExportChecks(int accountBox, int nameBox) {
    // The cross-bank export checks with the agency account message and the remark checked.
    return TransferExportChecks(QStringLiteral("请保证收款账号不能为空"), accountBox, nameBox,
                                ExportedRemark::Checked);
}

} // namespace vlt::checks
