// The batch page's input block: the amount field, the record checks and the export checks, and
// the fields set from a record.
#include "batchpage/BatchPage.h"

#include "batchpage/Checks.h"
#include "framework/Prompter.h"
#include "shell/TextHelpers.h"
#include "shell/TextRecords.h"

#include <algorithm>

namespace vlt {

using namespace bp;
using checks::CheckFault;

void CBatchPageDlg::OnEnUpdateAmount() {
    if (settingUp_)
        return;
    UpdateData(true);
    QString words = values_[IDC_AMOUNT];
    AmountToChineseWords(&words);
    values_[IDC_AMOUNT_WORDS] = words;
    UpdateData(false);
}

void CBatchPageDlg::OnEnKillfocusAmount() {
    auto* amount = Item<CEdit>(IDC_AMOUNT);
    if (!amount || !amount->isEnabled())
        return;
    UpdateData(true);
    values_[IDC_AMOUNT] = NormalizeAmountText(values_[IDC_AMOUNT]);
    QString words = values_[IDC_AMOUNT];
    AmountToChineseWords(&words);
    values_[IDC_AMOUNT_WORDS] = words;
    UpdateData(false);
}

// ------------------------------------------------------------------ checks

QString CBatchPageDlg::CheckMessage(const QString& text, int lineNo, bool fromImport) {
    if (!fromImport)
        return text;
    return QStringLiteral("您所导入的文件中第%1条，").arg(lineNo) + text;
}

QString CBatchPageDlg::ExportCheckMessage(const QString& text, int rowNo) {
    return QStringLiteral("您所导出的记录中第%1条，").arg(rowNo) + text;
}

std::optional<CheckFault> CBatchPageDlg::FirstRecordFault(bool showChecked) {
    std::optional<CheckFault> fault = RunChecks();
    if (showChecked) // the fields show what the checks trimmed, tidied and set
        UpdateData(false);
    if (!fault)
        fault = CheckFieldCharacters();
    if (!fault)
        fault = CheckRecordLength();
    return fault;
}

bool CBatchPageDlg::ValidateRecord(int lineNo, bool fromImport) {
    const std::optional<CheckFault> fault = FirstRecordFault(!fromImport);
    if (!fault)
        return true;
    MessageBox(this, CheckMessage(fault->text, lineNo, fromImport));
    return false;
}

std::optional<CheckFault> CBatchPageDlg::RunChecks() {
    return checks::RunRecordChecks(
        spec_.checks.record, [this](size_t i) -> QString& { return values_.At(checkSlots_[i]); },
        [this](int id) { return IsChecked(id); });
}

std::optional<CheckFault> CBatchPageDlg::CheckFieldCharacters() {
    for (const FieldSpec& f : spec_.input.fields) {
        // A text of ASCII and characters GBK holds by themselves is looked at in one pass; the
        // converter settles any other.
        const QString& value = FieldValue(f);
        if (IsRecordSound(value))
            continue;
        if (std::optional<CheckFault> fault = checks::FieldCharactersFault(f, value))
            return fault;
    }
    return std::nullopt;
}

std::optional<CheckFault> CBatchPageDlg::CheckRecordLength() {
    // The characters passed their check: each takes at most two bytes in GBK, so a line within
    // the character limit is within the byte limit too.
    static_assert(2 * kRecordLineMaxChars <= kRecordLineMaxBytes);
    auto lineChars = [](const CellViews& fields) {
        qsizetype chars = 0;
        for (QStringView field : fields)
            chars += field.size() + 1; // and its "|"
        return chars;
    };
    // The row's text line: columns 1 to n-1 of the row, as the text export writes them ...
    CellViews& row = CellsFor(&rowCells_, ShownList()->GetColumnCount());
    FillRecordCells(&row);
    textLineCells_.assign(row.begin(), row.end());
    ToTextLineCells(&textLineCells_);
    bool fits =
        lineChars(textLineCells_) - 1 + spec_.outputs.textLineExtraChars <= kRecordLineMaxChars;
    // ... and the register line a new payee appends.
    if (fits && AppendsRowsToRegister()) {
        RegisterLineFields(&registerLineCells_);
        fits = lineChars(registerLineCells_) <= kRecordLineMaxChars;
    }
    if (fits)
        return std::nullopt;
    // Named: the longest field, the one to shorten.
    const FieldSpec* longest = nullptr;
    for (const FieldSpec& f : spec_.input.fields) {
        if (!longest || Value(f.id).size() > Value(longest->id).size())
            longest = &f;
    }
    return CheckFault{longest ? longest->id : 0,
                      QStringLiteral("%1内容过长（每条记录最多%2个字节、%3个字符）")
                          .arg(longest ? longest->label : QString())
                          .arg(kRecordLineMaxBytes)
                          .arg(kRecordLineMaxChars)};
}

bool CBatchPageDlg::CheckExportRows(CListCtrl* list) {
    for (int row = 0; row < list->GetItemCount(); ++row) {
        if (const std::optional<CheckFault> fault = CheckExportRow(row, list)) {
            MessageBox(this, ExportCheckMessage(fault->text, row + 1));
            return false;
        }
    }
    return true;
}

std::optional<CheckFault> CBatchPageDlg::CheckExportRow(int row, CListCtrl* list) const {
    return checks::RunExportChecks(spec_.checks.exportRow, [&](const ExportCheckSpec& c) {
        return list->GetItemText(row, ColumnOf(spec_.input, c.field));
    });
}

// ------------------------------------------------------------------ fields from a record

const QStringList& CBatchPageDlg::PurposeEntries() const {
    return spec_.input.purposeEntries.isEmpty() ? PaymentPurposeList() : spec_.input.purposeEntries;
}

void CBatchPageDlg::SetPurposeText(const QString& value) {
    switch (spec_.input.purposeRule) {
    case PurposeRule::FreeText:
        AssignText(&values_[IDC_PURPOSE], value);
        return;
    case PurposeRule::ExactEntry: {
        // An exact entry is matched whole: "0" is no code, and the empty text selects nothing
        // (every entry begins with it), so that the record's purpose check refuses both.
        const qsizetype entry = PurposeEntries().indexOf(value);
        values_[IDC_PURPOSE] = entry >= 0 ? PurposeEntries()[entry] : QString();
        return;
    }
    case PurposeRule::EntryBeginning:
        break;
    }
    // The entry the value begins with, searched from the second entry on and wrapping round as
    // the purpose box searches; the whole entry is the row's purpose. Every entry begins with
    // an empty text, which therefore selects none.
    QString entry;
    const QStringList& purposes = PurposeEntries();
    for (qsizetype i = 0; !value.isEmpty() && i < purposes.size(); ++i) {
        const QString& p = purposes[(i + 1) % purposes.size()];
        if (p.startsWith(value, Qt::CaseInsensitive)) {
            entry = p;
            break;
        }
    }
    values_[IDC_PURPOSE] = entry;
}

void CBatchPageDlg::SetField(int index, const QString& value) {
    const FieldSpec* f = FieldOfColumn(index + 1);
    if (!f)
        return;
    if (f->id == IDC_PURPOSE) {
        SetPurposeText(value);
        return;
    }
    // Copied into the value's own room, which it keeps from record to record.
    AssignText(&FieldValue(*f), value);
}

} // namespace vlt
