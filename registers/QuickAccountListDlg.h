#pragma once
// The payee book "收款人名册" ("QuickAccount.txt"): payees with their banks. Besides the frame's
// fields it has a group, whether the payee is held at the bank itself (" 是", which puts the bank
// in, or " 否"), the cross-bank route ("大小额" or "超级网银"; either pair may be wholly
// unchecked) and the routing-number lookup beside the bank name. It keeps no register map.
// Serving a page's request it offers its rows with check boxes and "选择/返回", which hands the
// ticked rows to the page; otherwise it has neither.

#include "registers/RegisterDlg.h"

namespace vlt {

class CQuickAccountListDlg : public CRegisterDlg {
    Q_OBJECT
public:
    explicit CQuickAccountListDlg(QWidget* parent = nullptr);
    static const RegisterSpec& RegisterDescription();

    void SetField(int index, const QString& value) override;
    void StoreRecordInRow(CListCtrl* list, int row) override;

protected:
    void OnBnClickedAdd() override;
    void OnBnClickedModify() override;
    void OnBnClickedQuery() override;
    void OnOwnBankYes();
    void OnOwnBankNo();
    void OnRouteClicked(bool hvps);
    bool OnInitDialog() override;
    void OnShowWindow(bool show) override;
    void DoDataExchange(CDataExchange& dx) override;
    void LoadRow(int row) override;
    bool CheckMore() override;
    void NormalizeLoadedRow(QStringList& cells) override;

private:
    void SetRadios(int yes, int no, int hvps, int super);
    // The bank fields, the route and "查询": open for a payee at another bank.
    void EnableBankFields(bool enable);

    int ownBankYes_ = 0;
    int ownBankNo_ = 0;
    int routeHvps_ = 0;
    int routeSuper_ = 0;
};

} // namespace vlt
