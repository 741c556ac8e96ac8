#pragma once
// "选择收款人": a modal picker over the payee book ("QuickAccount.txt"). The caller sets
// ownBankFilter and runs DoModal. A double-clicked row ends it with IDOK and the payee in the
// five results; "退出", the close box and Esc end it with IDCANCEL and hand back nothing (the
// results stay empty).

#include "framework/Dialog.h"

namespace vlt {

class CListCtrl;

class CGetBookSearch : public CDialog {
    Q_OBJECT
public:
    explicit CGetBookSearch(QWidget* parent = nullptr);

    // "是": only payees held at the bank itself; "否": only the others; anything else: all.
    QString ownBankFilter;

    // The chosen payee (set only when DoModal gives IDOK).
    QString payeeName;
    QString account;
    QString bankName;
    QString bankNo;
    QString ownBankFlag; // "是" or "否", as the payee book holds it

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool PreTranslateKey(QKeyEvent* event, QWidget* target) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadPayeeBook();
    void OnSearch();
    void OnReset();
    void OnListDoubleClick(CListCtrl* list);

    CListCtrl* payeeList_ = nullptr;
    CListCtrl* resultList_ = nullptr;
    // The four criteria as typed.
    QString accountCriterion_;
    QString nameCriterion_;
    QString bankNameCriterion_;
    QString bankNoCriterion_;
};

} // namespace vlt
