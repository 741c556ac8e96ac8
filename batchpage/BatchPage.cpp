/*
 * Sets up the frame of the batch page and moves its values between the controls and the page. The
 * constructor indexes the description's fields by list column and makes the value slots of the
 * input fields, record checks and register line first, so that later code reaches each by its
 * place. OnInitDialog limits the inputs, builds the columns of both lists, wires the buttons and
 * notices, attaches the payee block and the bank fields, and fills the purpose box. While it runs,
 * settingUp_ keeps selection changes and the amount's focus loss from acting. DoDataExchange
 * carries the field values to and from values_, treating the purpose box by its own text.
 */
#include "batchpage/BatchPage.h"

#include "batchpage/PayeeBlock.h"

#include "shell/SpecialEdits.h"
#include "shell/TextHelpers.h"
#include "shell/TextRecords.h"

#include <QEvent>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>

namespace vlt {

using namespace bp;

namespace {

// What the clerk may type into the purpose box; a longer imported purpose is kept whole.
constexpr int kPurposeChars = 63;

} // namespace

// Built on the first call and shared by every page, so the reference stays valid for the program's
// life.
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
    // For a column two fields share, the first field in the description wins. Columns without a
    // field stay null: fields in columns 0 and 3 give four entries, with 1 and 2 null.
    for (const FieldSpec& f : spec_.input.fields) {
        if (f.id == IDC_AMOUNT)
            amountColumn_ = f.column;
        if (f.column >= 0) {
            if (size_t(f.column) >= fieldOfColumn_.size())
                fieldOfColumn_.resize(size_t(f.column) + 1, nullptr);
            if (!fieldOfColumn_[size_t(f.column)]) // of two fields in a column, the first
                fieldOfColumn_[size_t(f.column)] = &f;
        }
    }
    // Made in the description's order, so fieldSlots_[i] belongs to fields[i]; FieldValue finds a
    // field's slot by its offset in that array.
    for (const FieldSpec& f : spec_.input.fields)
        fieldSlots_.push_back(values_.SlotOf(f.id));
    for (const CheckSpec& c : spec_.checks.record)
        checkSlots_.push_back(values_.SlotOf(c.id));
    // An empty place of the register line gets SIZE_MAX and no slot.
    for (int id : spec_.payeeRegister.line.Fields())
        registerSlots_.push_back(id == kEmptySlot ? SIZE_MAX : values_.SlotOf(id));
    // The payee block exists only when the description names an account box.
    if (spec_.payee.accountBox)
        payee_ = std::make_unique<CPayeeBlock>(*this, spec_.payee);
}

CBatchPageDlg::~CBatchPageDlg() = default;

LRESULT CBatchPageDlg::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
    // A key notice whose wParam is a bank field's id is that field's auto-complete commit, with
    // the key in lParam. It is consumed here in every case, Esc included, so neither the payee
    // block nor the base dialog sees it.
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
    // Looked up once: every line of an import asks for the list it goes into.
    if (!mainList_)
        mainList_ = Item<CListCtrl>(IDC_MAIN_LIST);
    // mainList_ is a QPointer: a list that was destroyed reads as null and is looked up again.
    return mainList_;
}

CListCtrl* CBatchPageDlg::SearchList() const {
    if (!searchList_)
        searchList_ = Item<CListCtrl>(IDC_SEARCH_LIST);
    return searchList_;
}

CListCtrl* CBatchPageDlg::ShownList() const {
    return SearchViewActive() ? SearchList() : MainList();
}

// Unlike SetValue, this makes no slot for an unknown id; it answers an empty string.
QString CBatchPageDlg::Value(int id) const {
    const QString* value = values_.Find(id);
    return value ? *value : QString();
}

const QString* CBatchPageDlg::PageValues::Find(int id) const {
    const auto it = slots_.find(id);
    return it == slots_.end() ? nullptr : &texts_[it->second];
}

size_t CBatchPageDlg::PageValues::SlotOf(int id) {
    // The new index is the current size, and the deque only grows when the id was added, so the
    // index names the new last text. Ids 5, 7, 5 get slots 0, 1, 0.
    const auto [it, added] = slots_.try_emplace(id, texts_.size());
    if (added)
        texts_.emplace_back();
    return it->second;
}

void CBatchPageDlg::SetValue(int id, const QString& value) {
    // Makes the id's slot when it has none.
    values_[id] = value;
}

CBatchPageDlg::CellViews& CBatchPageDlg::CellsFor(CellViews* cells, qsizetype count) {
    // A negative count gives no cells. assign keeps the vector's capacity, so a list reused for
    // every record stops allocating once it is large enough.
    cells->assign(size_t(std::max<qsizetype>(count, 0)), QStringView());
    return *cells;
}

QWidget* CBatchPageDlg::CreateControl(const ControlTemplate& tmpl, QWidget* parent) {
    // The amount field becomes a CAmountEdit unless the description asks for a plain edit; every
    // other control gets null here.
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
                // Both the box and its line edit are silenced, so loading a value fires no change
                // notices.
                QSignalBlocker block(box);
                QSignalBlocker blockEdit(box->lineEdit());
                const QString value = values_[f.id];
                // Touched only when the text differs, so the selection and cursor stay put.
                // SelectString picks a matching entry, and SetWindowText then shows the exact
                // value even when no entry matches.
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
    // Only on loading: the totals are shown and never read back.
    if (!dx.Saving()) {
        FitAmountWords();
        DDX_Text(dx, IDC_ROW_COUNT, rowCount);
        DDX_Text(dx, IDC_TOTAL_AMOUNT, totalAmount);
    }
}

bool CBatchPageDlg::OnInitDialog() {
    CBaseDialog::OnInitDialog();
    // Guards the selection and focus-out handlers, which would otherwise load rows or tidy the
    // amount while the controls are built.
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
            const int width = list->ScaledColumnWidth(col.width, Template().pointSize);
            list->InsertColumn(static_cast<int>(c), col.caption, width, col.align);
            list->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            // The last column's width is left out of used, because it is sized below.
            if (c + 1 < spec_.list.columns.size())
                used += width;
        }
        // The last column fills what is left of the list's width.
        const int last = static_cast<int>(spec_.list.columns.size()) - 1;
        // A list 600 wide with earlier columns of 100 and 150 gives free = 600 − 250 − 4 = 346.
        // The last column is only widened, never narrowed.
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
    // Shows the zero totals before ResetPage runs.
    UpdateData(false);
    ResetPage(true);
    // Filled after ResetPage with its signals blocked. The first entry is selected and its text
    // stored, so values_ matches the box.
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
    // The words must not be cut: where the label is too narrow for them its font is made
    // smaller. It holds the words of the longest amount a field of 13 characters takes, so that
    // the font stays as the clerk types; a longer amount, which a field without a typing limit
    // takes, makes it smaller still while its words are shown.
    auto* words = Item<QLabel>(IDC_AMOUNT_WORDS);
    if (!words)
        return;
    // The same words in the same room keep the font they were given: a page shows its fields
    // again and again with the same amount.
    const int room = words->contentsRect().width();
    // Skips the measuring when neither the label's width nor its words changed since the last fit.
    if (fittedRoom_ == room && fittedWords_ == words->text())
        return;
    fittedRoom_ = room;
    fittedWords_ = words->text();
    // Computed once per process.
    static const QString longest = [] {
        QString text = QStringLiteral("9999999999.99");
        AmountToChineseWords(&text);
        return text;
    }();
    QFont font = this->font();
    // A font given in points has no pixel size, so it is taken from QFontInfo, keeping the scaling
    // below in pixels.
    if (font.pixelSize() <= 0)
        font.setPixelSize(QFontInfo(font).pixelSize());
    const int widest = std::max(QFontMetrics(font).horizontalAdvance(longest),
                                QFontMetrics(font).horizontalAdvance(words->text()));
    if (widest > room) {
        // A proportional guess, then one pixel at a time while still too wide, never below 6. At
        // 14 px with widest 300 and room 200, the guess is 14·200/300 = 9 px.
        font.setPixelSize(std::max(6, font.pixelSize() * room / widest));
        while (font.pixelSize() > 6 &&
               std::max(QFontMetrics(font).horizontalAdvance(longest),
                        QFontMetrics(font).horizontalAdvance(words->text())) > room)
            font.setPixelSize(font.pixelSize() - 1);
    }
    if (words->font() != font)
        words->setFont(font);
}

void CBatchPageDlg::WireControls() {
    // Ids the page's template lacks are skipped, so pages share one wiring.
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
    // Each lookup button runs the lookup of its place in the description.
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
    // Every text change of the amount, typed or set, goes to OnEnUpdateAmount.
    if (auto* amount = Item<CEdit>(IDC_AMOUNT))
        connect(amount, &QLineEdit::textChanged, this, [this] { OnEnUpdateAmount(); });
}

bool CBatchPageDlg::eventFilter(QObject* watched, QEvent* event) {
    // The amount is tidied on focus loss only when the description asks for it and set-up is over.
    // The event always passes on to the base dialog.
    if (event->type() == QEvent::FocusOut && watched == GetDlgItem(IDC_AMOUNT) && !settingUp_ &&
        spec_.input.amountTidiedOnFocusLoss)
        OnEnKillfocusAmount();
    return CBaseDialog::eventFilter(watched, event);
}

} // namespace vlt
