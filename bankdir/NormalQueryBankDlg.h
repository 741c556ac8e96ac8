#pragma once
// The same-city clearing bank lookup "同城票交银行信息": the clerk chooses a bank category, then a
// clearing bank of it, and sees the bank's number and its clearing house.
//
// Seen from the caller: run it with DoModal; on IDOK the four members hold the chosen bank. The
// name and the three values always come from one row of the bank directory (all three empty when
// the name in the bank box is none of the category's clearing banks). IDCANCEL ("取消", Esc,
// the close box): nothing was chosen.

#include "bankdir/BankQueryDialog.h"
#include "shell/ACEdit.h"

#include <vector>

namespace vlt {

class CNormalQueryBankDlg : public CBankQueryDialog {
    Q_OBJECT
public:
    explicit CNormalQueryBankDlg(BankDirectory& directory, QWidget* parent = nullptr);

    QString clearingHouseNo;
    QString clearingHouseName;
    QString clearingBankNo;
    QString clearingBankName;

    // An entry chosen in the category box's list.
    void OnCategoryChanged(int index);
    // An entry chosen in the bank box's list.
    void OnBankNameChanged(int index);
    // The bank box lost the focus.
    void OnBankNameLeft();

    CComboBox* CategoryBox() const;
    CComboBox* BankBox() const;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
    void OnCompletionKey(int controlId) override;
    void OnBoxLeft(int controlId) override;

private:
    void LoadClearingBanks(const QString& category);
    // Takes the bank the box stands on (or none) into the members and shows it.
    void TakeBank();

    CACEdit categoryAc_;
    CACEdit bankAc_;
    std::vector<ClearingBank> banks_; // of the category loaded last, in query order
};

} // namespace vlt
