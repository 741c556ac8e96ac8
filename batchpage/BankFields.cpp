#include "batchpage/BankFields.h"

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/Prompter.h"
#include "framework/WaitCursor.h"

#include <QFocusEvent>
#include <QListView>
#include <QSet>
#include <QSignalBlocker>
#include <vector>

namespace vlt {

// ---------------------------------------------------------------- BankChoices

Outcome BankChoices::Refresh() {
    if (!directory_)
        return {};
    const std::uint64_t version = directory_->ContentsVersion();
    if (read_ && version == readVersion_)
        return {};
    std::vector<Bank> banks;
    const Outcome rc = directory_->GetBanks(banks);
    names_.clear();
    numbers_.clear();
    numberOfName_.clear();
    nameOfNumber_.clear();
    ++generation_;
    if (!rc.Ok()) {
        read_ = false;
        return rc;
    }
    QSet<QString> seenNames, seenNumbers;
    for (const Bank& bank : banks) {
        numberOfName_.insert(bank.bankName, bank.bankNo); // the last row wins
        nameOfNumber_.insert(bank.bankNo, bank.bankName);
        if (!bank.bankName.isEmpty() && !seenNames.contains(bank.bankName)) {
            seenNames.insert(bank.bankName);
            names_.append(bank.bankName);
        }
        if (!bank.bankNo.isEmpty() && !seenNumbers.contains(bank.bankNo)) {
            seenNumbers.insert(bank.bankNo);
            numbers_.append(bank.bankNo);
        }
    }
    read_ = true;
    readVersion_ = version;
    return {};
}

std::optional<QString> BankChoices::NumberOf(const QString& name) const {
    auto it = numberOfName_.constFind(name);
    if (it == numberOfName_.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> BankChoices::NameOf(const QString& number) const {
    auto it = nameOfNumber_.constFind(number);
    if (it == nameOfNumber_.constEnd())
        return std::nullopt;
    return *it;
}

// ---------------------------------------------------------------- CBankFields

CBankFields::CBankFields(CDialog* page, BankDirectory* directory, const Layout& layout)
    : QObject(page), page_(page), layout_(layout), choices_(directory) {}

CComboBox* CBankFields::NameBox() const {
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
        for (const QString& name : choices_.Names())
            nameAc_.AddEntry(name);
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
    for (const QString& number : choices_.Numbers())
        numberAc_.AddEntry(number);
}

void CBankFields::SetFieldText(int id, const QString& text) {
    QWidget* control = page_->GetDlgItem(id);
    if (auto* box = qobject_cast<CComboBox*>(control)) {
        QSignalBlocker block(box);
        QSignalBlocker blockEdit(box->lineEdit());
        box->SetWindowText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QSignalBlocker block(edit);
        edit->setText(text);
    }
    page_->UpdateData(true);
}

void CBankFields::OnNamePicked(int index) {
    CComboBox* box = NameBox();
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
    const std::optional<QString> found =
        byNumber ? choices_.NameOf(value) : choices_.NumberOf(value);
    // A row without the other value leaves the field as it is, as a missing row does.
    if (found && !found->isEmpty())
        SetFieldText(other, *found);
    return true;
}

} // namespace vlt
