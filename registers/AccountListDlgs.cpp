/*
 * Describes five payee registers as static RegisterSpec values that CRegisterDlg runs. Each spec
 * gives the register's template and its file name from RegisterLayout of its record type, along
 * with the list columns, the column each input control fills, the checks with their messages and
 * an Excel name. Each spec is built once by an immediately invoked lambda on its first use.
 * Registers holding bank numbers get the BankDirectory, and the same-city register adds a query
 * that fills its clearing fields from CNormalQueryBankDlg.
 */
#include "registers/AccountListDlgs.h"

#include "bankdir/NormalQueryBankDlg.h"
#include "res/RegisterTemplates.h"

namespace vlt {

using namespace res;
using namespace res::rg;

namespace {

// kRight is used for the row number column. kLeft is given explicitly only to the same-city
// register's clearing bank number and name columns.
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

// Every register in this file starts with this 50-wide, right-aligned "序号" column, so the list
// columns start at 1.
RegisterColumn NumberColumn() {
    return {QStringLiteral("序号"), 50, kRight};
}

} // namespace

// ------------------------------------------------------------------ in-bank

const RegisterSpec& CInsideAccountListDlg::RegisterDescription() {
    // The lambda lets the spec be filled member by member and still be stored as a const static,
    // which is built once.
    static const RegisterSpec spec = [] {
        RegisterSpec s;
        s.tmpl = &InsideAccountListTemplate();
        s.fileName = RegisterLayout<InsideAccountRecord>::kFileName;
        s.columns = {NumberColumn(),
                     {QStringLiteral("账号"), 120},
                     {QStringLiteral("虚拟账号"), 180},
                     {QStringLiteral("账户名称"), 120},
                     {QStringLiteral("虚拟账户名称"), 180}};
        // Each pair maps a list column to its input control; columns 1 to 4 match the four record
        // fields.
        s.fields = {{1, IDC_IA_ACCOUNT},
                    {2, IDC_IA_VIRTUAL_ACCOUNT},
                    {3, IDC_IA_NAME},
                    {4, IDC_IA_VIRTUAL_NAME}};
        // Checks refer to list columns: the account in column 1 must be present and not repeated,
        // and the account name in column 3 is required. The virtual account and the virtual name
        // may stay empty.
        s.checks = {{RegisterCheck::Required, 1, QStringLiteral("请保证账号不能为空")},
                    {RegisterCheck::Unique, 1, QStringLiteral("账号不能重复")},
                    {RegisterCheck::Required, 3, QStringLiteral("请输入账户名称")}};
        s.excelName = QStringLiteral("行内往来名册");
        s.makeIndex = MakeRegisterIndex<InsideAccountRecord>;
        // Saved by its own changes only; leaving keeps its rows until it is shown again.
        s.saveOnLeave = false;
        s.selectAddedRow = false;
        s.resetOffersModify = true;
        return s;
    }();
    return spec;
}

// No BankDirectory is passed, since in-bank accounts carry no bank number.
CInsideAccountListDlg::CInsideAccountListDlg(QWidget* parent)
    : CRegisterDlg(RegisterDescription(), nullptr, parent) {}

// ------------------------------------------------------------------ same-city

const RegisterSpec& CNormalAccountListDlg::RegisterDescription() {
    static const RegisterSpec spec = [] {
        RegisterSpec s;
        s.tmpl = &NormalAccountListTemplate();
        s.fileName = RegisterLayout<NormalAccountRecord>::kFileName;
        s.columns = {NumberColumn(),
                     {QStringLiteral("收款账号"), 120},
                     {QStringLiteral("收款账户名称"), 180},
                     {QStringLiteral("交换所号"), 120},
                     {QStringLiteral("交换所名称"), 180},
                     {QStringLiteral("交换所行号"), 120, kLeft},
                     {QStringLiteral("交换所银行名称"), 120, kLeft}};
        // Some fields carry a third number, here 30 on the account name; the other fields leave it
        // out.
        s.fields = {{1, IDC_NA_ACCOUNT},           {2, IDC_NA_NAME, 30},
                    {3, IDC_NA_CLEARING_HOUSE_NO}, {4, IDC_NA_CLEARING_HOUSE_NAME},
                    {5, IDC_NA_CLEARING_BANK_NO},  {6, IDC_NA_CLEARING_BANK_NAME}};
        s.inputExtras = {IDC_RG_QUERY};
        // The clearing house number must be present and all digits, and the clearing bank number
        // in column 5 is required. The house name in column 4 and the bank name in column 6 are
        // not checked.
        s.checks = {{RegisterCheck::Required, 1, QStringLiteral("请保证账号长度不能为空")},
                    {RegisterCheck::Unique, 1, QStringLiteral("收款账号不能重复")},
                    {RegisterCheck::Required, 2, QStringLiteral("请输入账户名称")},
                    {RegisterCheck::Required, 3, QStringLiteral("请输入交换所号")},
                    {RegisterCheck::Digits, 3, QStringLiteral("交换所号请输入数字 ")},
                    {RegisterCheck::Required, 5, QStringLiteral("请输入银行行号")}};
        s.excelName = QStringLiteral("同城票交名册");
        s.makeIndex = MakeRegisterIndex<NormalAccountRecord>;
        return s;
    }();
    return spec;
}

CNormalAccountListDlg::CNormalAccountListDlg(BankDirectory& directory, QWidget* parent)
    : CRegisterDlg(RegisterDescription(), &directory, parent) {}

void CNormalAccountListDlg::OnBnClickedQuery() {
    // Reading the controls first keeps what the clerk has typed, because the UpdateData(false) at
    // the end writes every field back to its control.
    UpdateData(true);
    CNormalQueryBankDlg lookup(*directory_, this);
    // Any result other than IDOK leaves every field as it was.
    if (lookup.DoModal() != IDOK)
        return;
    // Values 3 to 6 are the clearing house number and name and the clearing bank number and name,
    // matching the list columns of the same numbers.
    SetValue(3, lookup.clearingHouseNo);
    SetValue(4, lookup.clearingHouseName);
    SetValue(5, lookup.clearingBankNo);
    SetValue(6, lookup.clearingBankName);
    UpdateData(false);
}

// ------------------------------------------------------------------ real-time

const RegisterSpec& CUrgentAccountListDlg::RegisterDescription() {
    static const RegisterSpec spec = [] {
        RegisterSpec s;
        s.tmpl = &UrgentAccountListTemplate();
        s.fileName = RegisterLayout<UrgentAccountRecord>::kFileName;
        s.columns = {NumberColumn(),
                     {QStringLiteral("收款账号"), 120},
                     {QStringLiteral("收款账户名称"), 180},
                     {QStringLiteral("收款银行行号"), 120},
                     {QStringLiteral("收款银行名称"), 180}};
        s.fields = {
            {1, IDC_UA_ACCOUNT, 30}, {2, IDC_UA_NAME}, {3, IDC_UA_BANK_NO}, {4, IDC_UA_BANK_NAME}};
        s.checks = {{RegisterCheck::Required, 1, QStringLiteral("请保证账号不能为空")},
                    {RegisterCheck::Unique, 1, QStringLiteral("收款账号不能重复")},
                    {RegisterCheck::Required, 2, QStringLiteral("请输入账户名称")},
                    {RegisterCheck::Required, 3, QStringLiteral("请输入收款银行行号")}};
        s.excelName = QStringLiteral("实时清算名册");
        s.makeIndex = MakeRegisterIndex<UrgentAccountRecord>;
        // The bank name box and the bank number in column 3 are named to the base class together.
        s.bankNameCombo = IDC_UA_BANK_NAME;
        s.bankNoColumn = 3;
        return s;
    }();
    return spec;
}

// This register gets the directory because its rows hold a receiving bank number.
CUrgentAccountListDlg::CUrgentAccountListDlg(BankDirectory& directory, QWidget* parent)
    : CRegisterDlg(RegisterDescription(), &directory, parent) {}

// ------------------------------------------------------------------ collection

const RegisterSpec& COutsideCollectionAccountListDlg::RegisterDescription() {
    static const RegisterSpec spec = [] {
        RegisterSpec s;
        s.tmpl = &OutsideCollectionAccountListTemplate();
        s.fileName = RegisterLayout<OutsideCollectionAccountRecord>::kFileName;
        s.columns = {NumberColumn(),
                     {QStringLiteral("付款账号"), 120},
                     {QStringLiteral("付款账户名称"), 180},
                     {QStringLiteral("付款银行号"), 120},
                     {QStringLiteral("付款银行名称"), 180},
                     {QStringLiteral("协议号"), 120}};
        s.fields = {{1, IDC_OA_ACCOUNT},
                    {2, IDC_OA_NAME, 30},
                    {3, IDC_OA_BANK_NO},
                    {4, IDC_OA_BANK_NAME},
                    {5, IDC_OA_AGREEMENT_NO}};
        // The account and the account name are required, and the bank name in column 4 is
        // required, not the bank number. The agreement number in column 5 may be empty.
        s.checks = {{RegisterCheck::Required, 1, QStringLiteral("请保证账号不能为空")},
                    {RegisterCheck::Unique, 1, QStringLiteral("付款账号不能重复")},
                    {RegisterCheck::Required, 2, QStringLiteral("请输入账户名称")},
                    {RegisterCheck::Required, 4, QStringLiteral("请输入收款银行名称")}};
        s.excelName = QStringLiteral("跨行收款名册");
        s.makeIndex = MakeRegisterIndex<OutsideCollectionAccountRecord>;
        s.bankNameCombo = IDC_OA_BANK_NAME;
        s.bankNoColumn = 3;
        return s;
    }();
    return spec;
}

// Like the real-time register, this one names its bank name box and its bank number column 3.
COutsideCollectionAccountListDlg::COutsideCollectionAccountListDlg(BankDirectory& directory,
                                                                   QWidget* parent)
    : CRegisterDlg(RegisterDescription(), &directory, parent) {}

// ------------------------------------------------------------------ payroll

const RegisterSpec& CPayrollCreditAccountListDlg::RegisterDescription() {
    static const RegisterSpec spec = [] {
        RegisterSpec s;
        s.tmpl = &PayrollCreditAccountListTemplate();
        s.fileName = RegisterLayout<PayrollCreditAccountRecord>::kFileName;
        // The build fails if the payroll record stops having exactly five fields, which keeps the
        // five data columns below in step with the record.
        static_assert(RegisterFieldCount<PayrollCreditAccountRecord> == 5);
        s.columns = {NumberColumn(),
                     {QStringLiteral("收款账号"), 260},
                     {QStringLiteral("收款账户名称"), 280},
                     {QStringLiteral("签约专号"), 100, Qt::AlignHCenter, true},
                     {QStringLiteral("证件类型"), 60, Qt::AlignHCenter, true},
                     {QStringLiteral("证件号码"), 120, Qt::AlignHCenter, true}};
        // Only the account and the name have input controls, while the record holds five fields.
        // olderFieldCount is 2, and unlike the other four registers no makeIndex is set.
        s.fields = {{1, IDC_PA_ACCOUNT, 30}, {2, IDC_PA_NAME}};
        s.olderFieldCount = 2;
        // Only the account, its uniqueness and the name are checked. The contract number, identity
        // type and identity number columns have no checks.
        s.checks = {{RegisterCheck::Required, 1, QStringLiteral("请保证账号不能为空")},
                    {RegisterCheck::Unique, 1, QStringLiteral("账号不能重复")},
                    {RegisterCheck::Required, 2, QStringLiteral("请输入账户名称")}};
        s.excelName = QStringLiteral("代发工资名册");
        return s;
    }();
    return spec;
}

// No BankDirectory is passed, since payroll rows hold no bank number.
CPayrollCreditAccountListDlg::CPayrollCreditAccountListDlg(QWidget* parent)
    : CRegisterDlg(RegisterDescription(), nullptr, parent) {}

} // namespace vlt
