/*
 * Shows the payee book in one list and lets the clerk pick a payee from it, optionally narrowed by
 * four typed criteria. OnInitDialog clears the five results, sets up both lists and loads the book
 * (filtered by ownBankFilter) into payeeList_. OnSearch copies the matching rows of payeeList_
 * into resultList_ and shows that list in its place, and OnReset shows the full list again. A
 * double-click on either list's viewport reaches eventFilter, which copies the selected row's five
 * cells into the public results and ends the dialog with IDOK.
 */
#include "registers/GetBookSearch.h"

#include "framework/Controls.h"
#include "framework/Prompter.h"
#include "registers/RegisterRecords.h"
#include "res/GetBookSearchTemplate.h"
#include "shell/TextRecords.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>

namespace vlt {

namespace {

// Columns of both lists.
enum Column { ColAccount, ColName, ColBankName, ColBankNo, ColOwnBank };

// The payee book line's field (from 0) of the own-bank flag.
constexpr qsizetype FlagField() {
    // Finds at compile time the position of ownBankFlag in the record layout, so the line filter
    // can test the flag without parsing a whole record; the static_assert below stops the build if
    // the layout has no such field.
    const auto& fields = RegisterLayout<QuickAccountRecord>::kFields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i] == &QuickAccountRecord::ownBankFlag)
            return qsizetype(i);
    }
    return -1;
}
constexpr qsizetype kFlagField = FlagField();
static_assert(kFlagField >= 0);

void SetUpColumns(CListCtrl* list, int pointSize) {
    // Columns are added only to a list that has none, so setting up the same list a second time
    // keeps its five columns instead of adding five more.
    if (list->GetColumnCount() == 0) {
        const char* const headings[] = {"收款账号", "收款方户名", "开户银行", "开户行行号",
                                        "是否澄湾账户"};
        for (const char* heading : headings)
            list->InsertColumn(list->GetColumnCount(), QString::fromUtf8(heading),
                               list->ScaledColumnWidth(80, pointSize), Qt::AlignHCenter);
    }
    list->horizontalHeader()->setStretchLastSection(true);
    list->horizontalHeader()->setSectionsMovable(true);
    list->setShowGrid(true);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    list->setPalette(palette);
    // Rows left from an earlier run are dropped; LoadPayeeBook or OnSearch fills the list afresh.
    list->DeleteAllItems();
}

// The accounts and bank numbers are what tells one payee from another: their columns are widened
// to the longest of them, which the 80 pixels of the Windows dialog do not hold.
void ShowNumbersWhole(CListCtrl* list) {
    list->WidenColumnToTexts(ColAccount);
    list->WidenColumnToTexts(ColBankNo);
}

} // namespace

CGetBookSearch::CGetBookSearch(QWidget* parent) : CDialog(res::GetBookSearchTemplate(), parent) {}

bool CGetBookSearch::OnInitDialog() {
    CDialog::OnInitDialog();
    // The results are emptied at every start, so a dialog ended any way other than by a
    // double-click hands back empty strings.
    payeeName.clear();
    account.clear();
    bankName.clear();
    bankNo.clear();
    ownBankFlag.clear();

    payeeList_ = Item<CListCtrl>(res::IDC_BOOK_PAYEE_LIST);
    resultList_ = Item<CListCtrl>(res::IDC_BOOK_RESULT_LIST);
    // The filter goes on each list's viewport because the viewport receives the mouse events;
    // eventFilter recognizes a list by comparing against its viewport.
    for (CListCtrl* list : {payeeList_, resultList_}) {
        SetUpColumns(list, Template().pointSize);
        list->viewport()->installEventFilter(this);
    }
    resultList_->hide();
    payeeList_->show();

    // UniqueConnection keeps a repeated OnInitDialog from connecting a handler twice, which would
    // run it twice per click.
    if (auto* search = Item<QPushButton>(res::IDC_BOOK_SEARCH))
        connect(search, &QPushButton::clicked, this, &CGetBookSearch::OnSearch,
                Qt::UniqueConnection);
    if (auto* reset = Item<QPushButton>(res::IDC_BOOK_RESET))
        connect(reset, &QPushButton::clicked, this, &CGetBookSearch::OnReset, Qt::UniqueConnection);
    if (auto* exit = Item<QPushButton>(res::IDC_BOOK_EXIT))
        connect(exit, &QPushButton::clicked, this, &CGetBookSearch::OnCancel, Qt::UniqueConnection);

    LoadPayeeBook();
    return true;
}

void CGetBookSearch::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, res::IDC_BOOK_ACCOUNT, accountCriterion_);
    DDX_Text(dx, res::IDC_BOOK_NAME, nameCriterion_);
    DDX_Text(dx, res::IDC_BOOK_BANK_NAME, bankNameCriterion_);
    DDX_Text(dx, res::IDC_BOOK_BANK_NO, bankNoCriterion_);
}

void CGetBookSearch::LoadPayeeBook() {
    // Example: ownBankFilter "是" keeps only lines whose flag field is "是"; an empty or any other
    // filter leaves the filter unset, and every line is read.
    const bool ownOnly = ownBankFilter == QStringLiteral("是");
    const bool othersOnly = ownBankFilter == QStringLiteral("否");
    // A payee of the other kind is passed over by its flag before its line is parsed: only a
    // line the list would show can be a bad line. A line too short to close its flag field has
    // no flag, and so is of neither kind.
    RegisterLineFilter filter;
    if (ownOnly || othersOnly) {
        const QString wanted = ownBankFilter;
        filter = [wanted](const QString& line) {
            // QStringList::value gives an empty string past the end, so a line without a flag
            // field never equals the wanted flag and is skipped.
            return SplitRecordFields(line).value(kFlagField) == wanted;
        };
    }
    const RegisterFileRead read =
        ReadRegisterFile(RegisterFilePath<QuickAccountRecord>(),
                         RegisterFieldCount<QuickAccountRecord>, FieldRule::UpTo, 0, 0, filter);
    std::vector<QStringList> rows;
    rows.reserve(read.rows.size());
    // Each accepted line becomes a record and then the five cells in the order of the Column enum,
    // which OnSearch and OnListDoubleClick index by.
    for (const QStringList& fields : read.rows) {
        const QuickAccountRecord payee = RegisterRecordFromFields<QuickAccountRecord>(fields);
        rows.push_back(
            {payee.account, payee.name, payee.bankName, payee.bankNo, payee.ownBankFlag});
    }
    payeeList_->AppendRows(std::move(rows));
    ShowNumbersWhole(payeeList_);
    // A missing or unreadable payee book is an empty list; an empty line ends it quietly.
    if (read.stop == RegisterReadStop::BadLine)
        MessageBox(this, QStringLiteral("导入付款账户文件格式错误，recacc.txt导入失败！"));
}

void CGetBookSearch::OnSearch() {
    UpdateData(true);
    payeeList_->hide();
    resultList_->show();
    resultList_->DeleteAllItems();
    // With all four criteria empty the result list is shown empty, not the whole book; "重置" brings
    // the full list back.
    if (accountCriterion_.isEmpty() && nameCriterion_.isEmpty() && bankNameCriterion_.isEmpty() &&
        bankNoCriterion_.isEmpty())
        return;
    std::vector<QStringList> found;
    // The search runs over payeeList_'s rows, which hold the already filtered book, so a payee the
    // own-bank filter dropped can never be found.
    for (int row = 0; row < payeeList_->GetItemCount(); ++row) {
        const QStringList cells = payeeList_->GetRowTexts(row);
        // The criteria are combined with AND. Account, name and bank name match anywhere in the
        // cell; the bank number matches only as a prefix: "1023" finds "102301" but not "3102301".
        if (!accountCriterion_.isEmpty() && !cells.at(ColAccount).contains(accountCriterion_))
            continue;
        if (!nameCriterion_.isEmpty() && !cells.at(ColName).contains(nameCriterion_))
            continue;
        if (!bankNameCriterion_.isEmpty() && !cells.at(ColBankName).contains(bankNameCriterion_))
            continue;
        if (!bankNoCriterion_.isEmpty() && !cells.at(ColBankNo).startsWith(bankNoCriterion_))
            continue;
        found.push_back(cells);
    }
    resultList_->AppendRows(std::move(found));
    ShowNumbersWhole(resultList_);
}

void CGetBookSearch::OnReset() {
    payeeList_->show();
    resultList_->hide();
    accountCriterion_.clear();
    nameCriterion_.clear();
    bankNameCriterion_.clear();
    bankNoCriterion_.clear();
    UpdateData(false);
}

void CGetBookSearch::OnListDoubleClick(CListCtrl* list) {
    // The selected row is taken, not the clicked position. With none selected the clerk is
    // prompted and the dialog stays open.
    const int row = list->GetFirstSelectedRow();
    if (row < 0) {
        MessageBox(this, QStringLiteral("请选择"));
        return;
    }
    const QStringList cells = list->GetRowTexts(row);
    account = cells.at(ColAccount);
    payeeName = cells.at(ColName);
    bankName = cells.at(ColBankName);
    bankNo = cells.at(ColBankNo);
    ownBankFlag = cells.at(ColOwnBank);
    EndDialog(IDOK);
}

bool CGetBookSearch::PreTranslateKey(QKeyEvent* event, QWidget* target) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Enter on the search button runs the search; anywhere else it moves the focus, backward when
    // Shift is held. Returning true consumes Enter in both cases; other keys pass on.
    if (target && target == GetDlgItem(res::IDC_BOOK_SEARCH))
        OnSearch();
    else
        NextDlgCtrl(!(event->modifiers() & Qt::ShiftModifier));
    return true;
}

bool CGetBookSearch::eventFilter(QObject* watched, QEvent* event) {
    // A double-click anywhere in a list, on a row or not, takes the list's selected row.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (CListCtrl* list : {payeeList_, resultList_}) {
            if (list && watched == list->viewport()) {
                OnListDoubleClick(list);
                return true;
            }
        }
    }
    // Events other than a list double-click take the base dialog's handling.
    return CDialog::eventFilter(watched, event);
}

} // namespace vlt
