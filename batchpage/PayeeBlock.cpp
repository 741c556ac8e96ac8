/*
 * Ties the payee block's account and name combo boxes to the page's register of payees. The
 * constructor turns the register selection into (line field, control id) fills and finds the name
 * box's field. Attach then wires picks and the two search buttons. Committing an account fills the
 * other fields from the register map or the register file. A pick fills every fill field from the
 * file line matched on that box's field, and a search narrows a box's list to matching values.
 * OnRegisterRead and OnPayeeAppended keep the account completion entries in step with the
 * register.
 */
#include "batchpage/PayeeBlock.h"

#include "batchpage/BatchPage.h"
#include "framework/Controls.h"
#include "framework/ProgramDirectory.h"
#include "framework/Prompter.h"
#include "shell/TextRecords.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalBlocker>

namespace vlt {

CPayeeBlock::CPayeeBlock(CBatchPageDlg& page, const PayeeBlockSpec& spec)
    : page_(page), spec_(spec) {
    // The selection pairs are (id, column); fills_ stores them reversed, as (field, id).
    // nameField_ is only set when the name box is one of the selection's fields.
    for (const auto& [id, field] : RegisterSelection(page.Spec().payeeRegister)) {
        fills_.push_back({field, id});
        if (id == spec_.nameBox)
            nameField_ = field;
    }
}

CComboBox* CPayeeBlock::Box(int id) const {
    return page_.Item<CComboBox>(id);
}

QString CPayeeBlock::RegisterPath() const {
    return ProgramFile(page_.Spec().payeeRegister.line.File());
}

void CPayeeBlock::Attach() {
    accountAc_.SubclassDlgItem(spec_.accountBox, &page_);
    accountAc_.InitAutoComplete();
    accountAc_.SetModeFlags(1);
    // The key field is read once here and captured by value by both account lambdas.
    const int keyField = page_.Spec().payeeRegister.line.KeyField();
    if (CComboBox* account = Box(spec_.accountBox)) {
        connect(account, qOverload<int>(&QComboBox::activated), this,
                [this, keyField](int index) { OnPicked(spec_.accountBox, index, keyField); });
    }
    if (CComboBox* name = Box(spec_.nameBox)) {
        connect(name, qOverload<int>(&QComboBox::activated), this,
                [this](int index) { OnPicked(spec_.nameBox, index, nameField_); });
    }
    if (auto* b = page_.Item<QAbstractButton>(spec_.searchAccountButton)) {
        connect(b, &QAbstractButton::clicked, this,
                [this, keyField] { Search(spec_.accountBox, keyField); });
    }
    if (auto* b = page_.Item<QAbstractButton>(spec_.searchNameButton))
        connect(b, &QAbstractButton::clicked, this, [this] { Search(spec_.nameBox, nameField_); });
}

void CPayeeBlock::OnRegisterRead() {
    accountAc_.RemoveAllEntries();
    for (const QString& account : page_.RegisterAccounts())
        accountAc_.AddEntry(account);
}

void CPayeeBlock::OnPayeeAppended(const QString& account) {
    accountAc_.AddEntry(account);
}

void CPayeeBlock::OnAdd() {
    // The texts are the page's input fields, which "新增" empties itself.
    if (!spec_.addEmptiesLists)
        return;
    ReplaceComboEntries(Box(spec_.accountBox), {});
    ReplaceComboEntries(Box(spec_.nameBox), {});
}

bool CPayeeBlock::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
    // wParam carries the sending control's id. Messages of other controls return false, so the
    // page handles them.
    if (int(wParam) != spec_.accountBox)
        return false;
    if (message == WM_KEYDOWN) {
        // Esc only closes the completion list: committing it would empty the fields the clerk
        // typed for a new payee.
        if (lParam != AC_KEY_ESCAPE)
            CommitAccount();
        return true;
    }
    if (message == WM_AC_DROPDOWN) {
        OnAccountDropDown();
        return true;
    }
    return false;
}

void CPayeeBlock::FillFromLine(const QStringList& line) {
    for (const auto& [field, id] : fills_) {
        // Fields past the line's end are skipped, leaving their controls as they are; for example,
        // field 5 of a four-field line.
        if (field >= 1 && field <= line.size())
            page_.SetValue(id, line.at(field - 1));
    }
}

void CPayeeBlock::CommitAccount() {
    // Reading the controls first keeps the clerk's other typed values, since UpdateData(false)
    // writes every value back.
    page_.UpdateData(true);
    const QString account = page_.Value(spec_.accountBox);
    if (account.isEmpty())
        return;
    // An account the register does not hold gives an empty line: the other fields are emptied.
    QStringList line;
    if (spec_.commitReadsFile)
        ReadRegisterRecordByField(RegisterPath(), account,
                                  page_.Spec().payeeRegister.line.KeyField(), &line);
    else
        line = page_.RegisterRecord(account);
    for (const auto& [field, id] : fills_) {
        // line.value gives an empty text past the end, which empties these fields. The account box
        // keeps its typed text.
        if (id != spec_.accountBox)
            page_.SetValue(id, line.value(field - 1));
    }
    page_.UpdateData(false);
}

void CPayeeBlock::OnPicked(int boxId, int index, int field) {
    CComboBox* box = Box(boxId);
    if (!box || index < 0)
        return;
    const QString picked = box->GetLBText(index);
    if (picked.isEmpty())
        return;
    QStringList line;
    ReadRegisterRecordByField(RegisterPath(), picked, field, &line);
    // Unlike a commit, a pick the file does not hold changes nothing.
    if (line.isEmpty())
        return;
    page_.UpdateData(true);
    FillFromLine(line);
    page_.UpdateData(false);
}

void CPayeeBlock::Search(int boxId, int field) {
    CComboBox* box = Box(boxId);
    if (!box)
        return;
    // The list is emptied before the checks, so an empty query or a failed search leaves it empty.
    ReplaceComboEntries(box, {});
    const QString text = box->GetWindowText();
    if (text.isEmpty()) {
        MessageBox(&page_, QStringLiteral("请输入查询条件"));
        return;
    }
    QStringList found;
    if (CollectRegisterField(RegisterPath(), text, field, &found) < 0) {
        MessageBox(&page_, QStringLiteral("账户名册中没有符合条件的信息"));
        return;
    }
    ReplaceComboEntries(box, found);
    // The list opened here shows what was found, not the whole register.
    openingResults_ = true;
    box->showPopup();
    openingResults_ = false;
}

void CPayeeBlock::OnAccountDropDown() {
    // With dropDownRefills off, the box keeps whatever list it already has.
    if (!spec_.dropDownRefills || openingResults_)
        return;
    // Every register account, the typed account kept in the box.
    ReplaceComboEntries(Box(spec_.accountBox), page_.RegisterAccounts());
}

} // namespace vlt
