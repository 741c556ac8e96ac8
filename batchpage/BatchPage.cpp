#include "batchpage/BatchPage.h"

#include "batchpage/DescriptionCheck.h"
#include "batchpage/PayeeBlock.h"

#include "bankdir/LhhBookSearch.h"
#include "bankdir/NormalQueryBankDlg.h"
#include "bankdir/QuickQueryBankDlg.h"
#include "framework/Codec.h"
#include "framework/ProgramDirectory.h"
#include "framework/Prompter.h"
#include "framework/WaitCursor.h"
#include "registers/GetBookSearch.h"
#include "registers/RegisterRecords.h"
#include "shell/AppWindows.h"
#include "shell/PrintList.h"
#include "shell/SpecialEdits.h"
#include "shell/SpreadsheetImport.h"
#include "shell/TextHelpers.h"
#include "shell/TextRecords.h"

#include <QEvent>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVarLengthArray>
#include <algorithm>
#include <utility>

namespace vlt {

using namespace bp;

namespace {

// What the clerk may type into the purpose box; a longer imported purpose is kept whole.
constexpr int kPurposeChars = 63;
// The identity digits hold at least the last six characters of an identity card number.
constexpr int kIdDigitsChars = 6;

// The value of the longest leading part of a text that forms a decimal number (blanks skipped,
// a sign, digits with at most one point, an exponent); 0 when there is none.
double LeadingNumber(const QString& text) {
    auto ansi = ToAnsi(text);
    QByteArray bytes = ansi ? ansi->left(255) : text.toLatin1().left(255);
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t'))
        ++i;
    const qsizetype start = i;
    if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-'))
        ++i;
    qsizetype digits = 0;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < bytes.size() && bytes[i] == '.') {
        ++i;
        while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    qsizetype end = i;
    if (i < bytes.size() && (bytes[i] == 'e' || bytes[i] == 'E')) {
        qsizetype j = i + 1;
        if (j < bytes.size() && (bytes[j] == '+' || bytes[j] == '-'))
            ++j;
        qsizetype expDigits = 0;
        while (j < bytes.size() && bytes[j] >= '0' && bytes[j] <= '9') {
            ++j;
            ++expDigits;
        }
        if (expDigits > 0)
            end = j;
    }
    return QByteArray(bytes.constData() + start, end - start).toDouble();
}

// The amount tidied to two decimals: ".00" appended without a point, "00" after a trailing
// point, "0" after a single decimal.
QString TidyAmount(const QString& amount) {
    const qsizetype point = amount.indexOf(QLatin1Char('.'));
    if (point < 0)
        return amount + QStringLiteral(".00");
    const qsizetype decimals = amount.size() - point - 1;
    if (decimals == 0)
        return amount + QStringLiteral("00");
    if (decimals == 1)
        return amount + QStringLiteral("0");
    return amount;
}

} // namespace

const QStringList& PaymentPurposeList() {
    static const QStringList purposes = {QStringLiteral("拨款"),   QStringLiteral("货款"),
                                         QStringLiteral("借款"),   QStringLiteral("工资及退休金"),
                                         QStringLiteral("采购款"), QStringLiteral("上缴款"),
                                         QStringLiteral("差旅费"), QStringLiteral("运费"),
                                         QStringLiteral("返款"),   QStringLiteral("其他")};
    return purposes;
}

CBatchPageDlg::CBatchPageDlg(const BatchPageSpec& spec, QWidget* parent, BankDirectory* directory)
    : CBaseDialog(*spec.tmpl, parent), spec_(spec), directory_(directory) {
#ifndef NDEBUG
    // A wrong description fails here, in every debug run, rather than as a dead control.
    if (const QStringList faults = DescriptionFaults(spec_); !faults.isEmpty())
        qFatal("The description of the page of template %d is wrong:\n%s", spec_.tmpl->id,
               qPrintable(faults.join(QLatin1Char('\n'))));
#endif
    for (const FieldSpec& f : spec_.input.fields) {
        if (f.id == IDC_AMOUNT)
            amountColumn_ = f.column;
    }
    fileFields_.resize(spec_.input.fields.size());
    for (int id : spec_.payeeRegister.fields) {
        const auto f = std::find_if(spec_.input.fields.begin(), spec_.input.fields.end(),
                                    [id](const FieldSpec& field) { return field.id == id; });
        registerFieldPlaces_.push_back(
            f == spec_.input.fields.end() ? -1 : int(f - spec_.input.fields.begin()));
    }
    if (spec_.payee.accountBox)
        payee_ = std::make_unique<CPayeeBlock>(*this, spec_.payee);
}

CBatchPageDlg::~CBatchPageDlg() = default;

QStringList CBatchPageDlg::RegisterRecord(const QString& account) const {
    const auto it = registerRecords_.find(account);
    return it == registerRecords_.end() ? QStringList() : it->second.Texts();
}

ListModel::Row CBatchPageDlg::KeptRegisterFields(const QStringList& fields) const {
    // Only the payee block reads a payee's fields back; without it the map answers only whether
    // an account is known, and a batch of new payees does not hold their lines twice.
    return payee_ ? ListModel::Row(fields) : ListModel::Row();
}

QStringList CBatchPageDlg::RegisterAccounts() const {
    QStringList accounts;
    accounts.reserve(qsizetype(registerRecords_.size()));
    for (const auto& entry : registerRecords_)
        accounts << entry.first;
    std::sort(accounts.begin(), accounts.end());
    return accounts;
}

CACEdit* CBatchPageDlg::AccountCompletion() const {
    return payee_ ? &payee_->AccountCompletion() : nullptr;
}

LRESULT CBatchPageDlg::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
    if (bankFields_ && message == WM_KEYDOWN && bankFields_->IsBankField(int(wParam))) {
        // Esc only closes the completion list.
        if (lParam != AC_KEY_ESCAPE)
            bankFields_->OnCommit(int(wParam));
        return 0;
    }
    if (payee_ && payee_->OnMessage(message, wParam, lParam))
        return 0;
    return CBaseDialog::OnMessage(message, wParam, lParam);
}

CListCtrl* CBatchPageDlg::MainList() const {
    return Item<CListCtrl>(IDC_MAIN_LIST);
}
CListCtrl* CBatchPageDlg::SearchList() const {
    return Item<CListCtrl>(IDC_SEARCH_LIST);
}
CListCtrl* CBatchPageDlg::ShownList() const {
    return searchViewActive ? SearchList() : MainList();
}

QString CBatchPageDlg::Value(int id) const {
    auto it = values_.find(id);
    return it == values_.end() ? QString() : it->second;
}

void CBatchPageDlg::SetValue(int id, const QString& value) {
    values_[id] = value;
}

const FieldSpec* CBatchPageDlg::FieldOfColumn(int column) const {
    for (const FieldSpec& f : spec_.input.fields) {
        if (f.column == column)
            return &f;
    }
    return nullptr;
}

QWidget* CBatchPageDlg::CreateControl(const ControlTemplate& tmpl, QWidget* parent) {
    if (tmpl.id == IDC_AMOUNT && !spec_.input.plainAmountEdit)
        return new CAmountEdit(parent);
    return nullptr;
}

void CBatchPageDlg::DoDataExchange(CDataExchange& dx) {
    for (const FieldSpec& f : spec_.input.fields) {
        if (f.id == IDC_PURPOSE) {
            auto* box = Item<CComboBox>(IDC_PURPOSE);
            if (!box)
                continue;
            if (dx.Saving()) {
                values_[f.id] = box->GetWindowText(); // whole, as an import or a row put it
            } else {
                QSignalBlocker block(box);
                QSignalBlocker blockEdit(box->lineEdit());
                const QString value = values_[f.id];
                if (box->GetWindowText() != value) {
                    box->SelectString(0, value);
                    box->SetWindowText(value);
                }
            }
            continue;
        }
        DDX_Text(dx, f.id, values_[f.id]);
    }
    for (int id : {IDC_SEARCH_TEXT, IDC_SEARCH_FROM, IDC_SEARCH_TO, IDC_AMOUNT_WORDS})
        DDX_Text(dx, id, values_[id]);
    if (!dx.Saving()) {
        DDX_Text(dx, IDC_ROW_COUNT, rowCount);
        DDX_Text(dx, IDC_TOTAL_AMOUNT, totalAmount);
    }
}

// ------------------------------------------------------------------ set-up

bool CBatchPageDlg::OnInitDialog() {
    CBaseDialog::OnInitDialog();
    settingUp_ = true;
    for (const FieldSpec& f : spec_.input.fields) {
        if (auto* edit = Item<CEdit>(f.id))
            edit->SetLimitText(f.limit);
        if (auto* box = Item<CComboBox>(f.id))
            box->SetLimitText(f.limit > 0 ? f.limit : (f.id == IDC_PURPOSE ? kPurposeChars : 0));
    }
    for (CListCtrl* list : {MainList(), SearchList()}) {
        list->SetSingleSelection(false);
        list->horizontalHeader()->setSectionsMovable(true);
        int used = 0;
        for (size_t c = 0; c < spec_.list.columns.size(); ++c) {
            const ColumnSpec& col = spec_.list.columns[c];
            list->InsertColumn(static_cast<int>(c), col.caption, col.width, col.align);
            list->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            if (c + 1 < spec_.list.columns.size())
                used += col.width;
        }
        // The last column fills what is left of the list's width.
        const int last = static_cast<int>(spec_.list.columns.size()) - 1;
        const int free = list->width() - used - 4;
        if (last >= 0 && free > list->GetColumnWidth(last))
            list->setColumnWidth(last, free);
    }
    SearchList()->hide();
    FitAmountWords();
    WireControls();
    if (payee_)
        payee_->Attach();
    if (spec_.lookups.bankFields.nameBox) {
        bankFields_ = std::make_unique<CBankFields>(this, directory_, spec_.lookups.bankFields);
        bankFields_->Attach();
    }
    rowCount = QStringLiteral("0");
    totalAmount = QStringLiteral("0.00");
    UpdateData(false);
    ResetPage(true);
    if (auto* box = Item<CComboBox>(IDC_PURPOSE)) {
        QSignalBlocker block(box);
        box->ResetContent();
        for (const QString& p : PurposeEntries())
            box->AddString(p);
        box->SetCurSel(0);
        values_[IDC_PURPOSE] = box->GetWindowText();
    }
    settingUp_ = false;
    return true;
}

void CBatchPageDlg::FitAmountWords() {
    // The words of the longest amount the field takes (13 characters) must not be cut: where
    // the label is too narrow for them its font is made smaller.
    auto* words = Item<QLabel>(IDC_AMOUNT_WORDS);
    if (!words)
        return;
    QString longest = QStringLiteral("9999999999.99");
    AmountToChineseWords(&longest);
    QFont font = words->font();
    if (font.pixelSize() <= 0)
        font.setPixelSize(QFontInfo(font).pixelSize());
    while (font.pixelSize() > 6 &&
           QFontMetrics(font).horizontalAdvance(longest) > words->contentsRect().width())
        font.setPixelSize(font.pixelSize() - 1);
    words->setFont(font);
}

void CBatchPageDlg::WireControls() {
    auto button = [this](int id, void (CBatchPageDlg::*handler)()) {
        if (auto* b = Item<QAbstractButton>(id))
            connect(b, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    button(IDC_ADD, &CBatchPageDlg::OnBnClickedAdd);
    button(IDC_CONFIRM, &CBatchPageDlg::OnBnClickedConfirm);
    button(IDC_MODIFY, &CBatchPageDlg::OnBnClickedModify);
    button(IDC_CANCEL, &CBatchPageDlg::OnBnClickedCancel);
    button(IDC_DELETE, &CBatchPageDlg::OnBnClickedDelete);
    button(IDC_PRINT, &CBatchPageDlg::OnBnClickedPrint);
    button(IDC_IMPORT_TEXT, &CBatchPageDlg::OnBnClickedImportText);
    button(IDC_EXPORT_TEXT, &CBatchPageDlg::OnBnClickedExportText);
    button(IDC_IMPORT_EXCEL, &CBatchPageDlg::OnBnClickedImportExcel);
    button(IDC_EXPORT_EXCEL, &CBatchPageDlg::OnBnClickedExportExcel);
    button(IDC_FIELD_ACCOUNT, &CBatchPageDlg::OnBnClickedFieldAccount);
    button(IDC_FIELD_NAME, &CBatchPageDlg::OnBnClickedFieldName);
    button(IDC_FIELD_AMOUNT, &CBatchPageDlg::OnBnClickedFieldAmount);
    button(IDC_EXACT_SEARCH, &CBatchPageDlg::OnBnClickedExactSearch);
    button(IDC_FUZZY_SEARCH, &CBatchPageDlg::OnBnClickedFuzzySearch);
    button(IDC_FIND, &CBatchPageDlg::SearchRows);
    button(IDC_SHOW_ALL, &CBatchPageDlg::ShowMainList);
    button(IDC_EXIT, &CBatchPageDlg::OnBnClickedExit);
    button(IDC_ADD_TO_REGISTER, &CBatchPageDlg::OnBnClickedAddToRegister);
    button(IDC_OPEN_REGISTER, &CBatchPageDlg::OnBnClickedOpenRegister);
    button(IDC_PICK_PAYEE, &CBatchPageDlg::OnBnClickedPickPayee);
    for (size_t i = 0; i < spec_.lookups.buttons.size(); ++i) {
        if (auto* b = Item<QAbstractButton>(spec_.lookups.buttons[i].button))
            connect(b, &QAbstractButton::clicked, this, [this, i] { RunLookup(i); });
    }
    for (CListCtrl* list : {MainList(), SearchList()}) {
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, list] {
            if (!settingUp_)
                LoadSelectedRow(list);
        });
    }
    if (auto* amount = Item<CEdit>(IDC_AMOUNT))
        connect(amount, &QLineEdit::textChanged, this, [this] { OnEnUpdateAmount(); });
}

bool CBatchPageDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && watched == GetDlgItem(IDC_AMOUNT) && !settingUp_ &&
        spec_.input.amountTidiedOnFocusLoss)
        OnEnKillfocusAmount();
    return CBaseDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ control states

void CBatchPageDlg::EnableInputBlock(bool enable) {
    for (const FieldSpec& f : spec_.input.fields)
        EnableItem(f.id, enable);
    EnableItem(IDC_AMOUNT_WORDS, enable);
    for (int id : spec_.input.extras)
        EnableItem(id, enable);
}

void CBatchPageDlg::DisableInputBlock() {
    EnableInputBlock(false);
    for (int id : bp::kTenButtons)
        EnableItem(id, false);
    for (int id : spec_.outputs.exportButtons)
        EnableItem(id, false);
}

void CBatchPageDlg::EnableExports() {
    EnableItem(IDC_EXPORT_TEXT, true);
    EnableItem(IDC_EXPORT_EXCEL, true);
    if (spec_.outputs.print != PrintButton::Off)
        EnableItem(IDC_PRINT, true);
    for (int id : spec_.outputs.exportButtons)
        EnableItem(id, true);
}

void CBatchPageDlg::EnableBrowsing(bool withRow) {
    for (int id : {IDC_ADD, IDC_IMPORT_TEXT, IDC_IMPORT_EXCEL})
        EnableItem(id, true);
    EnableExports();
    EnableItem(IDC_MODIFY, withRow);
    EnableItem(IDC_DELETE, withRow);
    MainList()->setEnabled(true);
    SearchList()->setEnabled(true);
}

void CBatchPageDlg::ShowTotals(CListCtrl* list) {
    SumListColumn(amountColumn_, &totalAmount, list, &rowCount);
}

void CBatchPageDlg::ClearInputs(Clearing occasion) {
    for (const FieldSpec& f : spec_.input.fields) {
        if (f.id == IDC_PURPOSE) {
            if (occasion == ClearOnReset)
                values_[f.id] = PurposeEntries().value(0);
            continue;
        }
        if (f.keptOn & occasion) {
            // What the field shows stays, also when it was typed after the last reading.
            if (GetDlgItem(f.id))
                values_[f.id] = GetDlgItemText(f.id);
            continue;
        }
        values_[f.id].clear();
    }
    values_[IDC_AMOUNT_WORDS].clear();
}

void CBatchPageDlg::ResetSearchOptions() {
    SetChecks({{IDC_EXACT_SEARCH, true},
               {IDC_FUZZY_SEARCH, false},
               {IDC_FIELD_ACCOUNT, true},
               {IDC_FIELD_NAME, false},
               {IDC_FIELD_AMOUNT, false}});
    ShowSearchFields(false, false);
    values_[IDC_SEARCH_TEXT].clear();
    values_[IDC_SEARCH_FROM].clear();
    values_[IDC_SEARCH_TO].clear();
}

void CBatchPageDlg::ResetPage(bool clearInputs) {
    DisableInputBlock();
    for (int id : {IDC_ADD, IDC_IMPORT_TEXT, IDC_IMPORT_EXCEL})
        EnableItem(id, true);
    MainList()->setEnabled(true);
    SearchList()->setEnabled(true);
    ResetSearchOptions();
    if (clearInputs) {
        ClearInputs(ClearOnReset);
        UpdateData(false);
    }
}

// ------------------------------------------------------------------ 新增 修改 确定 取消 删除

void CBatchPageDlg::OnBnClickedAdd() {
    DisableInputBlock();
    EnableInputBlock(true);
    EnableItem(IDC_CONFIRM, true);
    EnableItem(IDC_CANCEL, true);
    ClearInputs(ClearOnAdd);
    if (payee_)
        payee_->OnAdd();
    UpdateData(false);
    modifyMode = false;
    if (!spec_.input.fields.empty())
        if (QWidget* first = GetDlgItem(spec_.input.fields.front().id))
            first->setFocus();
}

void CBatchPageDlg::OnBnClickedModify() {
    if (ShownList()->GetFirstSelectedRow() < 0)
        return;
    DisableInputBlock();
    EnableInputBlock(true);
    EnableItem(IDC_CONFIRM, true);
    EnableItem(IDC_CANCEL, true);
    modifyMode = true;
    if (spec_.input.modifyLocksLists) {
        MainList()->setEnabled(false);
        SearchList()->setEnabled(false);
    }
}

void CBatchPageDlg::OnBnClickedConfirm() {
    UpdateData(true);
    if (!ValidateRecord(0, false))
        return;
    ResetPage(false);
    UpdateData(false); // the fields as checked and tidied
    const bool modifying = modifyMode;
    CListCtrl* shown = ShownList();
    const int selected = shown->GetFirstSelectedRow();
    settingUp_ = true; // the program's own selections load nothing
    CommitInputRecord(this, MainList(), SearchList());
    // The stored row is the selected row afterwards.
    const int stored = modifying ? selected : shown->GetItemCount() - 1;
    shown->SelectRow(stored, true);
    settingUp_ = false;
    EnableBrowsing(shown->GetFirstSelectedRow() >= 0);
    ShowTotals(shown);
    UpdateData(false);
}

void CBatchPageDlg::OnBnClickedCancel() {
    CListCtrl* shown = ShownList();
    if (modifyMode) {
        ResetPage(false);
        EnableBrowsing(shown->GetFirstSelectedRow() >= 0);
        modifyMode = false;
    } else {
        ResetPage(true);
    }
    const int row = shown->GetFirstSelectedRow();
    if (row >= 0) {
        shown->setFocus();
        LoadSelectedRow(shown); // the row's stored texts back in the fields
    } else {
        UpdateData(false);
    }
}

void CBatchPageDlg::OnBnClickedDelete() {
    if (ShownList()->GetFirstSelectedRow() < 0)
        return;
    if (MessageBox(this, QStringLiteral("确认删除选中的信息？"), QStringLiteral("删除"),
                   Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    settingUp_ = true;
    DeleteSelectedRow(SearchList(), MainList(), this);
    settingUp_ = false;
    CListCtrl* shown = ShownList();
    if (shown->GetItemCount() > 0) {
        DisableInputBlock();
        EnableBrowsing(shown->GetFirstSelectedRow() >= 0);
        if (shown->GetFirstSelectedRow() >= 0)
            LoadSelectedRow(shown);
    }
    ShowTotals(shown);
    UpdateData(false);
}

void CBatchPageDlg::LoadSelectedRow(CListCtrl* list) {
    // Another row in the fields ends a modification: "确定" is off until "修改" again.
    modifyMode = false;
    DisableInputBlock();
    EnableBrowsing(false);
    const int row = list->GetFirstSelectedRow();
    if (row < 0)
        return;
    EnableItem(IDC_MODIFY, true);
    EnableItem(IDC_DELETE, true);
    for (int col = 1; col < list->GetColumnCount(); ++col) {
        const FieldSpec* f = FieldOfColumn(col);
        if (!f)
            continue;
        values_[f->id] = list->GetItemText(row, col);
    }
    if (amountColumn_ > 0) {
        QString words = list->GetItemText(row, amountColumn_);
        AmountToChineseWords(&words);
        values_[IDC_AMOUNT_WORDS] = words;
    }
    UpdateData(false);
}

// ------------------------------------------------------------------ the amount field

void CBatchPageDlg::OnEnUpdateAmount() {
    if (settingUp_)
        return;
    UpdateData(true);
    QString words = values_[IDC_AMOUNT];
    AmountToChineseWords(&words);
    values_[IDC_AMOUNT_WORDS] = words;
    UpdateData(false);
}

void CBatchPageDlg::OnEnKillfocusAmount() {
    auto* amount = Item<CEdit>(IDC_AMOUNT);
    if (!amount || !amount->isEnabled())
        return;
    UpdateData(true);
    values_[IDC_AMOUNT] = NormalizeAmountText(values_[IDC_AMOUNT]);
    QString words = values_[IDC_AMOUNT];
    AmountToChineseWords(&words);
    values_[IDC_AMOUNT_WORDS] = words;
    UpdateData(false);
}

// ------------------------------------------------------------------ checks

QString CBatchPageDlg::CheckMessage(const QString& text, int lineNo, bool fromImport) {
    if (!fromImport)
        return text;
    return QStringLiteral("您所导入的文件中第%1条，").arg(lineNo) + text;
}

bool CBatchPageDlg::ValidateRecord(int lineNo, bool fromImport) {
    return RunChecks(lineNo, fromImport) && CheckFieldCharacters(lineNo, fromImport) &&
           CheckRecordLength(lineNo, fromImport);
}

bool CBatchPageDlg::RunChecks(int lineNo, bool fromImport) {
    auto fail = [&](const QString& text) {
        MessageBox(this, CheckMessage(text, lineNo, fromImport));
        return false;
    };
    for (const CheckSpec& c : spec_.checks.record) {
        if ((c.onlyWhenChecked && !IsChecked(c.onlyWhenChecked)) ||
            (c.unlessChecked && IsChecked(c.unlessChecked)))
            continue;
        QString& value = values_[c.id];
        switch (c.kind) {
        case CheckSpec::Required:
            if (c.trim) {
                value = TrimSpaces(value);
                if (!fromImport) // an import shows its last line once it is done
                    UpdateData(false);
            }
            if (value.isEmpty())
                return fail(c.message);
            break;
        case CheckSpec::Digits:
            if (!IsAllDigits(value))
                return fail(c.message);
            break;
        case CheckSpec::Amount:
            value = TrimSpaces(value);
            if (value.isEmpty())
                return fail(c.message);
            if (!IsAmountText(value) || !AmountTextToFen(value))
                return fail(c.malformed);
            if (!IsPositiveAmount(value))
                return fail(c.zero);
            // One form for every road in: ".5" and "0012" are stored as "0.50" and "12.00".
            value = TidyAmount(NormalizeAmountText(value));
            break;
        case CheckSpec::MaxLength:
            if (c.trim) {
                value = TrimSpaces(value);
                if (!fromImport) // an import shows its last line once it is done
                    UpdateData(false);
            }
            if (value.size() > c.limit)
                return fail(c.message.arg(c.limit));
            break;
        case CheckSpec::IdDigits:
            value = TrimSpaces(value);
            if (!fromImport)
                UpdateData(false);
            // Length only: letters and a longer imported text pass as they stand.
            if (value.size() < kIdDigitsChars)
                return fail(c.message);
            break;
        case CheckSpec::Set:
            value = c.message;
            if (!fromImport)
                UpdateData(false);
            break;
        }
    }
    return true;
}

bool CBatchPageDlg::CheckFieldCharacters(int lineNo, bool fromImport) {
    for (size_t i = 0; i < spec_.input.fields.size(); ++i) {
        const FieldSpec& f = spec_.input.fields[i];
        const QString& value = values_[f.id];
        // A field as it came from a GBK record line holds no "|" (the line was split at them)
        // nor a line break (such lines are refused), and can be written in GBK again: it is not
        // looked at a second time. Typed and workbook text is.
        if (fileFields_[i].Holds(value))
            continue;
        if (value.contains(QLatin1Char('|')) || value.contains(QLatin1Char('\r')) ||
            value.contains(QLatin1Char('\n'))) {
            MessageBox(this, CheckMessage(f.label + QStringLiteral("不能包含“|”或换行符"), lineNo,
                                          fromImport));
            return false;
        }
        if (value.contains(QChar(u'\0'))) {
            MessageBox(
                this, CheckMessage(f.label + QStringLiteral("不能包含空字符"), lineNo, fromImport));
            return false;
        }
        QString bad;
        if (!IsAnsiEncodable(value, &bad)) {
            MessageBox(this,
                       CheckMessage(f.label + QStringLiteral("含有无法保存的字符“%1”").arg(bad),
                                    lineNo, fromImport));
            return false;
        }
    }
    return true;
}

bool CBatchPageDlg::CheckRecordLength(int lineNo, bool fromImport) {
    // The characters passed their check: each takes at most two bytes in GBK, so a line within
    // the character limit is within the byte limit too.
    static_assert(2 * kRecordLineMaxChars <= kRecordLineMaxBytes);
    auto lineChars = [](const QStringList& fields) {
        qsizetype chars = 0;
        for (const QString& field : fields)
            chars += field.size() + 1; // and its "|"
        return chars;
    };
    // The row's text line: columns 1 to n-1, as the text export writes them ...
    QStringList cells(ShownList()->GetColumnCount());
    FillRecordCells(&cells);
    bool fits = lineChars(cells) - 1 + spec_.outputs.textLineExtraChars <= kRecordLineMaxChars;
    // ... and the register line a new payee appends.
    if (fits && AppendsRowsToRegister())
        fits = lineChars(RegisterLineFields()) <= kRecordLineMaxChars;
    if (fits)
        return true;
    // Named: the longest field, the one to shorten.
    const FieldSpec* longest = nullptr;
    for (const FieldSpec& f : spec_.input.fields) {
        if (!longest || Value(f.id).size() > Value(longest->id).size())
            longest = &f;
    }
    const QString text = QStringLiteral("%1内容过长（每条记录最多%2个字节、%3个字符）")
                             .arg(longest ? longest->label : QString())
                             .arg(kRecordLineMaxBytes)
                             .arg(kRecordLineMaxChars);
    MessageBox(this, CheckMessage(text, lineNo, fromImport));
    return false;
}

bool CBatchPageDlg::CheckExportRows(CListCtrl* list) {
    for (int row = 0; row < list->GetItemCount(); ++row) {
        if (!CheckExportRow(row, list))
            return false;
    }
    return true;
}

bool CBatchPageDlg::CheckExportRow(int row, CListCtrl* list) {
    if (!list)
        list = ShownList();
    const QString prefix = QStringLiteral("您所导出的记录中第%1条，").arg(row + 1);
    for (const ExportCheckSpec& c : spec_.checks.exportRow) {
        const QString cell = TrimSpaces(list->GetItemText(row, c.column));
        QString failure;
        if (c.kind == ExportCheckSpec::MaxLength) {
            if (cell.size() > c.limit)
                failure = c.message.arg(c.limit);
        } else if (cell.isEmpty()) {
            failure = c.message;
        } else if (c.kind == ExportCheckSpec::Amount) {
            if (!IsAmountText(cell) || !AmountTextToFen(cell))
                failure = c.malformed;
            else if (!IsPositiveAmount(cell))
                failure = c.zero;
        }
        if (!failure.isEmpty()) {
            MessageBox(this, prefix + failure);
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------------ rows

void CBatchPageDlg::FillRecordCells(QStringList* cells) {
    for (const FieldSpec& f : spec_.input.fields)
        if (f.column < cells->size())
            (*cells)[f.column] = values_[f.id];
}

void CBatchPageDlg::StoreRecordInRow(int row) {
    StoreRecordInRow(ShownList(), row);
}

void CBatchPageDlg::StoreRecordInRow(CListCtrl* list, int row) {
    QStringList cells = list->GetRowTexts(row);
    FillRecordCells(&cells);
    for (int col = 1; col < cells.size(); ++col)
        list->SetItemText(row, col, cells[col]);
    hasUnsavedRows = true;
    AppendRegisterIfNew();
}

QStringList CBatchPageDlg::RecordRow(const QString& first) {
    QStringList cells(ShownList()->GetColumnCount());
    cells[0] = first;
    FillRecordCells(&cells);
    hasUnsavedRows = true;
    AppendRegisterIfNew();
    return cells;
}

const QStringList& CBatchPageDlg::PurposeEntries() const {
    return spec_.input.purposeEntries.isEmpty() ? PaymentPurposeList() : spec_.input.purposeEntries;
}

void CBatchPageDlg::SetPurposeText(const QString& value) {
    switch (spec_.input.purposeRule) {
    case PurposeRule::FreeText:
        values_[IDC_PURPOSE] = value;
        return;
    case PurposeRule::ExactEntry:
        // An exact entry is matched whole: "0" is no code, and the empty text selects nothing
        // (every entry begins with it), so that the record's purpose check refuses both.
        values_[IDC_PURPOSE] = PurposeEntries().contains(value) ? value : QString();
        return;
    case PurposeRule::EntryBeginning:
        break;
    }
    // The entry the value begins with, searched from the second entry on and wrapping round as
    // the purpose box searches; the whole entry is the row's purpose. Every entry begins with
    // an empty text, which therefore selects none.
    QString entry;
    const QStringList& purposes = PurposeEntries();
    for (qsizetype i = 0; !value.isEmpty() && i < purposes.size(); ++i) {
        const QString& p = purposes[(i + 1) % purposes.size()];
        if (p.startsWith(value, Qt::CaseInsensitive)) {
            entry = p;
            break;
        }
    }
    values_[IDC_PURPOSE] = entry;
}

void CBatchPageDlg::SetFieldFromFile(int index, const QString& value, QByteArrayView ansi) {
    SetField(index, value); // with the page's own conversions
    const FieldSpec* f = FieldOfColumn(index + 1);
    if (!f)
        return;
    FileField& from = fileFields_[size_t(f - spec_.input.fields.data())];
    from.value = value;
    // Copied into the field's own buffer, which keeps its room from line to line.
    from.ansi.resize(ansi.size());
    std::copy(ansi.begin(), ansi.end(), from.ansi.data());
}

void CBatchPageDlg::SetField(int index, const QString& value) {
    const FieldSpec* f = FieldOfColumn(index + 1);
    if (!f)
        return;
    if (f->id == IDC_PURPOSE) {
        SetPurposeText(value);
        return;
    }
    values_[f->id] = value;
}

void CBatchPageDlg::ExpectImportRows(int rows) {
    // Every row may bring a new payee: the map is grown once, not as they come.
    if (!spec_.payeeRegister.file.isEmpty() && spec_.payeeRegister.rowsAppend)
        registerRecords_.reserve(registerRecords_.size() + size_t(rows));
}

int CBatchPageDlg::RowsBesides(const CListCtrl* list) const {
    // The search list held some of the main list's rows when the import began; the rows it gains
    // go to the main list too when the import ends.
    if (list == SearchList())
        return std::max(0, MainList()->GetItemCount() - searchRowsAtImport_);
    return 0;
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
    settingUp_ = true;
    for (int r = 0; r < registerList->GetItemCount(); ++r) {
        if (!registerList->GetCheck(r))
            continue;
        for (const auto& [id, column] : spec_.payeeRegister.selection)
            values_[id] = registerList->GetItemText(r, column);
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
    // The fields hold the last register row, which no list row shows as stored.
    SelectSilently(shown, -1);
    EnableBrowsing(false);
    ShowTotals(shown);
    UpdateData(false);
    return 0;
}

// ------------------------------------------------------------------ search

void CBatchPageDlg::SetChecks(std::initializer_list<std::pair<int, bool>> checks) {
    for (auto [id, on] : checks) {
        if (auto* b = Item<QAbstractButton>(id)) {
            QSignalBlocker block(b);
            b->setChecked(on);
        }
    }
}

void CBatchPageDlg::ShowSearchFields(bool byAmount, bool fuzzy) {
    ShowItem(IDC_SEARCH_TEXT, !byAmount);
    ShowItem(IDC_SEARCH_FROM, byAmount);
    ShowItem(IDC_SEARCH_TO_LABEL, byAmount && fuzzy);
    ShowItem(IDC_SEARCH_TO, byAmount && fuzzy);
}

bool CBatchPageDlg::IsChecked(int id) const {
    auto* b = Item<QAbstractButton>(id);
    return b && b->isChecked();
}

void CBatchPageDlg::SelectSearchField(int radioId) {
    SetChecks({{IDC_FIELD_ACCOUNT, radioId == IDC_FIELD_ACCOUNT},
               {IDC_FIELD_NAME, radioId == IDC_FIELD_NAME},
               {IDC_FIELD_AMOUNT, radioId == IDC_FIELD_AMOUNT}});
    values_[IDC_SEARCH_TEXT].clear();
    SetDlgItemText(IDC_SEARCH_TEXT, QString());
    ShowSearchFields(radioId == IDC_FIELD_AMOUNT, IsChecked(IDC_FUZZY_SEARCH));
}

void CBatchPageDlg::OnBnClickedFieldAccount() {
    SelectSearchField(IDC_FIELD_ACCOUNT);
}
void CBatchPageDlg::OnBnClickedFieldName() {
    SelectSearchField(IDC_FIELD_NAME);
}
void CBatchPageDlg::OnBnClickedFieldAmount() {
    SelectSearchField(IDC_FIELD_AMOUNT);
}

void CBatchPageDlg::OnBnClickedExactSearch() {
    SetChecks({{IDC_EXACT_SEARCH, true}, {IDC_FUZZY_SEARCH, false}});
    if (IsChecked(IDC_FIELD_AMOUNT))
        ShowSearchFields(true, false);
}

void CBatchPageDlg::OnBnClickedFuzzySearch() {
    SetChecks({{IDC_EXACT_SEARCH, false}, {IDC_FUZZY_SEARCH, true}});
    if (IsChecked(IDC_FIELD_AMOUNT))
        ShowSearchFields(true, true);
}

void CBatchPageDlg::SearchRows() {
    CListCtrl* main = MainList();
    CListCtrl* found = SearchList();
    main->hide();
    found->show();
    settingUp_ = true;
    found->DeleteAllItems();
    settingUp_ = false;
    searchViewActive = true;
    UpdateData(true);
    const bool byAmount = IsChecked(IDC_FIELD_AMOUNT);
    const bool byName = IsChecked(IDC_FIELD_NAME);
    const bool fuzzy = IsChecked(IDC_FUZZY_SEARCH);
    const int column =
        byAmount ? amountColumn_ : (byName ? spec_.list.nameColumn : spec_.list.accountColumn);
    const QString text = values_[IDC_SEARCH_TEXT];
    const double from = LeadingNumber(values_[IDC_SEARCH_FROM]);
    const double to = LeadingNumber(values_[IDC_SEARCH_TO]);
    std::vector<ListModel::Row> rows;
    std::vector<int> matched; // the main-list row of each found row
    for (int r = 0; r < main->GetItemCount(); ++r) {
        const QStringView cell = main->GetItemTextView(r, column);
        bool match;
        if (byAmount) {
            const double v = LeadingNumber(cell.toString());
            match = fuzzy ? (from <= v && v <= to) : (v == from);
        } else {
            match = fuzzy ? cell.contains(text) : cell == text;
        }
        if (!match)
            continue;
        ListModel::Row hit = main->GetRow(r);
        hit.SetCell(0, QString::number(rows.size() + 1));
        rows.push_back(std::move(hit));
        matched.push_back(r);
    }
    settingUp_ = true;
    found->AppendRows(std::move(rows));
    settingUp_ = false;
    if (modifyMode) {
        // The row being modified stays the row "确定" writes, when the search found it.
        const auto at = std::find(matched.begin(), matched.end(), main->GetFirstSelectedRow());
        if (at != matched.end())
            SelectSilently(found, static_cast<int>(at - matched.begin()));
        else
            EndModification();
    } else {
        // No found row is selected: nothing for "修改" and "删除" to act on.
        EnableItem(IDC_MODIFY, false);
        EnableItem(IDC_DELETE, false);
    }
    ShowTotals(found);
    UpdateData(false);
    found->setFocus();
}

void CBatchPageDlg::ShowMainList() {
    CListCtrl* main = MainList();
    const bool fromSearch = searchViewActive;
    // The main list's selection becomes the counterpart of the found row, so that the row the
    // fields show is the row "修改" and "删除" act on.
    const int twin =
        fromSearch ? FindTwinRow(main, SearchList(), SearchList()->GetFirstSelectedRow()) : -1;
    main->show();
    SearchList()->hide();
    ResetSearchOptions();
    searchViewActive = false;
    if (fromSearch) {
        SelectSilently(main, twin);
        if (modifyMode) {
            if (twin < 0)
                EndModification();
        } else if (!IsEditing()) {
            if (twin >= 0) {
                LoadSelectedRow(main);
            } else {
                EnableItem(IDC_MODIFY, false);
                EnableItem(IDC_DELETE, false);
            }
        }
    }
    ShowTotals(main);
    UpdateData(false);
}

void CBatchPageDlg::SelectSilently(CListCtrl* list, int row) {
    const bool was = std::exchange(settingUp_, true);
    if (row >= 0)
        list->SelectRow(row, true);
    else
        list->ClearSelection();
    settingUp_ = was;
}

bool CBatchPageDlg::IsEditing() const {
    const QWidget* confirm = GetDlgItem(IDC_CONFIRM);
    return confirm && confirm->isEnabled();
}

void CBatchPageDlg::EndModification() {
    modifyMode = false;
    DisableInputBlock();
    EnableBrowsing(false);
}

// ------------------------------------------------------------------ files

void CBatchPageDlg::OnBnClickedPrint() {
    if (spec_.outputs.print == PrintButton::OnWithRows && MainList()->GetItemCount() == 0)
        return;
    PrintListCtrl(ShownList(), spec_.outputs.printTitle);
}

void CBatchPageDlg::OnBnClickedExportText() {
    // What is written must be what an import takes back.
    if (!CheckExportRows(ShownList()))
        return;
    if (ExportText(ShownList(), spec_.outputs.textExportTitle, true))
        MarkBatchSaved();
    else
        MessageBox(this, QStringLiteral("导出文本文件失败"));
}

bool CBatchPageDlg::RunExcelExport(CListCtrl* list) {
    QStringList headers;
    for (const ColumnSpec& c : spec_.list.columns)
        headers << c.caption;
    const int count = static_cast<int>(spec_.list.columns.size());
    switch (spec_.outputs.workbookExport) {
    case WorkbookExport::FixedTemplate:
        return ExportExcel(list, spec_.outputs.workbookTitle);
    case WorkbookExport::TitleAndHeaders:
        return ExportExcelWithTitle(list, spec_.outputs.workbookTitle, count, headers, false);
    case WorkbookExport::NumberedWithIdCodes:
        return ExportExcelWithTitle(list, spec_.outputs.workbookTitle, count, headers, true);
    case WorkbookExport::HeadersOnly:
        return ExportExcelGeneric(list, spec_.outputs.workbookTitle, count, headers, false);
    case WorkbookExport::NumberedHeadersOnly:
        return ExportExcelGeneric(list, spec_.outputs.workbookTitle, count, headers, true);
    }
    return false;
}

void CBatchPageDlg::OnBnClickedExportExcel() {
    CListCtrl* list = ShownList();
    if (!CheckExportRows(list))
        return;
    if (RunExcelExport(list))
        MarkBatchSaved();
    else
        MessageBox(this, QStringLiteral("导出Excel文件失败"));
}

int CBatchPageDlg::RunExcelImport(CListCtrl* list, QString* count, QString* total) {
    CListCtrl* main = searchViewActive ? MainList() : nullptr;
    switch (spec_.outputs.workbookImport) {
    case WorkbookImport::TitleAndHeaders:
        return ImportExcel(this, list, amountColumn_, count, total, false, spec_.list.accountColumn,
                           main, spec_.outputs.numberAccountRefused);
    case WorkbookImport::HeaderRow:
        return ImportCollectionExcel(this, list, spec_.list.accountColumn, count, total, main);
    case WorkbookImport::NumberedWithIdCodes:
        return ImportPayrollExcel(this, list, spec_.list.accountColumn, count, total, main);
    }
    return -1;
}

int CBatchPageDlg::RunTextImport(CListCtrl* list, QString* count, QString* total) {
    return ImportText(list, QString(), amountColumn_, count, total, false);
}

void CBatchPageDlg::OnBnClickedImportText() {
    RunImport(&CBatchPageDlg::RunTextImport);
    // What is typed next is checked in full.
    for (FileField& from : fileFields_)
        from.value.clear();
}

void CBatchPageDlg::OnBnClickedImportExcel() {
    RunImport(&CBatchPageDlg::RunExcelImport);
}

void CBatchPageDlg::RunImport(int (CBatchPageDlg::*routine)(CListCtrl*, QString*, QString*)) {
    // Boxes and the file dialog show the normal cursor meanwhile.
    WaitCursor wait;
    ClearInputs(ClearOnImport);
    if (spec_.input.importResetsPurpose)
        values_[IDC_PURPOSE] = PurposeEntries().value(0);
    const std::map<int, QString> emptied = values_;
    CListCtrl* list = ShownList();
    const int before = list->GetItemCount();
    QString count, total;
    settingUp_ = true;
    holdRegisterLines_ = true;
    searchRowsAtImport_ = SearchList()->GetItemCount();
    const int result = (this->*routine)(list, &count, &total);
    holdRegisterLines_ = false;
    FlushRegisterLines();
    settingUp_ = false;
    ShowImportedRow(list, before, emptied);
    if (result < 0 && list->GetItemCount() == before) {
        UpdateData(false);
        return;
    }
    if (result < 0) // stopped by a bad line: what was stored still counts
        SumListColumn(amountColumn_, &total, list, &count);
    FinishImport(before, count, total);
}

void CBatchPageDlg::ShowImportedRow(CListCtrl* list, int rowsBefore,
                                    const std::map<int, QString>& emptied) {
    // The last line read may have been refused half-way through its checks: the fields show
    // the last row stored as the list holds it, or what the import began with.
    values_ = emptied;
    const int last = list->GetItemCount() - 1;
    if (last < rowsBefore)
        return;
    SelectSilently(list, last);
    LoadSelectedRow(list);
}

void CBatchPageDlg::FinishImport(int rowsBefore, const QString& count, const QString& total) {
    CListCtrl* list = ShownList();
    // The fields show the last row stored, but no row stays selected after an import, so that
    // "修改" needs a row chosen first.
    SelectSilently(list, -1);
    DisableInputBlock();
    EnableBrowsing(false);
    if (searchViewActive) {
        std::vector<ListModel::Row> rows;
        int next = NextRowNumber(MainList());
        for (int r = rowsBefore; r < list->GetItemCount(); ++r) {
            ListModel::Row row = list->GetRow(r);
            row.SetCell(0, QString::number(next++));
            rows.push_back(std::move(row));
        }
        MainList()->AppendRows(std::move(rows));
    }
    rowCount = count;
    totalAmount = total;
    UpdateData(false);
    // The unsaved flag follows the rows stored (StoreRecordInRow set it for each).
}

// ------------------------------------------------------------------ leaving

void CBatchPageDlg::ClearPage() {
    hasUnsavedRows = false;
    searchViewActive = false;
    modifyMode = false;
    settingUp_ = true;
    MainList()->show();
    MainList()->DeleteAllItems();
    SearchList()->hide();
    SearchList()->DeleteAllItems();
    settingUp_ = false;
    ClearInputs(ClearOnReset);
    for (int id : spec_.input.keptOnLeave) {
        if (GetDlgItem(id))
            values_[id] = GetDlgItemText(id);
    }
    values_[IDC_SEARCH_FROM].clear();
    values_[IDC_SEARCH_TO].clear();
    rowCount = QStringLiteral("0");
    totalAmount = QStringLiteral("0.00");
    UpdateData(false);
}

int CBatchPageDlg::CanLeavePage() {
    auto clear = [this] {
        ClearPage();
        ResetPage(spec_.outputs.clearResetsInputs);
    };
    if (!hasUnsavedRows) {
        clear();
        return 0;
    }
    const Answer answer =
        MessageBox(this, QStringLiteral("信息尚未保存，是否导出保存?"), spec_.outputs.leaveCaption,
                   Buttons::YesNoCancel, Icon::Question);
    if (answer == Answer::Yes) {
        // A batch that no import would take back is not written: the clerk corrects it first.
        if (!CheckExportRows(MainList())) {
            PostPageRestored(spec_.pageCode);
            return -1;
        }
        // The file is chosen first: a cancelled choice keeps the page without calling it a
        // failure.
        const std::optional<QString> path =
            TextExportPath(this, spec_.outputs.leaveExportTitle, true);
        // The batch is the main list, whichever list is shown.
        if (path && ExportText(MainList(), *path, false)) {
            MessageBox(this, QStringLiteral("导出文本成功"));
            clear();
            return IDYES;
        }
        if (path)
            MessageBox(this, QStringLiteral("导出文本文件失败"));
        PostPageRestored(spec_.pageCode);
        return -1;
    }
    if (answer == Answer::No) {
        clear();
        return IDNO;
    }
    PostPageRestored(spec_.pageCode);
    return -1;
}

// ------------------------------------------------------------------ register

void CBatchPageDlg::OnShowWindow(bool show) {
    if (show)
        ReloadRegister();
}

void CBatchPageDlg::ReloadRegister() {
    registerRecords_.clear();
    if (spec_.payeeRegister.file.isEmpty())
        return;
    const RegisterFileRead read = ReadRegisterFile(
        ProgramFile(spec_.payeeRegister.file), static_cast<int>(spec_.payeeRegister.fields.size()),
        spec_.payeeRegister.fieldsExact ? FieldRule::Exact : FieldRule::AtLeast);
    const qsizetype key = spec_.payeeRegister.keyField - 1;
    for (const QStringList& fields : read.rows) {
        // Of two lines with the same account the first wins; an empty account enters nothing.
        const QString account = fields.value(key);
        if (!account.isEmpty())
            registerRecords_.try_emplace(account, KeptRegisterFields(fields));
    }
    // The lines read before a bad one complete, whatever the message says.
    if (payee_)
        payee_->OnRegisterRead();
    ReportFailure(this, RegisterReadOutcome(read));
}

QStringList CBatchPageDlg::RegisterLineFields() const {
    QStringList fields;
    fields.reserve(static_cast<qsizetype>(spec_.payeeRegister.fields.size()));
    for (int id : spec_.payeeRegister.fields)
        fields << (id == kEmptySlot ? QString() : Value(id));
    for (const auto& [field, text] : spec_.payeeRegister.fixedFields) {
        if (field >= 1 && field <= fields.size())
            fields[field - 1] = text;
    }
    return fields;
}

bool CBatchPageDlg::AppendsRowsToRegister() const {
    const PageRegisterSpec& reg = spec_.payeeRegister;
    return !reg.file.isEmpty() && !reg.fields.empty() && reg.rowsAppend;
}

void CBatchPageDlg::AppendRegisterIfNew() {
    if (!AppendsRowsToRegister())
        return;
    const QStringList fields = RegisterLineFields();
    const QString account = fields.value(spec_.payeeRegister.keyField - 1);
    // One look into the map: the insert tells whether the payee was known.
    if (account.isEmpty() ||
        !registerRecords_.try_emplace(account, KeptRegisterFields(fields)).second)
        return;
    if (payee_)
        payee_->OnPayeeAppended(account);
    // Encoded now, while the fields that came from a file have their bytes at hand: those are
    // the line's text as they stand. A line that cannot be written is left out when the lines
    // are written, its payee unknown again.
    QVarLengthArray<const QByteArray*, 16> ansi(fields.size());
    std::fill(ansi.begin(), ansi.end(), nullptr);
    for (qsizetype k = 0; k < fields.size() && size_t(k) < registerFieldPlaces_.size(); ++k) {
        const int place = registerFieldPlaces_[size_t(k)];
        if (place >= 0 && fileFields_[size_t(place)].Holds(fields.at(k)))
            ansi[k] = &fileFields_[size_t(place)].ansi;
    }
    if (AppendRecordLine(&pendingRegisterLines_, fields, ansi))
        pendingRegisterAccounts_.push_back(account);
    else
        unwritableAccounts_.push_back(account);
    if (!holdRegisterLines_)
        FlushRegisterLines();
}

void CBatchPageDlg::FlushRegisterLines() {
    for (const QString& account : std::exchange(unwritableAccounts_, {}))
        registerRecords_.erase(account);
    if (pendingRegisterLines_.isEmpty())
        return;
    const QByteArray lines = std::exchange(pendingRegisterLines_, {});
    const std::vector<QString> accounts = std::exchange(pendingRegisterAccounts_, {});
    const Outcome written = AppendRecordLines(ProgramFile(spec_.payeeRegister.file), lines);
    if (written)
        return;
    // The rows stay stored; the payees stay unknown, so the next row for them tries again.
    for (const QString& account : accounts)
        registerRecords_.erase(account);
    const QString notSaved =
        accounts.size() == 1
            ? QStringLiteral("收款人账号“%1”未能保存到名册：").arg(accounts.front())
            : QStringLiteral("%1个新收款人未能保存到名册：").arg(accounts.size());
    MessageBox(this, notSaved + written.message + QStringLiteral("录入的记录已保留在列表中。"));
}

// ------------------------------------------------------------------ further buttons

void CBatchPageDlg::OnBnClickedExit() {
    if (CanLeavePage() < 0)
        return;
    PostSwitchPage(PAGE_WELCOME);
    // A tab page stays shown inside its container, which the business view hides.
    if (!container_)
        ShowWindow(false);
}

void CBatchPageDlg::OnBnClickedAddToRegister() {
    UpdateData(true);
    const QStringList fields = RegisterLineFields();
    const QString account = fields.value(spec_.payeeRegister.keyField - 1);
    if (account.isEmpty())
        return;
    const QString path = ProgramFile(spec_.payeeRegister.file);
    if (ReportFailure(this,
                      AppendRegisterRecordIfNew(path, fields, spec_.payeeRegister.keyField))) {
        MessageBox(this, QStringLiteral("添加账户名册成功"));
        // A row stored for this payee now appends no second line; the account completes from
        // the next reading of the register on.
        registerRecords_.try_emplace(account, KeptRegisterFields(fields));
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
