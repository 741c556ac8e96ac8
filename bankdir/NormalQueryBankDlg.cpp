/*
 * Runs the same-city clearing bank lookup. When the dialog opens, the category box is filled once
 * from the directory. Choosing or typing a category reloads banks_ and the bank box from the
 * directory. Choosing a bank entry, leaving the bank box, a completion key in it, and OK all go
 * through TakeBank. TakeBank matches the box to a row of banks_ and copies that row's values into
 * the members before showing them. banks_ and the bank box's entries are filled from the same list
 * in the same order, so a row of the box is also an index into banks_.
 */
#include "bankdir/NormalQueryBankDlg.h"

#include "framework/Controls.h"
#include "framework/Prompter.h"
#include "res/BankLookupTemplates.h"

#include <QPushButton>

namespace vlt {

using namespace res;

CNormalQueryBankDlg::CNormalQueryBankDlg(BankDirectory& directory, QWidget* parent)
    : CBankQueryDialog(NormalQueryBankTemplate(), directory, parent) {}

CComboBox* CNormalQueryBankDlg::CategoryBox() const {
    return Item<CComboBox>(IDC_NQ_CATEGORY);
}
CComboBox* CNormalQueryBankDlg::BankBox() const {
    return Item<CComboBox>(IDC_NQ_BANK);
}

bool CNormalQueryBankDlg::OnInitDialog() {
    AttachCompletion(categoryAc_, IDC_NQ_CATEGORY);
    AttachCompletion(bankAc_, IDC_NQ_BANK);
    QStringList categories;
    // A failed query is shown to the clerk, and the dialog still opens with the box filled from
    // whatever categories holds afterwards.
    ReportFailure(this, directory_.GetSameCityBankNames(categories));
    FillBox(categoryAc_, categories);

    connect(CategoryBox(), &QComboBox::activated, this, &CNormalQueryBankDlg::OnCategoryChanged);
    connect(BankBox(), &QComboBox::activated, this, &CNormalQueryBankDlg::OnBankNameChanged);
    connect(Item<QPushButton>(IDC_QUERY_OK), &QPushButton::clicked, this,
            &CNormalQueryBankDlg::OnOK);
    connect(Item<QPushButton>(IDC_QUERY_CANCEL), &QPushButton::clicked, this,
            &CNormalQueryBankDlg::OnCancel);
    // Puts the members as the caller set them into the controls before the dialog shows.
    UpdateData(false);
    return true;
}

void CNormalQueryBankDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_NQ_HOUSE_NO, clearingHouseNo);
    DDX_Text(dx, IDC_NQ_HOUSE_NAME, clearingHouseName);
    DDX_Text(dx, IDC_NQ_BANK_NO, clearingBankNo);
}

void CNormalQueryBankDlg::LoadClearingBanks(const QString& category) {
    // Emptied first so that a failed query cannot leave rows of an earlier category behind for
    // TakeBank to match against the new list.
    banks_.clear();
    ReportFailure(this, directory_.GetClearingBanks(category, banks_));
    QStringList names;
    for (const ClearingBank& b : banks_)
        names.append(b.clearingBankName);
    FillBox(bankAc_, names);
}

void CNormalQueryBankDlg::OnCategoryChanged(int index) {
    const QString category = CategoryBox()->GetLBText(index);
    // An empty entry loads nothing, so the bank box keeps the banks of the category loaded last.
    if (category.isEmpty())
        return;
    LoadClearingBanks(category);
    UpdateData(false);
}

void CNormalQueryBankDlg::TakeBank() {
    CComboBox* box = BankBox();
    clearingBankName = box->GetWindowText();
    // A row of 0 or more is used directly as an index into banks_, whose order is that of the
    // names handed to FillBox.
    const int row = ChosenRow(box, banks_.size());
    if (row >= 0) {
        const ClearingBank& b = banks_[static_cast<size_t>(row)];
        clearingHouseName = b.clearingHouseName;
        clearingHouseNo = b.clearingHouseNo;
        clearingBankNo = b.clearingBankNo;
    } else {
        // A name that is no clearing bank of the category has no numbers.
        clearingHouseName.clear();
        clearingHouseNo.clear();
        clearingBankNo.clear();
    }
    UpdateData(false);
}

void CNormalQueryBankDlg::OnBankNameChanged(int index) {
    (void)index; // the box stands on the entry chosen
    TakeBank();
}

void CNormalQueryBankDlg::OnBankNameLeft() {
    TakeBank();
}

// Only the bank box acts on losing the focus; the category box loads banks only when an entry is
// chosen or a completion key is pressed in it.
void CNormalQueryBankDlg::OnBoxLeft(int controlId) {
    if (controlId == IDC_NQ_BANK)
        OnBankNameLeft();
}

void CNormalQueryBankDlg::OnCompletionKey(int controlId) {
    if (controlId == IDC_NQ_CATEGORY) {
        CComboBox* box = CategoryBox();
        const QString typed = box->GetWindowText();
        if (typed.isEmpty())
            return;
        // The banks listed are those of the category the box shows: the entry the typed text
        // begins, or the typed text itself when it begins none.
        const int found = box->SelectString(-1, typed);
        LoadClearingBanks(found >= 0 ? box->GetLBText(found) : typed);
        UpdateData(false);
    } else if (controlId == IDC_NQ_BANK) {
        TakeBank();
    }
}

void CNormalQueryBankDlg::OnOK() {
    // The name and its values are taken again from what the bank box shows now.
    TakeBank();
    // TakeBank has run by now, so the members are final when DoModal returns IDOK.
    EndDialog(IDOK);
}

} // namespace vlt
