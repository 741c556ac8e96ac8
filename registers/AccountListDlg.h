#pragma once
// The register page "账户名册": it holds the six payee registers. Reached from the navigation it
// shows the payee book under its one tab "收款人名册". A business page asks it for a register
// by posting WM_OPEN_REGISTER (wParam the page, lParam its RegisterCode) and hiding itself; the
// page then gets the register in selection mode, whose "选择/返回" hands the register's list to
// the page's AcceptRegisterSelection and shows the page again.

#include "shell/BaseDialog.h"

#include <QPointer>
#include <array>

namespace vlt {

class BankDirectory;
class CInsideAccountListDlg;
class CNormalAccountListDlg;
class CUrgentAccountListDlg;
class CQuickAccountListDlg;
class COutsideCollectionAccountListDlg;
class CPayrollCreditAccountListDlg;

class CAccountListDlg : public CBaseDialog {
    Q_OBJECT
public:
    explicit CAccountListDlg(BankDirectory& directory, QWidget* parent = nullptr);
    ~CAccountListDlg() override;

    int CanLeavePage() override;
    // Called by a register's "选择/返回": hands the list to the page that asked and shows it.
    // -1 when no page asked.
    int AcceptRegisterSelection(CListCtrl* registerList) override;
    LRESULT OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

    // The register for a RegisterCode (200 to 205), nullptr for another code.
    CBaseDialog* Register(int registerCode) const;
    CBaseDialog* CurrentRegister() const { return tabs_[size_t(currentTab_)]; }
    CBaseDialog* RequestingPage() const { return requestingPage_; }

protected:
    bool OnInitDialog() override;
    void OnShowWindow(bool show) override;

private:
    void OpenRegister(CBaseDialog* page, int registerCode);

    BankDirectory& directory_;
    CInsideAccountListDlg* insideRegister_ = nullptr;
    CNormalAccountListDlg* normalRegister_ = nullptr;
    CUrgentAccountListDlg* urgentRegister_ = nullptr;
    CQuickAccountListDlg* payeeBook_ = nullptr;
    COutsideCollectionAccountListDlg* collectionRegister_ = nullptr;
    CPayrollCreditAccountListDlg* payrollRegister_ = nullptr;
    QPointer<CBaseDialog> requestingPage_;
    // The register of each RegisterCode, at the code minus 200.
    std::array<CBaseDialog*, 6> tabs_{};
    int currentTab_ = 1;
    bool opening_ = false; // showing itself for a request
};

} // namespace vlt
