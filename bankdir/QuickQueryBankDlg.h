#pragma once
// The large/small-value branch lookup "连行号查询": the clerk chooses the bank, the province, the
// city and then the branch, and sees the branch's number.
//
// Seen from the caller: run it with DoModal; on IDOK branchNo and branchName hold the chosen
// branch, the number always that of the branch named (empty when the name in the branch box is
// none of the branches listed for the city and bank). IDCANCEL ("取消", Esc, the close box):
// nothing was chosen.

#include "bankdir/BankQueryDialog.h"
#include "shell/ACEdit.h"

#include <vector>

namespace vlt {

class CQuickQueryBankDlg : public CBankQueryDialog {
    Q_OBJECT
public:
    explicit CQuickQueryBankDlg(BankDirectory& directory, QWidget* parent = nullptr);

    QString branchNo;
    QString branchName;

    void OnBankBoxFocus();
    void OnProvinceBoxFocus();
    // An entry chosen in the province, city or branch box's list.
    void OnProvinceChanged(int index);
    void OnCityChanged(int index);
    void OnBranchChanged(int index);
    // "确定"
    void OnBnClickedOk();

    CComboBox* BankBox() const;
    CComboBox* ProvinceBox() const;
    CComboBox* CityBox() const;
    CComboBox* BranchBox() const;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
    void OnCompletionKey(int controlId) override;
    void OnBoxFocus(int controlId) override;

private:
    void LoadCities(const QString& province);
    void LoadBranches(const QString& city);
    // Takes the branch the box stands on (or none) into the members and shows its number.
    void TakeBranch();

    CACEdit bankAc_;
    CACEdit provinceAc_;
    CACEdit cityAc_;
    CACEdit branchAc_;
    std::vector<ApsBranch> branches_; // of the city and bank loaded last, in query order
};

} // namespace vlt
