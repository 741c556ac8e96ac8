/*
 * Caches the directory's banks and answers name-to-number and number-to-name lookups for a page's
 * bank name box and bank number field. BankChoices rereads the directory only when its contents
 * version changes, and builds each text list and its hash table the first time it is asked for
 * one. CBankFields fills the box's list or the number completion when a control takes focus or the
 * box drops down. It skips the fill when the choices' generation matches what it last showed.
 * Picking a name, or committing either field, writes the matching value into the other field.
 */
#include "batchpage/BankFields.h"

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/Prompter.h"
#include "framework/WaitCursor.h"

#include <QFocusEvent>
#include <QListView>
#include <QSignalBlocker>
#include <limits>
#include <vector>

namespace vlt {

// ---------------------------------------------------------------- BankChoices

void BankChoices::RowsByText::Reset(size_t rows) {
    // At most two slots in three taken: a text is found in a probe or two.
    size_t size = 16;
    // The table grows by doubling until it is at least one and a half times the row count. For
    // example, 100 rows need 150, so it ends at 256 slots; 10 rows keep 16. No rows leave it
    // empty.
    while (size < rows + rows / 2)
        size *= 2;
    slots_.assign(rows ? size : 0, Slot{0, kFree});
}

size_t BankChoices::RowsByText::SlotOf(const std::vector<Bank>& banks, QStringView text,
                                       std::uint32_t hash) const {
    // Masking needs a power-of-two size, and the probe stops only because Reset always leaves free
    // slots.
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.row == kFree ||
            (slot.hash == hash && QStringView(banks[slot.row].*field_) == text))
            return i;
    }
}

bool BankChoices::RowsByText::Take(const std::vector<Bank>& banks, std::uint32_t row) {
    const QString& text = banks[row].*field_;
    const auto hash = std::uint32_t(qHash(QStringView(text)));
    Slot& slot = slots_[SlotOf(banks, text, hash)];
    // A repeated text overwrites the slot's row, so Find returns the last row with that text,
    // while the list shows the text only once.
    const bool first = slot.row == kFree;
    slot = {hash, row};
    return first;
}

std::optional<std::uint32_t> BankChoices::RowsByText::Find(const std::vector<Bank>& banks,
                                                           QStringView text) const {
    // An empty table comes from Reset(0): masking with size minus one would wrap around.
    if (slots_.empty())
        return std::nullopt;
    const Slot& slot = slots_[SlotOf(banks, text, std::uint32_t(qHash(text)))];
    if (slot.row == kFree)
        return std::nullopt;
    return slot.row;
}

Outcome BankChoices::Refresh() {
    if (!directory_)
        return {};
    const std::uint64_t version = directory_->ContentsVersion();
    // A version that has not changed since a successful read keeps the cached rows and every table
    // already built.
    if (read_ && version == readVersion_)
        return {};
    std::vector<Bank> banks;
    const Outcome rc = directory_->GetBanks(banks);
    // The old rows and both tables go before the result is checked, so a failed read leaves no
    // choices and bumps the generation; read_ stays false and the next call tries again.
    banks_.clear();
    for (Texts* texts : {&byName_, &byNumber_}) {
        texts->rows.Reset(0);
        texts->list.clear();
        texts->made = false;
    }
    ++generation_;
    // The row count is capped below the 32-bit maximum so every row index fits a slot's 32-bit
    // row.
    if (!rc.Ok() || banks.size() >= std::numeric_limits<std::uint32_t>::max()) {
        read_ = false;
        return rc;
    }
    banks_ = std::move(banks);
    read_ = true;
    readVersion_ = version;
    return {};
}

// Built lazily on the first lookup or list request after a refresh. Only first occurrences of
// non-empty texts join the list, so repeated or blank names show once or not at all.
const BankChoices::Texts& BankChoices::Made(Texts& texts) const {
    if (texts.made)
        return texts;
    // One lookup per bank: the table tells which texts came before.
    texts.rows.Reset(banks_.size());
    texts.list.reserve(qsizetype(banks_.size()));
    for (std::uint32_t row = 0; row < banks_.size(); ++row) {
        const QString& text = banks_[row].*texts.rows.Field();
        if (texts.rows.Take(banks_, row) && !text.isEmpty())
            texts.list.append(text);
    }
    texts.made = true;
    return texts;
}

std::optional<QString> BankChoices::NumberOf(const QString& name) const {
    const std::optional<std::uint32_t> row = Made(byName_).rows.Find(banks_, name);
    if (!row)
        return std::nullopt;
    return banks_[*row].bankNo;
}

std::optional<QString> BankChoices::NameOf(const QString& number) const {
    const std::optional<std::uint32_t> row = Made(byNumber_).rows.Find(banks_, number);
    if (!row)
        return std::nullopt;
    return banks_[*row].bankName;
}

// ---------------------------------------------------------------- CBankFields

CBankFields::CBankFields(CDialog* page, BankDirectory* directory, const Layout& layout)
    : QObject(page), page_(page), layout_(layout), choices_(directory) {}

CComboBox* CBankFields::NameBox() const {
    // A zero id in the layout means the page has no such control.
    return layout_.nameBox ? page_->Item<CComboBox>(layout_.nameBox) : nullptr;
}

CEdit* CBankFields::NumberField() const {
    return layout_.numberField ? page_->Item<CEdit>(layout_.numberField) : nullptr;
}

void CBankFields::Attach() {
    CComboBox* box = NameBox();
    if (box) {
        if (layout_.nameCompletes) {
            nameAc_.SubclassDlgItem(layout_.nameBox, page_);
            nameAc_.InitAutoComplete();
            nameAc_.SetModeFlags(1);
        }
        // Thousands of names: every row as high as the first, so the list never measures them.
        if (auto* view = qobject_cast<QListView*>(box->view()))
            view->setUniformItemSizes(true);
        // The filter sees focus-in, which fills the list before the user types.
        box->installEventFilter(this);
        // Only a choice sets the number: a name typed or confirmed by hand leaves it.
        connect(box, &CComboBox::selChange, this, &CBankFields::OnNamePicked);
        connect(box, &CComboBox::dropDown, this, &CBankFields::LoadNames);
    }
    if (CEdit* field = NumberField()) {
        if (layout_.numberCompletes) {
            numberAc_.SubclassDlgItem(layout_.numberField, page_);
            numberAc_.InitAutoComplete();
            numberAc_.SetModeFlags(1);
        }
        field->installEventFilter(this);
    }
}

bool CBankFields::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == NameBox())
            LoadNames();
        else if (watched == NumberField() && layout_.numberCompletes)
            LoadNumbers();
    }
    // The event still goes on to the control.
    return QObject::eventFilter(watched, event);
}

void CBankFields::Report(const Outcome& rc) {
    ReportFailure(page_, rc);
}

void CBankFields::LoadNames() {
    CComboBox* box = NameBox();
    if (!box)
        return;
    // The first entry reads and lists the whole directory (150,000 banks: about a second).
    WaitCursor wait;
    Report(choices_.Refresh());
    // The list is rebuilt only after a refresh has changed the rows, so each later focus costs one
    // version check.
    if (namesShown_ == choices_.Generation())
        return;
    namesShown_ = choices_.Generation();
    // The box's text and caret stay as they are: only the list is new.
    const int cursor = box->lineEdit() ? box->lineEdit()->cursorPosition() : 0;
    ReplaceComboEntries(box, choices_.Names());
    if (QLineEdit* edit = box->lineEdit()) {
        QSignalBlocker blockEdit(edit);
        edit->setCursorPosition(cursor);
    }
    if (layout_.nameCompletes) {
        nameAc_.RemoveAllEntries();
        nameAc_.AddEntries(choices_.Names());
    }
}

void CBankFields::LoadNumbers() {
    if (!NumberField() || !layout_.numberCompletes)
        return;
    WaitCursor wait;
    Report(choices_.Refresh());
    if (numbersShown_ == choices_.Generation())
        return;
    numbersShown_ = choices_.Generation();
    numberAc_.RemoveAllEntries();
    numberAc_.AddEntries(choices_.Numbers());
}

void CBankFields::SetFieldText(int id, const QString& text) {
    QWidget* control = page_->GetDlgItem(id);
    if (auto* box = qobject_cast<CComboBox*>(control)) {
        // Both the box and its edit are blocked, so setting the text does not raise selChange and
        // loop back into OnNamePicked.
        QSignalBlocker block(box);
        QSignalBlocker blockEdit(box->lineEdit());
        box->SetWindowText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QSignalBlocker block(edit);
        edit->setText(text);
    }
    // UpdateData(true) copies the new control text into the page's data.
    page_->UpdateData(true);
}

void CBankFields::OnNamePicked(int index) {
    CComboBox* box = NameBox();
    // A negative index means no entry is picked.
    if (!box || index < 0 || !layout_.numberField)
        return;
    const QString name = box->GetLBText(index);
    if (name.isEmpty())
        return;
    Report(choices_.Refresh());
    const std::optional<QString> number = choices_.NumberOf(name);
    if (number && !number->isEmpty())
        SetFieldText(layout_.numberField, *number);
}

// Returns true when the control is one of this pair, even when nothing is filled. That lets the
// caller treat the commit as handled.
bool CBankFields::OnCommit(int controlId) {
    if (!IsBankField(controlId))
        return false;
    const bool byNumber = controlId == layout_.numberField;
    const int other = byNumber ? layout_.nameBox : layout_.numberField;
    if (!other)
        return true;
    const QString value = page_->GetDlgItemText(controlId);
    if (value.isEmpty())
        return true;
    Report(choices_.Refresh());
    // A committed number looks up its name and a committed name its number, both through the last
    // row holding that text.
    const std::optional<QString> found =
        byNumber ? choices_.NameOf(value) : choices_.NumberOf(value);
    // A row without the other value leaves the field as it is, as a missing row does.
    if (found && !found->isEmpty())
        SetFieldText(other, *found);
    return true;
}

} // namespace vlt
