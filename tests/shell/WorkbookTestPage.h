#pragma once
// A page for the workbook export and import tests: a CBaseDialog with one list whose fields are
// kept as plain texts. Its check refuses a row whose first field is empty (with the page's own
// numbered message, as business pages do), and its store can refuse a row whose account (list
// column 1) is already in the list, deleting the row as the registers do.

#include "framework/DialogTemplate.h"
#include "shell/BaseDialog.h"

#include <QStringList>

namespace vlt::test {

class WorkbookTestPage : public CBaseDialog {
public:
    explicit WorkbookTestPage(const QStringList& columns);

    int CanLeavePage() override { return 0; }
    void SetField(int index, const QString& value) override;
    bool ValidateRecord(int lineNo, bool fromImport) override;
    void StoreRecordInRow(CListCtrl* into, int row) override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

public:
    // Appends rows of field texts (columns 1 on), numbered 1, 2, ...
    void AddRows(const std::vector<QStringList>& rows);
    // The texts of columns 0 to n-1 of every row, as the list's view shows them.
    std::vector<QStringList> Rows() const;
    using CBaseDialog::EnterSearchView;

    CListCtrl* list = nullptr;
    QStringList fields;      // the current input record, one text per column after "序号"
    QStringList fieldsShown; // what the last data exchange towards the controls showed
    std::vector<int> validatedLines;
    bool storeRefusesRepeatedAccount = false;
};

} // namespace vlt::test
