// The batch page's register: the register map, the lines a stored row appends, "添加到名册",
// the register button and the rows a register hands back; the payee picker and the lookups.
#include "batchpage/BatchPage.h"

#include "batchpage/PayeeBlock.h"

#include "bankdir/LhhBookSearch.h"
#include "bankdir/NormalQueryBankDlg.h"
#include "bankdir/QuickQueryBankDlg.h"
#include "framework/ProgramDirectory.h"
#include "framework/Prompter.h"
#include "registers/GetBookSearch.h"
#include "registers/RegisterRecords.h"
#include "shell/AppWindows.h"
#include "shell/RefusedLines.h"
#include "shell/TextHelpers.h"
#include "shell/TextRecords.h"

#include <algorithm>
#include <utility>

namespace vlt {

using namespace bp;
using checks::CheckFault;

QStringList CBatchPageDlg::RegisterRecord(const QString& account) const {
    const ListModel::Row* fields = registerRecords_.Find(account);
    return fields ? fields->Texts() : QStringList();
}

ListModel::Row CBatchPageDlg::KeptRegisterFields(std::span<const QStringView> fields) const {
    // Only the payee block reads a payee's fields back; without it the map answers only whether
    // an account is known, and a batch of new payees does not hold their lines twice.
    return payee_ ? ListModel::Row(fields, 0) : ListModel::Row();
}

ListModel::Row CBatchPageDlg::KeptRegisterFields(const QStringList& fields) const {
    return payee_ ? ListModel::Row(fields) : ListModel::Row();
}

QStringList CBatchPageDlg::RegisterAccounts() const {
    QStringList accounts;
    accounts.reserve(qsizetype(registerRecords_.Size()));
    for (const AccountMap::Entry& entry : registerRecords_.Entries())
        accounts << registerRecords_.Text(entry.account).toString();
    std::sort(accounts.begin(), accounts.end());
    return accounts;
}

CACEdit* CBatchPageDlg::AccountCompletion() const {
    return payee_ ? &payee_->AccountCompletion() : nullptr;
}

void CBatchPageDlg::OnShowWindow(bool show) {
    if (show)
        ReloadRegister();
}

void CBatchPageDlg::ReloadRegister() {
    registerRecords_.Clear();
    const RegisterLineSpec& line = spec_.payeeRegister.line;
    if (line.File().isEmpty())
        return;
    const RegisterFileRead read =
        ReadRegisterFile(ProgramFile(line.File()), static_cast<int>(line.Fields().size()),
                         spec_.payeeRegister.fieldsExact ? FieldRule::Exact : FieldRule::AtLeast);
    const qsizetype key = line.KeyField() - 1;
    for (const QStringList& fields : read.rows) {
        // Of two lines with the same account the first wins; an empty account enters nothing.
        const QString account = fields.value(key);
        if (!account.isEmpty())
            registerRecords_.Insert(account, KeptRegisterFields(fields));
    }
    // The lines read before a bad one complete, whatever the message says.
    if (payee_)
        payee_->OnRegisterRead();
    ReportFailure(this, RegisterReadOutcome(read));
}

void CBatchPageDlg::RegisterLineFields(CellViews* fields) const {
    CellsFor(fields, qsizetype(spec_.payeeRegister.line.Fields().size()));
    for (size_t k = 0; k < fields->size(); ++k) {
        if (const size_t slot = registerSlots_[k]; slot != SIZE_MAX)
            (*fields)[k] = values_.At(slot);
    }
    for (const auto& [field, text] : spec_.payeeRegister.fixedFields) {
        if (field >= 1 && size_t(field) <= fields->size())
            (*fields)[size_t(field) - 1] = text;
    }
}

QStringView CBatchPageDlg::RegisterKey(std::span<const QStringView> fields) const {
    const size_t key = size_t(spec_.payeeRegister.line.KeyField() - 1);
    return key < fields.size() ? fields[key] : QStringView();
}

bool CBatchPageDlg::AppendsRowsToRegister() const {
    const PageRegisterSpec& reg = spec_.payeeRegister;
    return !reg.line.File().isEmpty() && !reg.line.Fields().empty() && reg.rowsAppend;
}

void CBatchPageDlg::AppendRegisterIfNew() {
    if (!AppendsRowsToRegister())
        return;
    CellViews& fields = registerLineCells_;
    RegisterLineFields(&fields);
    const QStringView account = RegisterKey(fields);
    // One look into the map: the insert tells whether the payee was known.
    AccountMap::Key key;
    if (account.isEmpty() || !registerRecords_.Insert(account, KeptRegisterFields(fields), &key))
        return;
    if (payee_)
        payee_->OnPayeeAppended(account.toString());
    // Encoded now: a line that cannot be written is left out when the lines are written, its
    // payee unknown again.
    const qsizetype before = pendingRegisterLines_.size();
    if (AppendRecordLine(&pendingRegisterLines_, fields)) {
        pendingRegisterAccounts_.push_back(key);
        // Room for as many lines as the import may bring, each a quarter longer than its first,
        // up to a piece of the append and one line more.
        if (before == 0 && expectedRegisterLines_ > 1) {
            const qsizetype line = pendingRegisterLines_.size();
            pendingRegisterLines_.reserve(
                std::min<qsizetype>(RecordLinesAppend::kPieceBytes + 2 * line,
                                    line * 5 / 4 * (qsizetype(expectedRegisterLines_) + 1)));
        }
    } else
        unwritableAccounts_.push_back(key);
    if (!holdRegisterLines_) {
        FlushRegisterLines();
        return;
    }
    if (!registerAppend_)
        registerAppend_ =
            std::make_unique<RecordLinesAppend>(ProgramFile(spec_.payeeRegister.line.File()));
    registerAppend_->Offer(&pendingRegisterLines_);
}

void CBatchPageDlg::FlushRegisterLines() {
    // Erased by their texts, which the map keeps until it is cleared.
    for (const AccountMap::Key& key : std::exchange(unwritableAccounts_, {}))
        registerRecords_.Erase(registerRecords_.Text(key));
    const std::unique_ptr<RecordLinesAppend> append = std::move(registerAppend_);
    if (pendingRegisterAccounts_.empty())
        return;
    const QByteArray lines = std::exchange(pendingRegisterLines_, {});
    const std::vector<AccountMap::Key> accounts = std::exchange(pendingRegisterAccounts_, {});
    const Outcome written =
        append ? append->Commit(lines)
               : AppendRecordLines(ProgramFile(spec_.payeeRegister.line.File()), lines);
    if (written)
        return;
    // The rows stay stored; the payees stay unknown, so the next row for them tries again.
    for (const AccountMap::Key& key : accounts)
        registerRecords_.Erase(registerRecords_.Text(key));
    const QString notSaved =
        accounts.size() == 1 ? QStringLiteral("收款人账号“%1”未能保存到名册：")
                                   .arg(registerRecords_.Text(accounts.front()))
                             : QStringLiteral("%1个新收款人未能保存到名册：").arg(accounts.size());
    MessageBox(this, notSaved + written.message + QStringLiteral("录入的记录已保留在列表中。"));
}

void CBatchPageDlg::OnBnClickedAddToRegister() {
    UpdateData(true);
    CellViews views;
    RegisterLineFields(&views);
    const QString account = RegisterKey(views).toString();
    if (account.isEmpty())
        return;
    QStringList fields;
    for (QStringView view : views)
        fields << view.toString();
    const QString path = ProgramFile(spec_.payeeRegister.line.File());
    if (ReportFailure(
            this, AppendRegisterRecordIfNew(path, fields, spec_.payeeRegister.line.KeyField()))) {
        MessageBox(this, QStringLiteral("添加账户名册成功"));
        // A row stored for this payee now appends no second line; the account completes from
        // the next reading of the register on.
        registerRecords_.Insert(account, KeptRegisterFields(views));
    }
    ShownList()->setFocus();
}

void CBatchPageDlg::OnBnClickedOpenRegister() {
    PostMessage(AppWindows::registerContainer, WM_OPEN_REGISTER, reinterpret_cast<WPARAM>(this),
                spec_.payeeRegister.code);
    ShowWindow(false);
    if (container_)
        container_->ShowWindow(false);
}

int CBatchPageDlg::AcceptRegisterSelection(CListCtrl* registerList) {
    if (!registerList)
        return -1;
    // The page's container comes back on screen first; the page rereads its register with it.
    if (container_)
        container_->ShowWindow(true);
    ResetPage(true);
    EnableExports();
    CListCtrl* shown = ShownList();
    const std::vector<std::pair<int, int>> selection = RegisterSelection(spec_.payeeRegister);
    settingUp_ = true;
    // A row that no record line can hold is refused as an import refuses a line, numbered by
    // its place in the register, and not stored: the clerk could not complete it.
    RefusedLines refused(this);
    for (int r = 0; r < registerList->GetItemCount(); ++r) {
        if (!registerList->GetCheck(r))
            continue;
        for (const auto& [id, column] : selection)
            values_[id] = registerList->GetItemText(r, column);
        std::optional<CheckFault> fault = CheckFieldCharacters();
        if (!fault)
            fault = CheckRecordLength();
        if (fault) {
            if (refused.Telling())
                MessageBox(this, CheckMessage(fault->text, r + 1, true));
            if (refused.Refused())
                continue;
            break;
        }
        const int row =
            shown->InsertItem(shown->GetItemCount(), QString::number(shown->GetItemCount() + 1));
        StoreRecordInRow(shown, row);
        if (shown != MainList()) {
            // The batch is the main list: a row taken in the search view lands there too.
            const int mainRow = MainList()->InsertItem(MainList()->GetItemCount(),
                                                       QString::number(NextRowNumber(MainList())));
            StoreRecordInRow(MainList(), mainRow);
        }
    }
    settingUp_ = false;
    if (const QString line = refused.SummaryLine(); !line.isEmpty())
        MessageBox(this, line);
    // The fields hold the last register row, which no list row shows as stored.
    SelectSilently(shown, -1);
    EnableBrowsing(false);
    ShowTotals(shown);
    UpdateData(false);
    return 0;
}

// ------------------------------------------------------------------ payee picker and lookups

void CBatchPageDlg::OnBnClickedPickPayee() {
    UpdateData(true);
    CGetBookSearch picker(this);
    picker.ownBankFilter = spec_.lookups.picker.ownBankFilter;
    if (picker.DoModal() != IDOK)
        return; // nothing chosen: the page changes nothing
    if (picker.account.isEmpty() && picker.payeeName.isEmpty() && picker.bankName.isEmpty() &&
        picker.bankNo.isEmpty())
        return;
    if (spec_.lookups.picker.accountField)
        values_[spec_.lookups.picker.accountField] = picker.account;
    if (spec_.lookups.picker.nameField)
        values_[spec_.lookups.picker.nameField] = picker.payeeName;
    if (spec_.lookups.picker.bankNameField)
        values_[spec_.lookups.picker.bankNameField] = picker.bankName;
    if (spec_.lookups.picker.bankNoField)
        values_[spec_.lookups.picker.bankNoField] = picker.bankNo;
    UpdateData(false);
    OnPayeePicked(picker.ownBankFlag);
}

void CBatchPageDlg::RunLookup(size_t index) {
    const LookupSpec& lookup = spec_.lookups.buttons.at(index);
    UpdateData(true);
    QStringList results;
    switch (lookup.kind) {
    case LookupSpec::Routing: {
        const QString keywords = lookup.keywordField ? TrimSpaces(Value(lookup.keywordField)) : "";
        const std::optional<RoutingChoice> bank = ChooseRoutingBank(this, keywords, lookup.mode);
        if (!bank)
            return;
        results = {bank->bankName, bank->bankNo};
        break;
    }
    case LookupSpec::SameCity: {
        if (!directory_)
            return;
        CNormalQueryBankDlg query(*directory_, this);
        if (query.DoModal() != IDOK)
            return;
        // The three values come from the clearing bank chosen; none chosen, nothing changes.
        if (query.clearingHouseNo.isEmpty() && query.clearingHouseName.isEmpty() &&
            query.clearingBankNo.isEmpty())
            return;
        results = {query.clearingHouseNo, query.clearingHouseName, query.clearingBankNo,
                   query.clearingBankName};
        break;
    }
    case LookupSpec::Branch: {
        if (!directory_)
            return;
        CQuickQueryBankDlg query(*directory_, this);
        if (query.DoModal() != IDOK)
            return;
        // A branch chosen has its number; without one the bank fields stay as they are.
        if (query.branchNo.isEmpty())
            return;
        results = {query.branchNo, query.branchName};
        break;
    }
    }
    for (size_t i = 0; i < lookup.resultFields.size() && i < size_t(results.size()); ++i) {
        if (lookup.resultFields[i])
            values_[lookup.resultFields[i]] = results[qsizetype(i)];
    }
    UpdateData(false);
}

} // namespace vlt
