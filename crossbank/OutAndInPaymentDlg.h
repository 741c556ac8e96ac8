#pragma once
// The in-bank plus cross-bank transfer page: one batch of transfers to accounts held at the
// bank itself and at other banks. The radios " 本行" and " 他行" hold whether the row being
// keyed is an own-bank row; one of them is always checked.

#include "batchpage/BatchPage.h"

namespace vlt {

class COutAndInPaymentDlg : public CBatchPageDlg {
    Q_OBJECT
public:
    explicit COutAndInPaymentDlg(QWidget* parent = nullptr);
    static const BatchPageSpec& PageSpec();

    void ResetPage(bool clearInputs) override;
    int CanLeavePage() override;
    // Index 2: "是" checks " 本行", any other text " 他行".
    void SetField(int index, const QString& value) override;

protected:
    // Column 3 "是" or "否" from the radios; the branch column stays empty.
    void FillRecordCells(CellViews* cells) override;
    // A new row is an own-bank row until " 他行" is chosen.
    void OnBnClickedAdd() override;
    // The bank edits open only for a cross-bank row.
    void OnBnClickedModify() override;
    // The radios follow the row's own-bank flag.
    void LoadSelectedRow(CListCtrl* list) override;
    // " 本行", " 他行".
    void OnBnClickedOwnBank();
    void OnBnClickedOtherBank();

    bool OnInitDialog() override;
    // The picked payee's flag sets the radios.
    void OnPayeePicked(const QString& ownBankFlag) override;

private:
    void CheckOwnBank(bool own);
    void EnableBankFields(bool enable);
    // " 本行" with the bank's own name (for the idle page).
    void ShowOwnBank();
};

} // namespace vlt
