#pragma once
// The batch page: the screen on which a clerk prepares one batch of one business. Every business
// page is this frame driven by its description (fields, columns, checks, titles, register), plus
// the few overrides its business really needs.
// How to add a page: the README's development notes.

#include "batchpage/AccountMap.h"
#include "batchpage/BankFields.h"
#include "batchpage/Checks.h"
#include "batchpage/PageSpec.h"
#include "res/BatchPageControls.h"
#include "shell/BaseDialog.h"

#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace vlt {

class BankDirectory;
class CACEdit;
class CComboBox;
class CPayeeBlock;
class RecordLinesAppend;

// The payment purposes of the purpose box, in their order.
const QStringList& PaymentPurposeList();

class CBatchPageDlg : public CBaseDialog {
    Q_OBJECT
public:
    // The bank directory serves the page's same-city lookup.
    CBatchPageDlg(const BatchPageSpec& spec, QWidget* parent = nullptr,
                  BankDirectory* directory = nullptr);
    ~CBatchPageDlg() override;

    const BatchPageSpec& Spec() const { return spec_; }
    // The list column of the amount field (-1: none).
    int AmountColumn() const { return amountColumn_; }

    CListCtrl* MainList() const;
    CListCtrl* SearchList() const;
    // The search list while the search view is shown, else the main list.
    CListCtrl* ShownList() const;

    // The members behind the input fields and the search block, by control id.
    QString Value(int id) const;
    void SetValue(int id, const QString& value);

    // ---- page operations
    void ResetPage(bool clearInputs) override;
    int CanLeavePage() override;
    // The description's checks in order, then the characters of every field and the record's
    // length; shows the first fault.
    bool ValidateRecord(int lineNo, bool fromImport) final;
    // The input record into row `row` of `list`, with all else storing a row does.
    void StoreRecordInRow(CListCtrl* list, int row) final;
    ListModel::Row RecordRow(const QString& first) final;
    // Field `index` of a text line or a sheet row into its input value as it stands; the purpose
    // by the page's purpose rule. A page that converts a field overrides this and converts it
    // before it passes it on.
    void SetField(int index, const QString& value) override;
    int AcceptRegisterSelection(CListCtrl* registerList) final;
    // A tab page keeps its container: the register button hides it with the page, and a
    // register selection shows it again before the rows are added.
    void SetContainer(CBaseDialog* container) final { container_ = container; }
    CBaseDialog* Container() const { return container_; }
    int RowsBesides(const CListCtrl* list) const final;
    void ExpectImportRows(int rows) final;
    // Nothing: the page shows the last row stored once its import is settled (RunImport).
    void ShowImportedRecord() final {}

    // Clears the batch: both lists, the flags, the fields and the totals.
    void ClearPage();
    // The export check of every row of the list, from the first; false at the first failure.
    bool CheckExportRows(CListCtrl* list);
    // The check of a text export: every row of the list, from the first, as the page's own
    // text import checks the line the export writes of it; false at the first row it would
    // refuse, which is named. The input values and the radios are as they were afterwards.
    bool CheckTextExportRows(CListCtrl* list);
    // Whether the register map knows an account.
    bool RegisterKnows(const QString& account) const { return registerRecords_.Contains(account); }
    // The register line of an account (its fields in the file's order); empty when unknown.
    QStringList RegisterRecord(const QString& account) const;
    // The register map's accounts, in account order.
    QStringList RegisterAccounts() const;
    // The account box's completion (null without a payee block).
    CACEdit* AccountCompletion() const;

    LRESULT OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) final;

protected:
    // ---- What a page may add to the frame. Each page is its description first; these are for
    // what no description says. Every override calls the frame's own (first, but for
    // CreateControl) and adds to it.
    // Besides the page operations above (ResetPage, CanLeavePage, SetField: the one place where
    // a page converts an imported field) and the services of CBaseDialog (ExportText):
    //   OnInitDialog, CreateControl: the page's own controls (the payroll page's type box and
    //     encrypted export, the own-bank radios).
    //   OnBnClickedAdd, OnBnClickedModify, LoadSelectedRow: what "新增", "修改" and a row
    //     selection do to the page's own controls (the own-bank radios).
    //   FillRecordCells: cells of the row that no input field holds (the own-bank flag).
    //   RegisterLineFields, ToTextLineCells: a register line or a text line whose fields are
    //     not the input values as they stand (the payroll page's identity code).
    //   RunTextImport: an import routine other than the shared text import (the payroll's).
    //   OnPayeePicked: what the payee book's own-bank flag of a picked payee sets.
    bool OnInitDialog() override;
    QWidget* CreateControl(const ControlTemplate& tmpl, QWidget* parent) override;
    virtual void OnBnClickedAdd();
    virtual void OnBnClickedModify();
    virtual void LoadSelectedRow(CListCtrl* list);
    // The cells of a row, a text line or a register line, as views of the input values and of
    // texts that outlive them (constants, a list's row): valid until a value changes, and never
    // of a temporary string.
    using CellViews = std::vector<QStringView>;
    // The input record's texts into the cells of a row of a list, column 0 aside.
    virtual void FillRecordCells(CellViews* cells);
    // A row's cells made the cells the page's text export writes (by default as the row holds
    // them).
    virtual void ToTextLineCells(CellViews* cells) { (void)cells; }
    // The fields of the page's register line, from the input values (the register's fields),
    // into `fields` (which may hold the fields of another record).
    virtual void RegisterLineFields(CellViews* fields) const;
    virtual int RunTextImport(CListCtrl* list, QString* count, QString* total);
    // After "选择收款人" has copied a payee into the fields: the payee's own-bank flag as the
    // payee book holds it ("是", "否" or anything else).
    virtual void OnPayeePicked(const QString& ownBankFlag) { (void)ownBankFlag; }

    // ---- what the pages' additions use
    bool IsChecked(int id) const;
    void SetChecks(std::initializer_list<std::pair<int, bool>> checks);

private:
    void DoDataExchange(CDataExchange& dx) override;
    void OnShowWindow(bool show) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // ---- set-up (BatchPage.cpp)
    void WireControls();
    // Sizes the capital words' font so that the longest amount's words fit their label.
    void FitAmountWords();
    QString fittedWords_; // the words and the room FitAmountWords last fitted
    int fittedRoom_ = -1;
    const FieldSpec* FieldOfColumn(int column) const {
        return column >= 0 && size_t(column) < fieldOfColumn_.size()
                   ? fieldOfColumn_[size_t(column)]
                   : nullptr;
    }
    // One of the kept lists of cells, as `count` empty cells.
    static CellViews& CellsFor(CellViews* cells, qsizetype count);

    // ---- the control states and the row buttons (BatchPageRows.cpp)
    void OnBnClickedConfirm();
    void OnBnClickedCancel();
    void OnBnClickedDelete();
    // Turns the input block, the ten row and file buttons and the page's further export buttons
    // off, so that every state (idle, keying, modifying, after an import) starts from nothing
    // and enables only what it allows; the lists and the search block stay as they are.
    void DisableInputBlock();
    void EnableInputBlock(bool enable);
    // Enables the buttons of the browsing state (with the row buttons when `withRow`).
    void EnableBrowsing(bool withRow);
    void EnableExports();
    // The totals of a list into rowCount and totalAmount.
    void ShowTotals(CListCtrl* list);
    // Empties the input fields but those the occasion keeps; the purpose box keeps its text,
    // but goes back to its first entry on ClearOnReset.
    void ClearInputs(Clearing occasion);
    // Selects the row (none for -1) without loading it into the fields.
    void SelectSilently(CListCtrl* list, int row);
    // "确定" is on: a record is being typed in.
    bool IsEditing() const;
    // Ends a modification whose row is no longer offered: "确定" off, browsing without a row.
    void EndModification();

    // ---- the search block (BatchPageRows.cpp)
    void OnBnClickedFieldAccount();
    void OnBnClickedFieldName();
    void OnBnClickedFieldAmount();
    void OnBnClickedExactSearch();
    void OnBnClickedFuzzySearch();
    void SearchRows();
    void ShowMainList();
    void ResetSearchOptions();
    void SelectSearchField(int radioId);
    void ShowSearchFields(bool byAmount, bool fuzzy);

    // ---- the input block and its checks (BatchPageInput.cpp)
    void OnEnUpdateAmount();
    void OnEnKillfocusAmount();
    // The checks of the page description in order, over the input values (which they trim,
    // tidy and set): the first fault.
    std::optional<checks::CheckFault> RunChecks();
    // A field holding "|", CR, LF, NUL or a character the ANSI code page cannot hold.
    std::optional<checks::CheckFault> CheckFieldCharacters();
    // The export checks of row `row` of `list`: the first fault.
    std::optional<checks::CheckFault> CheckExportRow(int row, CListCtrl* list) const;
    // A record whose text line or register line would be longer than a record line may be,
    // named by its longest field.
    std::optional<checks::CheckFault> CheckRecordLength();
    // The checks of a record that ValidateRecord makes, in its order, without a box: the first
    // fault. With showChecked the fields show what the first checks trimmed, tidied and set.
    std::optional<checks::CheckFault> FirstRecordFault(bool showChecked);
    // The message of a check, with the import wording when fromImport.
    static QString CheckMessage(const QString& text, int lineNo, bool fromImport);
    // The message of a check that refuses row rowNo (from 1) of an export.
    static QString ExportCheckMessage(const QString& text, int rowNo);
    // Sets the purpose from a text by the page's purpose rule.
    void SetPurposeText(const QString& value);
    // The entries of the purpose box.
    const QStringList& PurposeEntries() const;

    // ---- files: print, exports, imports (BatchPageFiles.cpp)
    void OnBnClickedPrint();
    void OnBnClickedImportText();
    void OnBnClickedExportText();
    void OnBnClickedImportExcel();
    void OnBnClickedExportExcel();
    bool RunExcelExport(CListCtrl* list);
    int RunExcelImport(CListCtrl* list, QString* count, QString* total);
    // Runs an import routine into the shown list and settles the page after it.
    void RunImport(int (CBatchPageDlg::*routine)(CListCtrl*, QString*, QString*));
    // Settles the page after a successful import: browsing again, the new rows of a search
    // view added to the main list too (the main list is the batch that is exported), and the
    // import's totals shown.
    void FinishImport(int rowsBefore, const QString& count, const QString& total);
    // After an import into the list, whose values RunImport has put back to those the import
    // began with: when the import stored rows, its last row loaded as a selection loads it.
    void ShowImportedRow(CListCtrl* list, int rowsBefore);

    // ---- the register, the payee picker and the lookups (BatchPageRegister.cpp)
    // Reads the page's register file into the map again.
    void ReloadRegister();
    // A stored row appends its new payee to the page's register file.
    bool AppendsRowsToRegister() const;
    // Builds the register line from the input values and appends it when the map does not know
    // its account.
    void AppendRegisterIfNew();
    // Writes the register lines held back while an import runs, in one append.
    void FlushRegisterLines();
    void OnBnClickedAddToRegister();
    void OnBnClickedOpenRegister();
    void OnBnClickedPickPayee();
    // The button of the page's lookup `index` (the page description's lookups).
    void RunLookup(size_t index);

    // ---- leaving (BatchPageLeave.cpp; ClearPage and CanLeavePage above)
    void OnBnClickedExit();

    const BatchPageSpec& spec_;
    int amountColumn_ = -1;
    BankDirectory* directory_ = nullptr;
    CBaseDialog* container_ = nullptr;
    // The values behind the controls, by control id, each in a slot of its own: a slot keeps its
    // place as values are added, and in a copy of the values. The slots of the input fields, the
    // record checks and the register line's fields are made first, with the page, so that a
    // record's fields are reached by their places (an import reaches each many times a row).
    class PageValues {
    public:
        QString& operator[](int id) { return texts_[SlotOf(id)]; }
        // Null for an id that has no value.
        const QString* Find(int id) const;
        // The slot of id's value, made empty when it has none.
        size_t SlotOf(int id);
        QString& At(size_t slot) { return texts_[slot]; }
        const QString& At(size_t slot) const { return texts_[slot]; }

    private:
        std::map<int, size_t> slots_;
        std::deque<QString> texts_; // which a slot added leaves where they are
    };
    PageValues values_;
    mutable QPointer<CListCtrl> mainList_, searchList_;
    std::vector<size_t> fieldSlots_;    // of each input field, by its place in the description
    std::vector<size_t> checkSlots_;    // of each record check, by its place
    std::vector<size_t> registerSlots_; // of each field of the register line (none: SIZE_MAX)
    QString& FieldValue(const FieldSpec& f) {
        return values_.At(fieldSlots_[size_t(&f - spec_.input.fields.data())]);
    }
    bool settingUp_ = false;
    // The totals shown under the list: its row count and its amount total.
    QString rowCount, totalAmount;

    // The field of each list column (null for none); every line of an import asks it per field.
    std::vector<const FieldSpec*> fieldOfColumn_;
    // Cells kept from record to record, so that building a row, its text line or its register
    // line allocates no list of its own and copies no text (CellsFor).
    CellViews rowCells_, textLineCells_, registerLineCells_;

    // The register map: account to its line's fields; of two lines the first wins. Each line's
    // fields are held in one string, and only on pages whose payee block reads them back
    // (KeptRegisterFields).
    AccountMap registerRecords_;
    ListModel::Row KeptRegisterFields(std::span<const QStringView> fields) const;
    ListModel::Row KeptRegisterFields(const QStringList& fields) const;
    // The account of a register line's fields.
    QStringView RegisterKey(std::span<const QStringView> fields) const;
    std::unique_ptr<CPayeeBlock> payee_;
    std::unique_ptr<CBankFields> bankFields_;
    bool holdRegisterLines_ = false;
    int searchRowsAtImport_ = 0;
    // Register lines not yet written, encoded as they came, with their accounts; the accounts
    // whose line cannot be written leave the map when the lines are written. An import hands
    // its lines to the register's append in pieces as they come.
    QByteArray pendingRegisterLines_;
    std::unique_ptr<RecordLinesAppend> registerAppend_;
    int expectedRegisterLines_ = 0; // by an import, which reserves room for them
    std::vector<AccountMap::Key> pendingRegisterAccounts_;
    std::vector<AccountMap::Key> unwritableAccounts_;
};

} // namespace vlt
