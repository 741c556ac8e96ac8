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
    recordCellsChecked_ = false;
    if (fromImport)
        BeginRegisterLook();
    const std::optional<CheckFault> fault = FirstRecordFault(!fromImport);
    if (!fault) {
        // An import stores the record next, on the cells its length was checked on.
        recordCellsChecked_ = fromImport;
        return true;
    }
    MessageBox(this, CheckMessage(fault->text, lineNo, fromImport));
    return false;
}

std::optional<CheckFault> CBatchPageDlg::RunChecks() {
    return checks::RunRecordChecks(spec_.checks.record, checkValues_,
                                   [this](int id) { return IsChecked(id); });
}

std::optional<CheckFault> CBatchPageDlg::CheckFieldCharacters() {
    for (size_t i = 0; i < spec_.input.fields.size(); ++i) {
        const QString& value = *fieldValues_[i];
        // A field as it came from a GBK record line holds no "|" (the line was split at them)
        // nor a line break (such lines are refused), and can be written in GBK again.
        if (fileFields_[i].Holds(value))
            continue;
        // Nor does a workbook's text that the import found sound, which the value still is.
        if (const QStringView sheet = soundSheetFields_[i];
            sheet.data() == value.constData() && sheet.size() == value.size() && !sheet.isNull())
            continue;
        // Nor does a text of ASCII and characters GBK holds by themselves, looked at in one
        // pass: the line encodes it as it is written.
        if (IsRecordSound(value))
            continue;
        // What the converter settles, once for a value repeated from row to row.
        FileField& checked = checkedFields_[i];
        if (checked.Holds(value))
            continue;
        if (std::optional<CheckFault> fault =
                checks::FieldCharactersFault(spec_.input.fields[i], value, &checked.ansi)) {
            checked.value.clear();
            checked.ansi.clear();
            return fault;
        }
        AssignText(&checked.value, value);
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

void CBatchPageDlg::FileField::Keep(QStringView text, QByteArrayView bytes) {
    keptText.assign(text.utf16(), size_t(text.size()));
    keptBytes.assign(bytes.data(), size_t(bytes.size()));
    value = RawText(QStringView(keptText.data(), qsizetype(keptText.size())));
    ansi = RawBytes(QByteArrayView(keptBytes.data(), qsizetype(keptBytes.size())));
}

void CBatchPageDlg::FileField::Refer(QStringView text, QByteArrayView bytes) {
    value = RawText(text);
    ansi = RawBytes(bytes);
}

void CBatchPageDlg::KeepFileLine(QStringView line, QByteArrayView ansi) {
    if (line.size() > kRecordLineMaxChars || ansi.size() > kRecordLineMaxBytes) {
        fileLineFrom_ = QStringView();
        fileBytesFrom_ = QByteArrayView();
        return;
    }
    if (fileLineText_.capacity() < size_t(kRecordLineMaxChars)) {
        fileLineText_.reserve(size_t(kRecordLineMaxChars));
        fileLineBytes_.reserve(size_t(kRecordLineMaxBytes));
    }
    fileLineText_.assign(line.utf16(), size_t(line.size()));
    fileLineBytes_.assign(ansi.data(), size_t(ansi.size()));
    fileLineFrom_ = line;
    fileBytesFrom_ = ansi;
}

void CBatchPageDlg::SetFieldFromFile(int index, QStringView value, QByteArrayView ansi) {
    const FieldSpec* f = FieldOfColumn(index + 1);
    if (!f) { // the row number, or a column no field holds: the page may still want it
        AssignText(&otherFileField_, value);
        SetField(index, otherFileField_);
        return;
    }
    // The text and its bytes as the page keeps them: in its copy of the line, or copied into
    // the field's own strings, which keep their room from line to line. The input value is set
    // from them with the page's own conversions.
    FileField& from = fileFields_[size_t(f - spec_.input.fields.data())];
    const qsizetype textAt = PlaceIn(value, fileLineFrom_);
    const qsizetype bytesAt = PlaceIn(ansi, fileBytesFrom_);
    if (textAt >= 0 && bytesAt >= 0)
        from.Refer(QStringView(fileLineText_).sliced(textAt, value.size()),
                   QByteArrayView(fileLineBytes_).sliced(bytesAt, ansi.size()));
    else
        from.Keep(value, ansi);
    // While an import runs, the input value refers to the text kept here (SetField): only the
    // next line changes the kept text, and it sets the value again at once.
    SetField(index, from.value);
}

std::span<const CBaseDialog::SheetFieldSlot> CBatchPageDlg::SheetFieldSlots() {
    // While an import runs, the input value refers to the sheet's text (SetField), which stays
    // as it is until the import is over: a field is given it at once, but for the purpose and
    // the fields the page sets its own way, which SetField sets.
    if (!importRunning_)
        return {};
    if (sheetFields_.size() != fieldOfColumn_.size()) {
        sheetFields_.assign(fieldOfColumn_.size(), {});
        for (size_t k = 0; k + 1 < fieldOfColumn_.size(); ++k) {
            const FieldSpec* f = fieldOfColumn_[k + 1];
            if (!f)
                continue;
            const size_t place = size_t(f - spec_.input.fields.data());
            sheetFields_[k].sound = &soundSheetFields_[place];
            if (f->id != IDC_PURPOSE && !SetsFieldItsOwnWay(int(k)))
                sheetFields_[k].value = fieldValues_[place];
        }
    }
    return sheetFields_;
}

void CBatchPageDlg::SetField(int index, const QString& value) {
    const FieldSpec* f = FieldOfColumn(index + 1);
    if (!f)
        return;
    if (f->id == IDC_PURPOSE) {
        SetPurposeText(value);
        return;
    }
    // While an import runs, the value is taken as it is, even one that refers to the import's
    // text (SetFieldFromFile, SheetFieldSlots): RunImport puts values of the page's own back
    // as soon as the import is over, and a check that changes a value makes it a string of its
    // own. Otherwise it is copied into the value's own room.
    if (importRunning_)
        FieldValue(*f) = value;
    else
        AssignText(&FieldValue(*f), value);
}

} // namespace vlt
