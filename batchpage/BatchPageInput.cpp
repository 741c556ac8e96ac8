// The batch page's input block: the amount field, the record checks and the export checks, and
// the fields set from a record.
#include "batchpage/BatchPage.h"

#include "framework/Codec.h"
#include "framework/Prompter.h"
#include "shell/TextHelpers.h"
#include "shell/TextRecords.h"

#include <algorithm>

namespace vlt {

using namespace bp;

namespace {

// The identity digits hold at least the last six characters of an identity card number.
constexpr int kIdDigitsChars = 6;

// The amount tidied to two decimals: ".00" appended without a point, "00" after a trailing
// point, "0" after a single decimal.
QString TidyAmount(const QString& amount) {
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

} // namespace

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

bool CBatchPageDlg::ValidateRecord(int lineNo, bool fromImport) {
    return RunChecks(lineNo, fromImport) && CheckFieldCharacters(lineNo, fromImport) &&
           CheckRecordLength(lineNo, fromImport);
}

bool CBatchPageDlg::RunChecks(int lineNo, bool fromImport) {
    auto fail = [&](const QString& text) {
        MessageBox(this, CheckMessage(text, lineNo, fromImport));
        return false;
    };
    for (const CheckSpec& c : spec_.checks.record) {
        if ((c.onlyWhenChecked && !IsChecked(c.onlyWhenChecked)) ||
            (c.unlessChecked && IsChecked(c.unlessChecked)))
            continue;
        QString& value = values_[c.id];
        switch (c.kind) {
        case CheckSpec::Required:
            if (c.trim) {
                TrimSpacesOf(&value);
                if (!fromImport) // an import shows its last line once it is done
                    UpdateData(false);
            }
            if (value.isEmpty())
                return fail(c.message);
            break;
        case CheckSpec::Digits:
            if (!IsAllDigits(value))
                return fail(c.message);
            break;
        case CheckSpec::Amount:
            TrimSpacesOf(&value);
            if (value.isEmpty())
                return fail(c.message);
            if (!IsAmountText(value))
                return fail(c.malformed);
            if (const std::optional<qint64> fen = AmountTextToFen(value); !fen)
                return fail(c.malformed);
            else if (*fen <= 0) // read once: as IsPositiveAmount reads it
                return fail(c.zero);
            // One form for every road in: ".5" and "0012" are stored as "0.50" and "12.00".
            value = TidyAmount(NormalizeAmountText(value));
            break;
        case CheckSpec::MaxLength:
            if (c.trim) {
                TrimSpacesOf(&value);
                if (!fromImport) // an import shows its last line once it is done
                    UpdateData(false);
            }
            if (value.size() > c.limit)
                return fail(c.message.arg(c.limit));
            break;
        case CheckSpec::IdDigits:
            TrimSpacesOf(&value);
            if (!fromImport)
                UpdateData(false);
            // Length only: letters and a longer imported text pass as they stand.
            if (value.size() < kIdDigitsChars)
                return fail(c.message);
            break;
        case CheckSpec::Set:
            value = c.message;
            if (!fromImport)
                UpdateData(false);
            break;
        }
    }
    return true;
}

bool CBatchPageDlg::CheckFieldCharacters(int lineNo, bool fromImport) {
    for (size_t i = 0; i < spec_.input.fields.size(); ++i) {
        const FieldSpec& f = spec_.input.fields[i];
        const QString& value = *fieldValues_[i];
        // A field as it came from a GBK record line holds no "|" (the line was split at them)
        // nor a line break (such lines are refused), and can be written in GBK again: it is not
        // looked at a second time. Typed and workbook text is.
        if (fileFields_[i].Holds(value))
            continue;
        if (value.contains(QLatin1Char('|')) || value.contains(QLatin1Char('\r')) ||
            value.contains(QLatin1Char('\n'))) {
            MessageBox(this, CheckMessage(f.label + QStringLiteral("不能包含“|”或换行符"), lineNo,
                                          fromImport));
            return false;
        }
        if (value.contains(QChar(u'\0'))) {
            MessageBox(
                this, CheckMessage(f.label + QStringLiteral("不能包含空字符"), lineNo, fromImport));
            return false;
        }
        QString bad;
        if (!IsAnsiEncodable(value, &bad)) {
            MessageBox(this,
                       CheckMessage(f.label + QStringLiteral("含有无法保存的字符“%1”").arg(bad),
                                    lineNo, fromImport));
            return false;
        }
    }
    return true;
}

bool CBatchPageDlg::CheckRecordLength(int lineNo, bool fromImport) {
    // The characters passed their check: each takes at most two bytes in GBK, so a line within
    // the character limit is within the byte limit too.
    static_assert(2 * kRecordLineMaxChars <= kRecordLineMaxBytes);
    auto lineChars = [](const CellViews& fields) {
        qsizetype chars = 0;
        for (QStringView field : fields)
            chars += field.size() + 1; // and its "|"
        return chars;
    };
    // The row's text line: columns 1 to n-1, as the text export writes them ...
    CellViews& cells = CellsFor(&textLineCells_, ShownList()->GetColumnCount());
    FillTextLineCells(&cells);
    bool fits = lineChars(cells) - 1 + spec_.outputs.textLineExtraChars <= kRecordLineMaxChars;
    // ... and the register line a new payee appends.
    if (fits && AppendsRowsToRegister()) {
        RegisterLineFields(&registerLineCells_);
        fits = lineChars(registerLineCells_) <= kRecordLineMaxChars;
    }
    if (fits)
        return true;
    // Named: the longest field, the one to shorten.
    const FieldSpec* longest = nullptr;
    for (const FieldSpec& f : spec_.input.fields) {
        if (!longest || Value(f.id).size() > Value(longest->id).size())
            longest = &f;
    }
    const QString text = QStringLiteral("%1内容过长（每条记录最多%2个字节、%3个字符）")
                             .arg(longest ? longest->label : QString())
                             .arg(kRecordLineMaxBytes)
                             .arg(kRecordLineMaxChars);
    MessageBox(this, CheckMessage(text, lineNo, fromImport));
    return false;
}

bool CBatchPageDlg::CheckExportRows(CListCtrl* list) {
    for (int row = 0; row < list->GetItemCount(); ++row) {
        if (!CheckExportRow(row, list))
            return false;
    }
    return true;
}

bool CBatchPageDlg::CheckExportRow(int row, CListCtrl* list) {
    const QString prefix = QStringLiteral("您所导出的记录中第%1条，").arg(row + 1);
    for (const ExportCheckSpec& c : spec_.checks.exportRow) {
        const QString cell = TrimSpaces(list->GetItemText(row, ColumnOf(spec_.input, c.field)));
        QString failure;
        if (c.kind == ExportCheckSpec::MaxLength) {
            if (cell.size() > c.limit)
                failure = c.message.arg(c.limit);
        } else if (cell.isEmpty()) {
            failure = c.message;
        } else if (c.kind == ExportCheckSpec::Amount) {
            if (!IsAmountText(cell) || !AmountTextToFen(cell))
                failure = c.malformed;
            else if (!IsPositiveAmount(cell))
                failure = c.zero;
        }
        if (!failure.isEmpty()) {
            MessageBox(this, prefix + failure);
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------------ fields from a record

const QStringList& CBatchPageDlg::PurposeEntries() const {
    return spec_.input.purposeEntries.isEmpty() ? PaymentPurposeList() : spec_.input.purposeEntries;
}

void CBatchPageDlg::SetPurposeText(const QString& value) {
    switch (spec_.input.purposeRule) {
    case PurposeRule::FreeText:
        values_[IDC_PURPOSE] = value;
        return;
    case PurposeRule::ExactEntry:
        // An exact entry is matched whole: "0" is no code, and the empty text selects nothing
        // (every entry begins with it), so that the record's purpose check refuses both.
        values_[IDC_PURPOSE] = PurposeEntries().contains(value) ? value : QString();
        return;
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

void CBatchPageDlg::SetFieldFromFile(int index, QStringView value, QByteArrayView ansi) {
    const FieldSpec* f = FieldOfColumn(index + 1);
    if (!f) { // the row number, or a column no field holds: the page may still want it
        AssignText(&otherFileField_, value);
        SetField(index, otherFileField_);
        return;
    }
    // The text and its bytes copied into the field's own strings, which keep their room from
    // line to line; the input value is set from them with the page's own conversions.
    FileField& from = fileFields_[size_t(f - spec_.input.fields.data())];
    AssignText(&from.value, value);
    from.ansi.resize(ansi.size());
    std::copy(ansi.begin(), ansi.end(), from.ansi.data());
    SetField(index, from.value);
}

void CBatchPageDlg::SetField(int index, const QString& value) {
    const FieldSpec* f = FieldOfColumn(index + 1);
    if (!f)
        return;
    if (f->id == IDC_PURPOSE) {
        SetPurposeText(value);
        return;
    }
    // In the value's own room: an import sets every field of every line.
    AssignText(&FieldValue(*f), value);
}

} // namespace vlt
