#include "batchpage/PayeeBlock.h"

#include "batchpage/BatchPage.h"
#include "framework/Controls.h"
#include "framework/ProgramDirectory.h"
#include "framework/Prompter.h"
#include "shell/TextRecords.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalBlocker>

namespace vlt {

std::vector<CheckSpec> AgencyRecordChecks(int accountBox, int nameBox,
                                          std::vector<CheckSpec> ownChecks, int infoCode) {
    std::vector<CheckSpec> checks = {
        {CheckSpec::Required, accountBox, QStringLiteral("请保证收款账号不能为空")},
        {CheckSpec::Required, nameBox, QStringLiteral("请输入户名")},
    };
    checks.insert(checks.end(), ownChecks.begin(), ownChecks.end());
    checks.push_back({CheckSpec::Amount, bp::IDC_AMOUNT, QStringLiteral("请输入转账金额")});
    checks.push_back({CheckSpec::MaxLength, bp::IDC_REMARK,
                      QStringLiteral("请保证附言内容最多为%1字符"), true, 64});
    if (infoCode)
        checks.push_back(
            {CheckSpec::Required, infoCode, QStringLiteral("请保证信息代码内容不为空")});
    return checks;
}

void SetPayeeBlock(BatchPageSpec& s, int accountBox, int nameBox, int searchAccountButton,
                   int searchNameButton) {
    s.payee.accountBox = accountBox;
    s.payee.nameBox = nameBox;
    s.payee.searchAccountButton = searchAccountButton;
    s.payee.searchNameButton = searchNameButton;
    s.payee.fills.clear();
    for (const auto& [id, field] : s.registerSelection) {
        s.payee.fills.push_back({field, id});
        if (id == nameBox)
            s.payee.nameField = field;
    }
}

std::vector<ExportCheckSpec> TransferExportChecks(const QString& accountMessage, int amountColumn,
                                                  int remarkColumn) {
    std::vector<ExportCheckSpec> checks = {
        {ExportCheckSpec::Required, 1, accountMessage},
        {ExportCheckSpec::Required, 2, QStringLiteral("请输入户名")},
        {ExportCheckSpec::Amount, amountColumn, QStringLiteral("请输入转账金额")}};
    if (remarkColumn > 0)
        checks.push_back({ExportCheckSpec::MaxLength, remarkColumn,
                          QStringLiteral("请保证附言内容最多为%1字符"), 64});
    return checks;
}

std::vector<ExportCheckSpec> AgencyExportChecks(int amountColumn, int remarkColumn) {
    return TransferExportChecks(QStringLiteral("请保证收款账号不能为空"), amountColumn,
                                remarkColumn);
}

CPayeeBlock::CPayeeBlock(CBatchPageDlg& page, const PayeeBlockSpec& spec)
    : page_(page), spec_(spec) {}

CComboBox* CPayeeBlock::Box(int id) const {
    return page_.Item<CComboBox>(id);
}

QString CPayeeBlock::RegisterPath() const {
    return ProgramFile(page_.Spec().registerFile);
}

void CPayeeBlock::Attach() {
    accountAc_.SubclassDlgItem(spec_.accountBox, &page_);
    accountAc_.InitAutoComplete();
    accountAc_.SetModeFlags(1);
    const int keyField = page_.Spec().registerKeyField;
    if (CComboBox* account = Box(spec_.accountBox)) {
        connect(account, qOverload<int>(&QComboBox::activated), this,
                [this, keyField](int index) { OnPicked(spec_.accountBox, index, keyField); });
    }
    if (CComboBox* name = Box(spec_.nameBox)) {
        connect(name, qOverload<int>(&QComboBox::activated), this,
                [this](int index) { OnPicked(spec_.nameBox, index, spec_.nameField); });
    }
    if (auto* b = page_.Item<QAbstractButton>(spec_.searchAccountButton)) {
        connect(b, &QAbstractButton::clicked, this,
                [this, keyField] { Search(spec_.accountBox, keyField); });
    }
    if (auto* b = page_.Item<QAbstractButton>(spec_.searchNameButton))
        connect(b, &QAbstractButton::clicked, this,
                [this] { Search(spec_.nameBox, spec_.nameField); });
}

void CPayeeBlock::OnRegisterRead() {
    accountAc_.RemoveAllEntries();
    for (const QString& account : page_.RegisterAccounts())
        accountAc_.AddEntry(account);
}

void CPayeeBlock::OnPayeeAppended(const QString& account) {
    accountAc_.AddEntry(account);
}

void CPayeeBlock::OnAdd() {
    ReplaceComboEntries(Box(spec_.accountBox), {});
    ReplaceComboEntries(Box(spec_.nameBox), {});
}

bool CPayeeBlock::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
    if (int(wParam) != spec_.accountBox)
        return false;
    if (message == WM_KEYDOWN) {
        // Esc only closes the completion list: committing it would empty the fields the clerk
        // typed for a new payee.
        if (lParam != AC_KEY_ESCAPE)
            CommitAccount();
        return true;
    }
    if (message == WM_AC_DROPDOWN) {
        OnAccountDropDown();
        return true;
    }
    return false;
}

void CPayeeBlock::FillFromLine(const QStringList& line) {
    for (const auto& [field, id] : spec_.fills) {
        if (field >= 1 && field <= line.size())
            page_.SetValue(id, line.at(field - 1));
    }
}

void CPayeeBlock::CommitAccount() {
    page_.UpdateData(true);
    const QString account = page_.Value(spec_.accountBox);
    if (account.isEmpty())
        return;
    // An account the register does not hold gives an empty line: the other fields are emptied.
    QStringList line;
    if (spec_.commitReadsFile)
        ReadRegisterRecordByField(RegisterPath(), account, page_.Spec().registerKeyField, &line);
    else
        line = page_.RegisterRecord(account);
    for (const auto& [field, id] : spec_.fills) {
        if (id != spec_.accountBox)
            page_.SetValue(id, line.value(field - 1));
    }
    page_.UpdateData(false);
}

void CPayeeBlock::OnPicked(int boxId, int index, int field) {
    CComboBox* box = Box(boxId);
    if (!box || index < 0)
        return;
    const QString picked = box->GetLBText(index);
    if (picked.isEmpty())
        return;
    QStringList line;
    ReadRegisterRecordByField(RegisterPath(), picked, field, &line);
    if (line.isEmpty())
        return;
    page_.UpdateData(true);
    FillFromLine(line);
    page_.UpdateData(false);
}

void CPayeeBlock::Search(int boxId, int field) {
    CComboBox* box = Box(boxId);
    if (!box)
        return;
    ReplaceComboEntries(box, {});
    const QString text = box->GetWindowText();
    if (text.isEmpty()) {
        MessageBox(&page_, QStringLiteral("请输入查询条件"));
        return;
    }
    QStringList found;
    if (CollectRegisterField(RegisterPath(), text, field, &found) < 0) {
        MessageBox(&page_, QStringLiteral("账户名册中没有符合条件的信息"));
        return;
    }
    ReplaceComboEntries(box, found);
    // The list opened here shows what was found, not the whole register.
    openingResults_ = true;
    box->showPopup();
    openingResults_ = false;
}

void CPayeeBlock::OnAccountDropDown() {
    if (!spec_.dropDownRefills || openingResults_)
        return;
    // Every register account, the typed account kept in the box.
    ReplaceComboEntries(Box(spec_.accountBox), page_.RegisterAccounts());
}

} // namespace vlt
