/*
 * Describes the page that batches transfers to accounts at the bank itself and at other banks, and
 * keeps the two radios (own bank, other bank) in step with the bank fields. PageSpec hands the
 * shared batch-page base the columns, the mapping of fields to columns, the record checks and the
 * outputs; several checks hinge on which radio is checked. Each path that changes the row being
 * keyed (add, modify, loading a row, picking a payee, importing a field, reset, leave) sets the
 * radios first and then the bank fields' texts and enabling. No input field feeds columns 3 and 6,
 * so FillRecordCells writes them itself.
 */
#include "crossbank/OutAndInPaymentDlg.h"

#include "batchpage/Checks.h"
#include "crossbank/TransferDescription.h"
#include "res/OutAndInPaymentTemplate.h"
#include "shell/PageCodes.h"

#include <QAbstractButton>

#include <algorithm>

namespace vlt {

using namespace bp;
using namespace res;

namespace {

const QString kOwnBankName = QStringLiteral("澄湾银行");
const QString kTitle = QStringLiteral("批量转账行内+跨行");
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
// The list column of the own-bank flag. SetField looks for it at kFlagColumn - 1, so on import the
// flag arrives as index 2.
constexpr int kFlagColumn = 3;
// No input field maps to this column, so FillRecordCells blanks it in every record.
constexpr int kBranchColumn = 6;

} // namespace

// Built once, on the first call, and shared by every instance; the constructor hands it to the
// base.
const BatchPageSpec& COutAndInPaymentDlg::PageSpec() {
    // The bank-name and routing-number checks run only for a cross-bank row. The last check writes
    // the bank's own name into an own-bank row, after every check before it has passed. The payee
    // picker fills account, name, bank name and number, and the routing lookup fills the two bank
    // fields.
    static const BatchPageSpec spec{
        .pageCode = PAGE_OUT_AND_IN_PAYMENT,
        .tmpl = &OutAndInPaymentTemplate(),
        .list = {.columns = {{QStringLiteral("序号"), 50},
                             {QStringLiteral("收款方账号（必输）"), 100},
                             {QStringLiteral("收款方户名（必输）"), 100},
                             {QStringLiteral("是否澄湾账户（必输）"), 110},
                             {QStringLiteral("行名（必输）"), 110},
                             {QStringLiteral("开户行行号（必输）"), 110},
                             {QStringLiteral("开户行网点名称（非必输）"), 110},
                             {QStringLiteral("金额（必输）"), 100},
                             {QStringLiteral("用途（必输）"), 120},
                             {QStringLiteral("附言（非必输）"), 120}}},
        // Column 3 (the own-bank flag) is the radios, column 6 (the branch) is always empty.
        .input = {.fields = {{IDC_OI_ACCOUNT, 1, 32, QStringLiteral("收款方账号")},
                             {IDC_OI_NAME, 2, 120, QStringLiteral("收款方户名")},
                             {IDC_OI_BANK_NAME, 4, 120, QStringLiteral("行名")},
                             {IDC_OI_BANK_NO, 5, 120, QStringLiteral("开户行行号")},
                             {IDC_AMOUNT, 7, 13, QStringLiteral("转账金额")},
                             {IDC_PURPOSE, 8, 0, QStringLiteral("用途")},
                             {IDC_REMARK, 9, 60, QStringLiteral("附言")}},
                  .extras = {IDC_PICK_PAYEE, IDC_OI_QUERY_BANK, IDC_OI_OWN_BANK, IDC_OI_OTHER_BANK},
                  .modifyLocksLists = true,
                  .importResetsPurpose = true},
        // A cross-bank account may hold any characters; only a cross-bank row names its bank.
        .checks =
            {.record =
                 {checks::AccountRequired(IDC_OI_ACCOUNT, QStringLiteral("收款方账号不能为空")),
                  checks::Unless(
                      IDC_OI_OTHER_BANK,
                      checks::Digits(IDC_OI_ACCOUNT, QStringLiteral("收款方账号请输入数字"))),
                  checks::NameRequired(IDC_OI_NAME, QStringLiteral("收款方户名不能为空")),
                  checks::Amount(QStringLiteral("转账金额不能为空"),
                                 QStringLiteral("转账金额格式错误")),
                  checks::Purpose(), checks::RemarkAtMost(QStringLiteral("附言内容最多为%1字符")),
                  checks::OnlyWhen(
                      IDC_OI_OTHER_BANK,
                      checks::Required(IDC_OI_BANK_NAME, QStringLiteral("收款行名称不能为空"))),
                  checks::OnlyWhen(
                      IDC_OI_OTHER_BANK,
                      checks::Required(IDC_OI_BANK_NO, QStringLiteral("收款行行号不能为空"))),
                  // An own-bank row names the bank itself; its routing number is neither checked
                  // nor changed.
                  checks::Unless(IDC_OI_OTHER_BANK, checks::Set(IDC_OI_BANK_NAME, kOwnBankName))},
             .exportRow = {checks::CellRequired(IDC_OI_ACCOUNT,
                                                QStringLiteral("请保证收款不能为空")),
                           checks::CellRequired(IDC_OI_NAME, QStringLiteral("请输入户名")),
                           checks::CellAmount(), checks::CellRemarkAtMost()}},
        .outputs = TransferOutputs(kTitle, kTitle, kTitle),
        .lookups = {.picker = {.accountField = IDC_OI_ACCOUNT,
                               .nameField = IDC_OI_NAME,
                               .bankNameField = IDC_OI_BANK_NAME,
                               .bankNoField = IDC_OI_BANK_NO},
                    .buttons = {{LookupSpec::Routing,
                                 IDC_OI_QUERY_BANK,
                                 QString(),
                                 IDC_OI_BANK_NAME,
                                 {IDC_OI_BANK_NAME, IDC_OI_BANK_NO}}}},
    };
    return spec;
}

COutAndInPaymentDlg::COutAndInPaymentDlg(QWidget* parent) : CBatchPageDlg(PageSpec(), parent) {}

// The base runs first so that the radios exist when Item looks them up; a radio that is not found
// gets no connection. The result is true in every case.
bool COutAndInPaymentDlg::OnInitDialog() {
    CBatchPageDlg::OnInitDialog();
    // A click on the radio already checked changes nothing.
    if (auto* own = Item<QAbstractButton>(IDC_OI_OWN_BANK))
        connect(own, &QAbstractButton::toggled, this, [this](bool on) {
            // toggled fires for the radio losing its check as well; only the one gaining it acts,
            // so a switch runs one handler, not two.
            if (on)
                OnBnClickedOwnBank();
        });
    if (auto* other = Item<QAbstractButton>(IDC_OI_OTHER_BANK))
        connect(other, &QAbstractButton::toggled, this, [this](bool on) {
            if (on)
                OnBnClickedOtherBank();
        });
    return true;
}

// Always sets both radios at once, so exactly one is checked: own = false checks other bank and
// unchecks own bank.
void COutAndInPaymentDlg::CheckOwnBank(bool own) {
    SetChecks({{IDC_OI_OWN_BANK, own}, {IDC_OI_OTHER_BANK, !own}});
}

// The query button goes with the two bank edits, so an own-bank row cannot look up a routing
// number.
void COutAndInPaymentDlg::EnableBankFields(bool enable) {
    for (int id : {IDC_OI_BANK_NAME, IDC_OI_BANK_NO, IDC_OI_QUERY_BANK})
        EnableItem(id, enable);
}

// Unlike OnBnClickedOwnBank, this keeps the routing number and leaves the fields' enabling alone;
// UpdateData(false) pushes the values to the controls.
void COutAndInPaymentDlg::ShowOwnBank() {
    CheckOwnBank(true);
    SetValue(IDC_OI_BANK_NAME, kOwnBankName);
    UpdateData(false);
}

void COutAndInPaymentDlg::ResetPage(bool clearInputs) {
    CBatchPageDlg::ResetPage(clearInputs);
    // Only a reset that clears the inputs also puts back own bank and its name.
    if (clearInputs)
        ShowOwnBank();
}

// A negative answer leaves the radios and bank name as they were.
int COutAndInPaymentDlg::CanLeavePage() {
    const int answer = CBatchPageDlg::CanLeavePage();
    if (answer >= 0) // cleared: the page starts again as set up
        ShowOwnBank();
    return answer;
}

void COutAndInPaymentDlg::OnBnClickedOwnBank() {
    // Reads the controls into the values first; without it, the UpdateData(false) at the end would
    // wipe whatever else the user has just typed.
    UpdateData(true);
    CheckOwnBank(true);
    SetValue(IDC_OI_BANK_NAME, kOwnBankName);
    // An own-bank row keeps no routing number: the field is emptied and locked.
    SetValue(IDC_OI_BANK_NO, QString());
    EnableBankFields(false);
    UpdateData(false);
}

void COutAndInPaymentDlg::OnBnClickedOtherBank() {
    // Both bank texts are emptied, so a name left by the own-bank row does not carry over into a
    // cross-bank row.
    UpdateData(true);
    CheckOwnBank(false);
    SetValue(IDC_OI_BANK_NAME, QString());
    SetValue(IDC_OI_BANK_NO, QString());
    EnableBankFields(true);
    UpdateData(false);
}

void COutAndInPaymentDlg::OnBnClickedAdd() {
    CBatchPageDlg::OnBnClickedAdd();
    // Runs after the base's add, so the form left for the next row is an own-bank form with the
    // bank fields locked.
    OnBnClickedOwnBank();
}

void COutAndInPaymentDlg::OnBnClickedModify() {
    // Reads the controls before the base acts on the record.
    UpdateData(true);
    CBatchPageDlg::OnBnClickedModify();
    // "查询" stays on with the radios; only the two bank edits follow " 本行".
    if (ModifyMode()) {
        // Only in modify mode: an own-bank row keeps its bank edits locked, and a cross-bank row
        // gets them open.
        for (int id : {IDC_OI_BANK_NAME, IDC_OI_BANK_NO})
            EnableItem(id, !IsChecked(IDC_OI_OWN_BANK));
    }
}

void COutAndInPaymentDlg::LoadSelectedRow(CListCtrl* list) {
    // The base fills the fields, then the radios follow column 3. "是" means own bank; any other
    // text, empty included, means other bank. With no row selected the radios stay as they were.
    // The fields' enabling is not changed here.
    CBatchPageDlg::LoadSelectedRow(list);
    const int row = list->GetFirstSelectedRow();
    if (row >= 0)
        CheckOwnBank(list->GetItemText(row, kFlagColumn) == kYes);
}

void COutAndInPaymentDlg::OnPayeePicked(const QString& ownBankFlag) {
    // A flag other than "是" or "否", such as an empty one, leaves the radios and fields untouched.
    if (ownBankFlag == kYes) {
        // The payee book's texts stay in the fields until the check names the bank itself.
        CheckOwnBank(true);
        EnableBankFields(false);
    } else if (ownBankFlag == kNo) {
        CheckOwnBank(false);
        EnableBankFields(true);
    }
}

void COutAndInPaymentDlg::SetField(int index, const QString& value) {
    // The flag goes to the radios and never reaches the base's fields; any text but "是" selects
    // other bank.
    if (index == kFlagColumn - 1)
        CheckOwnBank(value == kYes);
    else
        CBatchPageDlg::SetField(index, value);
}

void COutAndInPaymentDlg::FillRecordCells(CellViews* cells) {
    CBatchPageDlg::FillRecordCells(cells);
    // The base fills the cells first. The guard needs at least 7 cells before writing indexes 3
    // and 6: a 10-column record of size 10 passes, and an empty one returns untouched.
    if (cells->size() <= size_t(std::max(kFlagColumn, kBranchColumn)))
        return; // no row
    (*cells)[kFlagColumn] = IsChecked(IDC_OI_OWN_BANK) ? kYes : kNo;
    (*cells)[kBranchColumn] = QStringView();
}

} // namespace vlt
