#pragma once
// The payroll credit page: salary credits to the payees' accounts, each row with the payee's
// contract number and identity document. Its text export carries the row number and the
// identity code, and the batch can also be handed over encrypted.

#include "batchpage/BatchPage.h"

namespace vlt {

class CPayrollCreditDlg : public CBatchPageDlg {
    Q_OBJECT
public:
    explicit CPayrollCreditDlg(QWidget* parent = nullptr);
    static const BatchPageSpec& PageSpec();

    // Field 1 carries an identity code: the type box takes its type (none for an unknown code).
    void SetField(int index, const QString& value) override;
    // Every column from the row number on, the identity type as its code; reports its success
    // when it asked for the file.
    bool ExportText(CListCtrl* list, const QString& name, bool askFileName) override;

protected:
    // "加密导出".
    void OnBnClickedEncryptedExport();
    bool OnInitDialog() override;
    QWidget* CreateControl(const ControlTemplate& tmpl, QWidget* parent) override;
    int RunTextImport(CListCtrl* list, QString* count, QString* total) override;
    // Account, name, contract number, identity code, identity number.
    void RegisterLineFields(CellViews* fields) const override;
    // The identity type as its two-digit code and no line feed in a cell, as the text export
    // writes them.
    void ToTextLineCells(CellViews* cells) override;

private:
    std::vector<QString> lineFeedless_; // the cells ToTextLineCells made without line feeds
};

} // namespace vlt
