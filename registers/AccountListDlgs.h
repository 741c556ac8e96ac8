#pragma once
// Five of the six payee registers: the in-bank, same-city, real-time, collection and payroll
// registers. Each is the register frame driven by its description; the same-city register adds
// its clearing-bank lookup. The payee book is in QuickAccountListDlg.h.

#include "registers/RegisterDlg.h"

namespace vlt {

class BankDirectory;

// "InsideAccount.txt": account, virtual account, name, virtual name.
class CInsideAccountListDlg : public CRegisterDlg {
    Q_OBJECT
public:
    explicit CInsideAccountListDlg(QWidget* parent = nullptr);
    static const RegisterSpec& RegisterDescription();
};

// "NormalAccount.txt": account, name and the clearing house and bank, which "查询" looks up.
class CNormalAccountListDlg : public CRegisterDlg {
    Q_OBJECT
public:
    explicit CNormalAccountListDlg(BankDirectory& directory, QWidget* parent = nullptr);
    static const RegisterSpec& RegisterDescription();

protected:
    void OnBnClickedQuery() override;
};

// "UrgentAccount.txt": account, name, bank number, bank name (chosen from the bank directory).
class CUrgentAccountListDlg : public CRegisterDlg {
    Q_OBJECT
public:
    explicit CUrgentAccountListDlg(BankDirectory& directory, QWidget* parent = nullptr);
    static const RegisterSpec& RegisterDescription();
};

// "OutsideCollectionAccount.txt": the payers of the cross-bank collection page.
class COutsideCollectionAccountListDlg : public CRegisterDlg {
    Q_OBJECT
public:
    explicit COutsideCollectionAccountListDlg(BankDirectory& directory, QWidget* parent = nullptr);
    static const RegisterSpec& RegisterDescription();
};

// "PayrollCreditAccount.txt": the payroll page's five fields per line, of which the register
// shows the account and the name and keeps the contract number and the identity document as
// they are. Lines of the older two-field layout are read with those three empty.
class CPayrollCreditAccountListDlg : public CRegisterDlg {
    Q_OBJECT
public:
    explicit CPayrollCreditAccountListDlg(QWidget* parent = nullptr);
    static const RegisterSpec& RegisterDescription();
};

} // namespace vlt
