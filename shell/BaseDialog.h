#pragma once
// The common base of every page, tab container, register and the welcome page: four state flags,
// the page operations each page fills in, and the shared import and export services.

#include "framework/Controls.h"
#include "framework/Dialog.h"

#include <QStringList>
#include <vector>

namespace vlt {

class CBaseDialog : public CDialog {
    Q_OBJECT
public:
    CBaseDialog(const DialogTemplate& tmpl, QWidget* parent = nullptr);

    // The page's state (the flags below), for its container and the tests.
    bool ModifyMode() const { return modifyMode; }
    bool SearchViewActive() const { return searchViewActive; }
    bool HasUnsavedRows() const { return hasUnsavedRows; }
    bool SelectionMode() const { return selectionMode; }
    // The register container opens a register for a page that picks payees from it; the
    // register leaves the mode when it is hidden.
    void SetSelectionMode(bool on) { selectionMode = on; }

    // ---- what the shared row operations below settle
    // Rows were stored or imported: the batch holds rows no export has written yet.
    void MarkRowsUnsaved() { hasUnsavedRows = true; }
    // The batch has no rows left (deleted or cleared): nothing is unsaved.
    void MarkBatchEmpty() { hasUnsavedRows = false; }
    // The modified row has been written, or the modification was given up.
    void LeaveModifyMode() { modifyMode = false; }

    // ---- page operations
    // Back to the idle state; with clearInputs the input fields are emptied too. Neither the
    // rows nor modifyMode are touched.
    virtual void ResetPage(bool clearInputs) { (void)clearInputs; }
    // Asked before the page is hidden: negative keeps the page, any other value lets it go.
    virtual int CanLeavePage() = 0;
    // Checks the current input record; shows the first failure. With fromImport the messages
    // carry the line number.
    virtual bool ValidateRecord(int lineNo, bool fromImport) {
        (void)lineNo;
        (void)fromImport;
        return true;
    }
    // Writes the current input record into row `row` of `list` (column 0 untouched): the page's
    // shown list, or its main list for the counterpart of a search-view row.
    virtual void StoreRecordInRow(CListCtrl* list, int row) {
        (void)list;
        (void)row;
    }
    // For an import that appends its rows at once: the current input record as the texts of a
    // new row of the visible list whose column 0 is `first`, with all else storing a row does.
    // Without cells where the page stores its rows one at a time (StoreRecordInRow may refuse
    // one).
    virtual ListModel::Row RecordRow(const QString& first) {
        (void)first;
        return {};
    }
    // Puts a value into input field `index` in the order of the page's text record (-1: the
    // row number field of an import line that carries one, ignored). The one way a record's
    // fields come in from a text line or a sheet row: a page that converts a field (a code to
    // its name, a flag to its radios) converts it here, for every import alike.
    virtual void SetField(int index, const QString& value) {
        (void)index;
        (void)value;
    }
    // A workbook import has read its rows, each set, checked and stored on the page's values
    // alone: the input block shows the fields as the last row read left them, once. A page
    // that settles its fields itself once the import is done shows nothing here.
    virtual void ShowImportedRecord() { UpdateData(false); }
    // An import is about to store at most `rows` rows (ImportedRows tells it): room can be made
    // for them at once.
    virtual void ExpectImportRows(int rows) { (void)rows; }
    virtual void SetContainer(CBaseDialog* container) { (void)container; }
    // Takes the ticked rows of a register's list; gives the number taken.
    virtual int AcceptRegisterSelection(CListCtrl* registerList) {
        (void)registerList;
        return 0;
    }

    // ---- shared import and export services; a page may replace only the text export (the
    // registers and the payroll page write their text files their own way)
    virtual bool ExportText(CListCtrl* list, const QString& name, bool askFileName);
    bool ExportExcel(CListCtrl* list, const QString& name);
    bool ExportExcelWithTitle(CListCtrl* list, const QString& name, int columnCount,
                              const QStringList& headers, bool payrollLayout);
    bool ExportExcelGeneric(CListCtrl* list, const QString& name, int columnCount,
                            const QStringList& headers, bool withNumberColumn);
    int ImportText(CListCtrl* list, const QString& fileName, int amountColumn, QString* count,
                   QString* total, bool lineHasNumberField);
    int ImportPayrollText(CListCtrl* list, const QString& fileName, int amountColumn,
                          QString* count, QString* total, bool lineHasNumberField);
    bool ExportEncryptedText(CListCtrl* list, const QString& name, bool askFileName);

    // The rows of the batch that `list` does not hold (the search view shows part of the batch):
    // the imports' row limits count them too.
    virtual int RowsBesides(const CListCtrl* list) const {
        (void)list;
        return 0;
    }

    // Enter moves the focus on like Tab.
    bool PreTranslateKey(QKeyEvent* event, QWidget* target) override;

protected:
    // An export of the shown list has succeeded: the batch is saved, unless the list was the
    // search view's, which holds part of it.
    void MarkBatchSaved() {
        if (!searchViewActive)
            hasUnsavedRows = false;
    }
    // "修改": the next "确定" overwrites the selected row instead of adding one.
    void EnterModifyMode() { modifyMode = true; }
    // The search-result list is shown in place of the main list, or the main list again.
    void EnterSearchView() { searchViewActive = true; }
    void LeaveSearchView() { searchViewActive = false; }

private:
    // A list row is being modified: the next "确定" overwrites it instead of adding a row.
    bool modifyMode = false;
    // The search-result list is shown; row operations, export, print and import act on it.
    bool searchViewActive = false;
    // Rows were stored or imported since the last successful export.
    bool hasUnsavedRows = false;
    // A register was opened by a page to pick payees.
    bool selectionMode = false;
};

// The number a new row of the list gets: the last row's number plus one (1 when empty).
int NextRowNumber(const CListCtrl* list);

// The rows an import stores into a list. Rows the page gives as texts (RecordRow) wait here and
// go into the list at once, which is then told of them once, not of every cell; each waits as
// the list will hold it. A page that stores its rows one at a time stores them into the list as
// they come, and the list tells its views of them at once at Flush.
class ImportedRows {
public:
    ImportedRows(CBaseDialog* page, CListCtrl* list, int expected);
    ~ImportedRows() { Flush(); }
    ImportedRows(const ImportedRows&) = delete;
    ImportedRows& operator=(const ImportedRows&) = delete;
    // The list's rows and those waiting.
    int Count() const;
    // Stores the page's current record as a new row numbered on from the last; false when no
    // row was added.
    bool Store();
    // Whether a row of the list, or one waiting, holds exactly `text` in column `column`.
    bool Holds(int column, QStringView text) const;
    // Puts the waiting rows into the list: before the import shows a message of its own.
    void Flush();

private:
    int NextNumber() const;

    CBaseDialog* page_;
    CListCtrl* list_;
    int expected_;
    bool holding_ = false; // rows stored one at a time, not yet told to the list's views
    std::vector<ListModel::Row> waiting_;
    QString number_;
    int lastNumber_ = 0; // of the last row waiting
};
// Rewrites column 0 of the rows from `from` to the end as their position plus one.
void RenumberRows(CListCtrl* list, int from);
// The first main-list row whose columns 1 to count-1 equal those of the search row, or -1.
int FindTwinRow(const CListCtrl* mainList, const CListCtrl* searchList, int searchRow);

// The shared part of a page's "确定": adds or overwrites the row and stores the record.
void CommitInputRecord(CBaseDialog* page, CListCtrl* mainList, CListCtrl* searchList);
// The shared part of a page's "删除" (the page asks first and retotals afterwards).
void DeleteSelectedRow(CListCtrl* searchList, CListCtrl* mainList, CBaseDialog* page);
// The whole of a register's delete button: asks, deletes the selected row, rewrites the
// register file. -1 when the user answers No, -2 when the file could not be rewritten, else 0.
int DeleteRegisterRow(CBaseDialog* registerDlg, CListCtrl* list, const QString& filePath);

} // namespace vlt
