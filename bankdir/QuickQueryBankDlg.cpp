/*
 * Runs the cascading branch lookup. The bank and province boxes are refilled from the directory
 * each time they take the focus. A chosen or typed province refills the city box. A chosen or
 * typed city refills the branch box with the branches of that city and of the bank the bank box
 * shows. branches_ holds the rows behind the branch box in the same order. TakeBranch, reached by
 * choosing a branch, a completion key in the branch box or OK, turns the box's current text into
 * branchName and the number of the matching row.
 */
#include "bankdir/QuickQueryBankDlg.h"

#include "framework/Controls.h"
#include "framework/Prompter.h"
#include "res/BankLookupTemplates.h"

#include <QPushButton>

namespace vlt {

using namespace res;

CQuickQueryBankDlg::CQuickQueryBankDlg(BankDirectory& directory, QWidget* parent)
    : CBankQueryDialog(QuickQueryBankTemplate(), directory, parent) {}

CComboBox* CQuickQueryBankDlg::BankBox() const {
    return Item<CComboBox>(IDC_QQ_BANK);
}
CComboBox* CQuickQueryBankDlg::ProvinceBox() const {
    return Item<CComboBox>(IDC_QQ_PROVINCE);
}
CComboBox* CQuickQueryBankDlg::CityBox() const {
    return Item<CComboBox>(IDC_QQ_CITY);
}
CComboBox* CQuickQueryBankDlg::BranchBox() const {
    return Item<CComboBox>(IDC_QQ_BRANCH);
}

bool CQuickQueryBankDlg::OnInitDialog() {
    AttachCompletion(bankAc_, IDC_QQ_BANK);
    AttachCompletion(provinceAc_, IDC_QQ_PROVINCE);
    AttachCompletion(cityAc_, IDC_QQ_CITY);
    AttachCompletion(branchAc_, IDC_QQ_BRANCH);

    connect(ProvinceBox(), &QComboBox::activated, this, &CQuickQueryBankDlg::OnProvinceChanged);
    connect(CityBox(), &QComboBox::activated, this, &CQuickQueryBankDlg::OnCityChanged);
    connect(BranchBox(), &QComboBox::activated, this, &CQuickQueryBankDlg::OnBranchChanged);
    connect(Item<QPushButton>(IDC_QUERY_OK), &QPushButton::clicked, this,
            &CQuickQueryBankDlg::OnBnClickedOk);
    connect(Item<QPushButton>(IDC_QUERY_CANCEL), &QPushButton::clicked, this,
            &CQuickQueryBankDlg::OnCancel);
    UpdateData(false);
    return true;
}

void CQuickQueryBankDlg::DoDataExchange(CDataExchange& dx) {
    // branchName is not exchanged here; TakeBranch reads it from the branch box.
    DDX_Text(dx, IDC_QQ_BRANCH_NO, branchNo);
}

void CQuickQueryBankDlg::OnBoxFocus(int controlId) {
    if (controlId == IDC_QQ_BANK)
        OnBankBoxFocus();
    else if (controlId == IDC_QQ_PROVINCE)
        OnProvinceBoxFocus();
}

void CQuickQueryBankDlg::OnBankBoxFocus() {
    // Asked again at every focus, so the list follows the directory as it stands at that moment.
    QStringList banks;
    ReportFailure(this, directory_.GetApsBankNames(banks));
    FillBox(bankAc_, banks);
}

void CQuickQueryBankDlg::OnProvinceBoxFocus() {
    QStringList provinces;
    ReportFailure(this, directory_.GetApsProvinceNames(provinces));
    FillBox(provinceAc_, provinces);
}

void CQuickQueryBankDlg::LoadCities(const QString& province) {
    // An empty province leaves the city box as it was.
    if (province.isEmpty())
        return;
    QStringList cities;
    ReportFailure(this, directory_.GetApsCityNames(province, cities));
    FillBox(cityAc_, cities);
    UpdateData(false);
}

void CQuickQueryBankDlg::LoadBranches(const QString& city) {
    // The bank is the box's text, not a chosen entry, so a bank name typed by the clerk is used as
    // it stands.
    const QString bank = BankBox()->GetWindowText();
    // Both a city and a bank are needed. With either one empty, the branch box keeps its earlier
    // list and branches_ keeps its earlier rows, so the two still agree.
    if (city.isEmpty() || bank.isEmpty())
        return;
    // Cleared before the query so a failure cannot leave rows of an earlier city or bank to be
    // matched against the new list.
    branches_.clear();
    ReportFailure(this, directory_.GetApsBranches(city, bank, branches_));
    QStringList names;
    for (const ApsBranch& b : branches_)
        names.append(b.branchName);
    FillBox(branchAc_, names);
    UpdateData(false);
}

void CQuickQueryBankDlg::TakeBranch() {
    CComboBox* box = BranchBox();
    branchName = box->GetWindowText();
    // A row of 0 or more indexes branches_ directly; its order is that of the names handed to
    // FillBox.
    const int row = ChosenRow(box, branches_.size());
    if (row >= 0)
        branchNo = branches_[static_cast<size_t>(row)].branchNo;
    else
        branchNo.clear(); // a name that is no branch listed has no number
    UpdateData(false);
}

void CQuickQueryBankDlg::OnProvinceChanged(int index) {
    LoadCities(ProvinceBox()->GetLBText(index));
}

void CQuickQueryBankDlg::OnCityChanged(int index) {
    LoadBranches(CityBox()->GetLBText(index));
}

void CQuickQueryBankDlg::OnBranchChanged(int index) {
    (void)index; // the box stands on the entry chosen
    TakeBranch();
}

void CQuickQueryBankDlg::OnCompletionKey(int controlId) {
    // Text typed into the province or city box loads the next box the same way a chosen entry
    // does. A completion key in the bank box, or in any other control, does nothing here.
    switch (controlId) {
    case IDC_QQ_PROVINCE:
        LoadCities(ProvinceBox()->GetWindowText());
        break;
    case IDC_QQ_CITY:
        LoadBranches(CityBox()->GetWindowText());
        break;
    case IDC_QQ_BRANCH:
        TakeBranch();
        break;
    default:
        break;
    }
}

void CQuickQueryBankDlg::OnBnClickedOk() {
    // Goes through OnOK so a click and Enter end the dialog by the same steps.
    OnOK();
}

void CQuickQueryBankDlg::OnOK() {
    // A click and Enter alike: the branch the box shows now, looked up again.
    TakeBranch();
    // branchNo and branchName are set before EndDialog, so the caller reads them once DoModal
    // returns IDOK.
    EndDialog(IDOK);
}

} // namespace vlt
