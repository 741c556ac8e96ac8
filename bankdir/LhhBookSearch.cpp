/*
 * Lets the clerk look up a receiving bank in a modal dialog. A category, a province with its city,
 * keywords and a number are read from the controls and handed to FindRoutingBanks over the shared
 * RoutingTables; the hits fill a two-column list of full name and bank number. A left double click
 * on a row copies those two columns into bankName and bankNo and closes with IDOK.
 * ChooseRoutingBank presets bankName with the caller's keywords, so the dialog queries as soon as
 * it opens, and turns the outcome into an optional choice. The province box drives the city box.
 */
#include "bankdir/LhhBookSearch.h"

#include "framework/Controls.h"
#include "framework/Prompter.h"
#include "res/BankLookupTemplates.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace vlt {

using namespace res;

namespace {

// Each entry's item data is its position, 0 for the first entry, which is also the one selected at
// start and on reset.
const char* const kProvinces[] = {
    "选择省", "北京市",   "天津市", "上海市", "重庆市", "河北省",       "河南省", "云南省",
    "辽宁省", "黑龙江省", "湖南省", "安徽省", "山东省", "新疆",         "江苏省", "浙江省",
    "江西省", "湖北省",   "广西",   "甘肃省", "山西省", "内蒙古自治区", "陕西省", "吉林省",
    "福建省", "贵州省",   "广东省", "青海省", "西藏",   "四川省",       "宁夏",   "海南省",
};

// Both the main Return key and the keypad Enter count.
bool IsEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

// tables_ is a reference, so the tables must outlive the dialog.
CLHHBookSearch::CLHHBookSearch(QWidget* parent, RoutingTables& tables)
    : CDialog(LhhBookSearchTemplate(), parent), tables_(tables) {}

CComboBox* CLHHBookSearch::CategoryBox() const {
    return Item<CComboBox>(IDC_LHH_CATEGORY);
}
CComboBox* CLHHBookSearch::ProvinceBox() const {
    return Item<CComboBox>(IDC_LHH_PROVINCE);
}
CComboBox* CLHHBookSearch::CityBox() const {
    return Item<CComboBox>(IDC_LHH_CITY);
}
CEdit* CLHHBookSearch::KeywordField() const {
    return Item<CEdit>(IDC_LHH_KEYWORDS);
}
CEdit* CLHHBookSearch::NumberField() const {
    return Item<CEdit>(IDC_LHH_NUMBER);
}
CListCtrl* CLHHBookSearch::ResultList() const {
    return Item<CListCtrl>(IDC_LHH_RESULTS);
}

bool CLHHBookSearch::OnInitDialog() {
    CListCtrl* list = ResultList();
    list->InsertColumn(0, QStringLiteral("收款行全称"), 480, Qt::AlignHCenter);
    list->InsertColumn(1, QStringLiteral("收款行行号"), 160, Qt::AlignHCenter);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    list->horizontalHeader()->setStretchLastSection(true);
    list->horizontalHeader()->setSectionsMovable(true);
    list->setShowGrid(true);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, Qt::white);
    list->setPalette(pal);
    // A table's mouse events land on its viewport, so the filter is installed there for
    // eventFilter to catch double clicks.
    list->viewport()->installEventFilter(this);

    FillCategoryBox();

    CComboBox* provinces = ProvinceBox();
    provinces->ResetContent();
    int data = 0;
    for (const char* name : kProvinces) {
        const int i = provinces->AddString(QString::fromUtf8(name));
        provinces->setItemData(i, data++);
    }
    provinces->SetCurSel(0);
    PutNoCity();

    // activated fires only on the clerk's own choice, not on SetCurSel, which is why reset refills
    // the city box itself.
    connect(provinces, &QComboBox::activated, this, &CLHHBookSearch::OnProvinceChanged);
    connect(Item<QPushButton>(IDC_LHH_QUERY), &QPushButton::clicked, this,
            &CLHHBookSearch::RunRoutingQuery);
    connect(Item<QPushButton>(IDC_LHH_RESET), &QPushButton::clicked, this,
            &CLHHBookSearch::OnBnClickedReset);
    connect(Item<QPushButton>(IDC_LHH_EXIT), &QPushButton::clicked, this,
            &CLHHBookSearch::OnBnClickedExit);

    // A preset name, as set by ChooseRoutingBank, runs the query once the controls are ready.
    if (!bankName.isEmpty()) {
        KeywordField()->SetWindowText(bankName);
        RunRoutingQuery();
    }
    return true;
}

void CLHHBookSearch::FillCategoryBox() {
    CComboBox* box = CategoryBox();
    box->ResetContent();
    const CategoryFileResult file = LoadBankCodeFile(tables_);
    // The outcome is reported whatever it is. A file that could not be opened leaves the box
    // empty.
    ReportFailure(this, file.outcome);
    if (!file.opened)
        return; // no entries at all, not even "请选择"
    // Each name's item data is its line number, 0 for the no-category entry. The first entry is
    // selected only when the file was read completely; otherwise nothing is selected.
    box->setItemData(box->AddString(kNoCategory), 0);
    for (const auto& [lineNo, name] : file.names)
        box->setItemData(box->AddString(name), lineNo);
    box->SetCurSel(file.complete ? 0 : -1);
}

void CLHHBookSearch::PutNoCity() {
    CComboBox* cities = CityBox();
    cities->ResetContent();
    cities->setItemData(cities->AddString(kNoCity), 0);
    cities->SetCurSel(0);
}

void CLHHBookSearch::OnProvinceChanged(int index) {
    const QString province = ProvinceBox()->GetLBText(index);
    // The placeholder province has no cities, so the city box returns to its single no-city entry.
    if (province == kNoProvince) {
        PutNoCity();
        return;
    }
    CComboBox* cities = CityBox();
    cities->ResetContent();
    int data = 0;
    // Cities get data 0, 1, 2 in the order CitiesOfProvince gives them, and the first is selected.
    for (const QString& city : CitiesOfProvince(tables_, province))
        cities->setItemData(cities->AddString(city), data++);
    cities->SetCurSel(0);
}

void CLHHBookSearch::RunRoutingQuery() {
    CListCtrl* list = ResultList();
    list->DeleteAllItems();
    RoutingQuery q;
    q.keywords = KeywordField()->GetWindowText();
    q.number = NumberField()->GetWindowText();
    // Category and city are passed as their shown text, not their item data.
    q.category = CategoryBox()->GetWindowText();
    q.city = CityBox()->GetWindowText();
    // Only a mode equal to "实时" asks for real-time banks; any other mode, including an empty one,
    // does not.
    q.realTime = mode == QStringLiteral("实时");
    std::vector<QStringList> rows;
    for (RoutingHit& hit : FindRoutingBanks(tables_, q))
        rows.push_back({std::move(hit.fullName), std::move(hit.bankNo)});
    list->AppendRows(std::move(rows));
}

void CLHHBookSearch::OnBnClickedReset() {
    ResultList()->DeleteAllItems();
    KeywordField()->clear();
    NumberField()->clear();
    CategoryBox()->SetCurSel(0);
    // SetCurSel does not emit activated, so the city box is reset directly.
    ProvinceBox()->SetCurSel(0);
    PutNoCity();
}

void CLHHBookSearch::OnBnClickedExit() {
    // Leaving hands nothing back: the caller keeps what it had.
    EndDialog(IDCANCEL);
}

void CLHHBookSearch::OnResultDoubleClick(int row) {
    CListCtrl* list = ResultList();
    // A row of -1 comes from a double click that hit no row.
    if (row < 0 || row >= list->GetItemCount()) {
        MessageBox(this, QStringLiteral("请选择"));
        return;
    }
    bankName = list->GetItemText(row, 0);
    bankNo = list->GetItemText(row, 1);
    EndDialog(IDOK);
}

bool CLHHBookSearch::PreTranslateKey(QKeyEvent* event, QWidget* target) {
    if (!IsEnter(event))
        return CDialog::PreTranslateKey(event, target);
    // Enter on the query button runs the query; anywhere else it moves focus to the next control.
    // The key is consumed either way, so Enter never reaches the base handling.
    if (target == GetDlgItem(IDC_LHH_QUERY))
        RunRoutingQuery();
    else
        NextDlgCtrl();
    return true;
}

bool CLHHBookSearch::eventFilter(QObject* watched, QEvent* event) {
    CListCtrl* list = ResultList();
    // Only left double clicks on the list's viewport are taken, and returning true keeps the list
    // from handling them itself.
    if (list && watched == list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QModelIndex at = list->indexAt(mouse->position().toPoint());
            OnResultDoubleClick(at.isValid() ? at.row() : -1);
            return true;
        }
    }
    return CDialog::eventFilter(watched, event);
}

void CLHHBookSearch::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter p(this);
    // A pixmap brush tiles the image over the whole dialog.
    p.fillRect(rect(), QBrush(QPixmap::fromImage(LhhBookSearchBackground())));
    // The background carries the labels of the three rows of criteria.
    const DialogBaseUnits u = BaseUnits();
    p.setPen(QColor(0x1F, 0x3A, 0x5F));
    p.setFont(font());
    const struct {
        int y;
        const char* text;
    } labels[] = {{18, "行别/省/市："}, {37, "全称关键字："}, {56, "收款行行号："}};
    for (const auto& l : labels) {
        // Positions are in dialog units converted through the current base units, so the labels
        // follow the font. Each label sits right-aligned in a box from x 2 to 60 units, 13 high,
        // at y 18, 37 and 56 for the three rows.
        const QRect r(DluToPixelsX(2, u), DluToPixelsY(l.y, u), DluToPixelsX(58, u),
                      DluToPixelsY(13, u));
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(l.text));
    }
    // The usage hint wraps within a box 382 units wide that starts at x 63, y 74.
    const QRect hint(DluToPixelsX(63, u), DluToPixelsY(74, u), DluToPixelsX(382, u),
                     DluToPixelsY(20, u));
    p.drawText(hint, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               QStringLiteral("两个关键字之间用空格分开；双击查询结果选定收款行。"));
}

std::optional<RoutingChoice> ChooseRoutingBank(QWidget* parent, const QString& keywords,
                                               const QString& mode, RoutingTables& tables) {
    CLHHBookSearch lookup(parent, tables);
    lookup.bankName = keywords;
    lookup.mode = mode;
    // Any end but IDOK gives nothing, even with a preset bankName; an OK with both fields empty
    // gives nothing too.
    if (lookup.DoModal() != IDOK)
        return std::nullopt;
    if (lookup.bankName.isEmpty() && lookup.bankNo.isEmpty())
        return std::nullopt;
    return RoutingChoice{lookup.bankName, lookup.bankNo};
}

} // namespace vlt
