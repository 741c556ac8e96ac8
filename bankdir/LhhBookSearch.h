#pragma once
// The routing-number lookup "收款行全称、行号查询": finds a payee bank's full name and number in
// the routing tables by keywords of the name, by number, by bank category and by city.
//
// Seen from the caller: set bankName (keywords, usually the caller's bank-name text) and, for
// real-time payments, mode = "实时"; run it with DoModal. IDOK comes only from a double-click on
// a result: bankName and bankNo then hold that bank. "退出", Esc and the close box give
// IDCANCEL and leave both as the caller set them.

#include "bankdir/RoutingTables.h"
#include "framework/Dialog.h"

#include <optional>

namespace vlt {

class CComboBox;
class CEdit;
class CListCtrl;

class CLHHBookSearch : public CDialog {
    Q_OBJECT
public:
    explicit CLHHBookSearch(QWidget* parent = nullptr,
                            RoutingTables& tables = ProcessRoutingTables());

    QString bankName;
    QString bankNo;
    QString mode; // "实时": the real-time table

    // "查询"
    void RunRoutingQuery();
    // "重置"
    void OnBnClickedReset();
    // "退出"
    void OnBnClickedExit();
    // A province chosen in the province box's list.
    void OnProvinceChanged(int index);
    // A double-click on the result list: on a row, or (-1) beside every row.
    void OnResultDoubleClick(int row);

    CComboBox* CategoryBox() const;
    CComboBox* ProvinceBox() const;
    CComboBox* CityBox() const;
    CEdit* KeywordField() const;
    CEdit* NumberField() const;
    CListCtrl* ResultList() const;

protected:
    bool OnInitDialog() override;
    bool PreTranslateKey(QKeyEvent* event, QWidget* target) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FillCategoryBox();
    void PutNoCity();

    RoutingTables& tables_;
};

// The bank a clerk chose in the lookup.
struct RoutingChoice {
    QString bankName;
    QString bankNo;
};

// Runs the lookup over `tables` with the keywords preset (and "实时" as mode for the real-time
// table). Nothing when the clerk left it without choosing a bank.
std::optional<RoutingChoice> ChooseRoutingBank(QWidget* parent, const QString& keywords,
                                               const QString& mode = QString(),
                                               RoutingTables& tables = ProcessRoutingTables());

} // namespace vlt
