/*
 * Specializes the register frame for the payee book. The flag and route columns (4 and 8) have no
 * edit: their state lives in four int radio members exchanged by DDX_Check. SetField,
 * StoreRecordInRow, LoadRow and NormalizeLoadedRow translate between those radios and the column
 * texts. The own-bank choice opens or closes the bank fields, and CheckMore requires a bank name
 * and a numeric bank number only for a payee at another bank. "查询" opens the routing-bank picker
 * and writes the chosen bank's name and number into the fields.
 */
#include "registers/QuickAccountListDlg.h"

#include "bankdir/LhhBookSearch.h"
#include "framework/Prompter.h"
#include "res/RegisterTemplates.h"
#include "shell/TextHelpers.h"

#include <QAbstractButton>
#include <QHeaderView>

namespace vlt {

using namespace res;
using namespace res::rg;

namespace {

// List columns of the fields without an edit of their own.
constexpr int kFlagColumn = 4;
// Column numbers count from list column 0, the row number, so field index i (from 0) is column i +
// 1, as SetField assumes.
constexpr int kBankNameColumn = 5;
constexpr int kBankNoColumn = 6;
constexpr int kBranchColumn = 7;
constexpr int kRouteColumn = 8;

const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
const QString kHvps = QStringLiteral("大小额");
const QString kSuper = QStringLiteral("超级网银");
const QString kOwnBank = QStringLiteral("澄湾银行");

} // namespace

// The description is built once, on the first call, and every instance shares it by reference.
const RegisterSpec& CQuickAccountListDlg::RegisterDescription() {
    static const RegisterSpec spec = [] {
        RegisterSpec s;
        s.tmpl = &QuickAccountListTemplate();
        s.fileName = RegisterLayout<QuickAccountRecord>::kFileName;
        s.columns = {{QStringLiteral("序号"), 50},
                     {QStringLiteral("组别（非必输）"), 60},
                     {QStringLiteral("收款账号（必输）"), 150},
                     {QStringLiteral("收款方户名（必输）"), 100},
                     {QStringLiteral("是否澄湾账户（必输）"), 50},
                     {QStringLiteral("开户银行（必输）"), 120},
                     {QStringLiteral("开户行行号（必输）"), 100},
                     {QStringLiteral("开户行支行名称（非必输）"), 50},
                     {QStringLiteral("跨行收款汇路（非必输）"), 10}};
        // Each pair links a list column to its edit; columns 4 and 8 are absent because the radios
        // stand for them.
        s.fields = {{1, IDC_QA_GROUP},
                    {2, IDC_QA_ACCOUNT},
                    {3, IDC_QA_NAME},
                    {kBankNameColumn, IDC_QA_BANK_NAME},
                    {kBankNoColumn, IDC_QA_BANK_NO},
                    {kBranchColumn, IDC_QA_BRANCH_NAME}};
        // The frame disables and enables these together with the edits, in DisableRegisterControls
        // and EnableInputBlock.
        s.inputExtras = {IDC_QA_OWN_BANK_YES, IDC_QA_OWN_BANK_NO, IDC_QA_ROUTE_HVPS,
                         IDC_QA_ROUTE_SUPER, IDC_RG_QUERY};
        // The key field's index is shifted by one for the row-number column.
        s.accountColumn = RegisterKeyField<QuickAccountRecord>() + 1;
        // The checks run in this order, and the first failure shows its message and refuses the
        // record. The uniqueness check compares the account with every other row.
        s.checks = {{RegisterCheck::Required, 2, QStringLiteral("收款账号不能为空")},
                    {RegisterCheck::Unique, 2, QStringLiteral("收款账号不能重复")},
                    {RegisterCheck::Required, 3, QStringLiteral("收款方户名不能为空")}};
        s.excelName = QStringLiteral("收款人名册");
        // With the row number, the export writes all nine captions as the header, and the import
        // is told the sheet has the row-number column.
        s.excelWithRowNumber = true;
        return s;
    }();
    return spec;
}

// Without a directory, the frame's bank-name lookups (FillBankNames, OnBankNameChosen) return at
// once.
CQuickAccountListDlg::CQuickAccountListDlg(QWidget* parent)
    : CRegisterDlg(RegisterDescription(), nullptr, parent) {}

bool CQuickAccountListDlg::OnInitDialog() {
    CRegisterDlg::OnInitDialog();
    List()->horizontalHeader()->setSectionsMovable(true);
    // A button missing from the template is skipped rather than connected.
    auto radio = [this](int id, auto handler) {
        if (auto* b = Item<QAbstractButton>(id))
            connect(b, &QAbstractButton::clicked, this, handler);
    };
    radio(IDC_QA_OWN_BANK_YES, [this] { OnOwnBankYes(); });
    radio(IDC_QA_OWN_BANK_NO, [this] { OnOwnBankNo(); });
    radio(IDC_QA_ROUTE_HVPS, [this] { OnRouteClicked(true); });
    radio(IDC_QA_ROUTE_SUPER, [this] { OnRouteClicked(false); });
    return true;
}

void CQuickAccountListDlg::OnShowWindow(bool show) {
    // The check boxes and "选择" appear only while the dialog is shown and serving a page's request;
    // hiding it removes them again.
    const bool serving = show && SelectionMode();
    List()->SetCheckBoxes(serving);
    ShowItem(IDC_RG_SELECT, serving);
    CRegisterDlg::OnShowWindow(show);
}

void CQuickAccountListDlg::DoDataExchange(CDataExchange& dx) {
    CRegisterDlg::DoDataExchange(dx);
    DDX_Check(dx, IDC_QA_OWN_BANK_YES, ownBankYes_);
    DDX_Check(dx, IDC_QA_OWN_BANK_NO, ownBankNo_);
    DDX_Check(dx, IDC_QA_ROUTE_HVPS, routeHvps_);
    DDX_Check(dx, IDC_QA_ROUTE_SUPER, routeSuper_);
}

void CQuickAccountListDlg::SetRadios(int yes, int no, int hvps, int super) {
    ownBankYes_ = yes;
    ownBankNo_ = no;
    routeHvps_ = hvps;
    routeSuper_ = super;
}

void CQuickAccountListDlg::EnableBankFields(bool enable) {
    for (int id : {IDC_QA_ROUTE_HVPS, IDC_QA_ROUTE_SUPER, IDC_QA_BANK_NO, IDC_QA_BANK_NAME,
                   IDC_QA_BRANCH_NAME, IDC_RG_QUERY})
        EnableItem(id, enable);
}

// Example: index 3 is column 4, the flag. ownBankYes_ is set only for "是" and ownBankNo_ only for
// "否", so any other text leaves both clear, and CheckMore then refuses the record.
void CQuickAccountListDlg::SetField(int index, const QString& value) {
    if (index + 1 == kFlagColumn) {
        ownBankYes_ = value == kYes;
        ownBankNo_ = value == kNo;
    } else if (index + 1 == kRouteColumn) {
        routeHvps_ = value == kHvps;
        routeSuper_ = value == kSuper;
    } else {
        CRegisterDlg::SetField(index, value);
    }
}

void CQuickAccountListDlg::StoreRecordInRow(CListCtrl* list, int row) {
    // The radios are turned into column texts before the frame copies values_ into the row, so
    // both columns are written with the rest.
    SetValue(kFlagColumn, ownBankYes_ ? kYes : kNo);
    QString route = list->GetItemText(row, kRouteColumn); // kept when neither is chosen
    // Example: an own-bank payee gets an empty route. Another bank's payee with "大小额" ticked gets
    // "大小额". With neither route ticked it keeps the row's existing text, which is empty for a
    // freshly inserted row.
    if (ownBankYes_)
        route.clear();
    else if (routeHvps_)
        route = kHvps;
    else if (routeSuper_)
        route = kSuper;
    SetValue(kRouteColumn, route);
    CRegisterDlg::StoreRecordInRow(list, row);
}

void CQuickAccountListDlg::LoadRow(int row) {
    CRegisterDlg::LoadRow(row);
    // Any flag other than "是" loads as "否", and a route other than the two known texts leaves both
    // route radios clear.
    const bool yes = Value(kFlagColumn) == kYes;
    const QString route = Value(kRouteColumn);
    SetRadios(yes, !yes, route == kHvps, route == kSuper);
    UpdateData(false);
}

// Loaded as a stored line: the flag is "是" or "否", and a payee held at the bank has no route.
void CQuickAccountListDlg::NormalizeLoadedRow(QStringList& cells) {
    // Example: flag "" becomes "否". Flag "是" with route "大小额" loses its route. Flag "否" with an
    // unknown route text gets an empty route.
    const bool yes = cells.value(kFlagColumn) == kYes;
    cells[kFlagColumn] = yes ? kYes : kNo;
    const QString route = cells.value(kRouteColumn);
    if (yes || (route != kHvps && route != kSuper))
        cells[kRouteColumn].clear();
}

// Runs after the description's checks have passed. For another bank the name and a numeric bank
// number are needed; an own-bank payee passes; with neither radio ticked the record is refused.
bool CQuickAccountListDlg::CheckMore() {
    auto fail = [this](const QString& text) {
        MessageBox(this, text);
        return false;
    };
    if (ownBankNo_) {
        if (Value(kBankNameColumn).isEmpty())
            return fail(QStringLiteral("开户银行不能为空"));
        if (Value(kBankNoColumn).isEmpty())
            return fail(QStringLiteral("开户行行号不能为空"));
        if (!IsAllDigits(Value(kBankNoColumn)))
            return fail(QStringLiteral("开户行行号请输入数字"));
        return true;
    }
    if (ownBankYes_)
        return true;
    return fail(QStringLiteral("是否为澄湾银行账户不能为空"));
}

void CQuickAccountListDlg::OnBnClickedAdd() {
    // A new payee starts as held at the bank, with the bank name filled in. The bank fields, the
    // routes and "查询" are not in the enabled list and stay disabled until "否" is chosen.
    DisableRegisterControls();
    SetRadios(1, 0, 0, 0);
    ClearFields();
    SetValue(kBankNameColumn, kOwnBank);
    registerModifyMode = false;
    UpdateData(false);
    EnableItems({IDC_RG_CONFIRM, IDC_RG_CANCEL, IDC_QA_ACCOUNT, IDC_QA_NAME, IDC_QA_GROUP,
                 IDC_QA_OWN_BANK_YES, IDC_QA_OWN_BANK_NO});
    if (QWidget* first = GetDlgItem(IDC_QA_GROUP))
        first->setFocus();
}

void CQuickAccountListDlg::OnBnClickedModify() {
    // Replaces the frame's modify. Only the account, name, group and flag radios are opened; the
    // bank fields are opened only when the row being modified is not an own-bank payee, as read
    // back from the radios.
    if (List()->GetFirstSelectedRow() < 0)
        return;
    DisableRegisterControls();
    registerModifyMode = true;
    EnableItems({IDC_RG_CONFIRM, IDC_RG_CANCEL, IDC_RG_LIST, IDC_QA_ACCOUNT, IDC_QA_NAME,
                 IDC_QA_GROUP, IDC_QA_OWN_BANK_YES, IDC_QA_OWN_BANK_NO});
    UpdateData(true);
    if (!ownBankYes_)
        EnableBankFields(true);
}

void CQuickAccountListDlg::OnOwnBankYes() {
    // The controls are read first, so text typed into the other fields survives the
    // UpdateData(false) that shows the reset bank fields.
    UpdateData(true);
    SetRadios(1, 0, 0, 0);
    SetValue(kBankNameColumn, kOwnBank);
    SetValue(kBankNoColumn, QString());
    SetValue(kBranchColumn, QString());
    EnableBankFields(false);
    UpdateData(false);
}

void CQuickAccountListDlg::OnOwnBankNo() {
    UpdateData(true);
    // Choosing "否" empties the bank fields and preselects the "大小额" route.
    SetRadios(0, 1, 1, 0);
    SetValue(kBankNameColumn, QString());
    SetValue(kBankNoColumn, QString());
    SetValue(kBranchColumn, QString());
    EnableBankFields(true);
    UpdateData(false);
}

void CQuickAccountListDlg::OnRouteClicked(bool hvps) {
    UpdateData(true);
    routeHvps_ = hvps;
    routeSuper_ = !hvps;
    UpdateData(false);
}

void CQuickAccountListDlg::OnBnClickedQuery() {
    // The bank-name text is trimmed and handed to the picker; cancelling it (no choice) leaves
    // every field as it was.
    UpdateData(true);
    const std::optional<RoutingChoice> bank =
        ChooseRoutingBank(this, TrimSpaces(Value(kBankNameColumn)));
    if (!bank)
        return;
    SetValue(kBankNameColumn, bank->bankName);
    SetValue(kBankNoColumn, bank->bankNo);
    UpdateData(false);
}

} // namespace vlt
