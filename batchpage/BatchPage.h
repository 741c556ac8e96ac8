#pragma once
// The batch page: the screen on which a clerk prepares one batch of one business. Every business
// page is this frame driven by its description (fields, columns, checks, titles, register), plus
// the few overrides its business really needs.
// How to add a page: the README's development notes.

#include "batchpage/BankFields.h"
#include "res/BatchPageControls.h"
#include "shell/BaseDialog.h"

#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace vlt {

class BankDirectory;
class CACEdit;
class CComboBox;
class CPayeeBlock;

// The payment purposes of the purpose box, in their order.
const QStringList& PaymentPurposeList();

struct ColumnSpec {
    QString caption;
    int width; // pixels
    Qt::Alignment align = Qt::AlignHCenter;
};

// The occasions on which the input fields are emptied.
enum Clearing : unsigned {
    ClearOnAdd = 1u << 0,    // "新增"
    ClearOnImport = 1u << 1, // the start of an import
    ClearOnReset = 1u << 2,  // ResetPage(TRUE) and clearing the page
};

// One input field of the page's record.
struct FieldSpec {
    int id;              // its control in the page's template
    int column;          // its list column (1 to n-1); its text-record index is column - 1
    int limit;           // what the clerk may type, in characters (0: no limit)
    QString label;       // names the field in messages ("收款户名")
    unsigned keptOn = 0; // the Clearing occasions that leave the field as it is
};

// One check of a record, keyed or imported.
struct CheckSpec {
    enum Kind {
        Required,  // trimmed when `trim`; empty: message
        Digits,    // not made of 0-9 only: message
        Amount,    // empty / not an amount / zero, then tidied to two decimals
        MaxLength, // longer than `limit` characters: message with the limit as %d
        IdDigits,  // trimmed; shorter than the six last characters of an identity card
                   // number: message (any characters pass)
    } kind;
    int id;          // the field checked
    QString message; // the short text (for Amount: the empty-field text)
    bool trim = true;
    int limit = 0;
    // The Amount check's texts for a malformed and for a zero amount.
    QString malformed = QStringLiteral("金额格式错误");
    QString zero = QStringLiteral("转账金额不能为0");
    // The check is made only while this radio or check box is checked (0: always) ...
    int onlyWhenChecked = 0;
    // ... and not while this one is (0: never skipped).
    int unlessChecked = 0;
};

// One check of a shown row before a workbook export.
struct ExportCheckSpec {
    enum Kind {
        Required,
        Amount,
        MaxLength, // longer than `limit` characters: the message takes the limit as %d
    } kind;
    int column;
    QString message; // short text; the export wording puts "您所导出的记录中第%d条，" first
    int limit = 0;
};

// A lookup dialog that a button of the input block opens.
struct LookupSpec {
    enum Kind {
        Routing, // the routing-number lookup; results: the bank's full name, its number
        // The same-city clearing bank lookup; results: the clearing house's number and name,
        // the clearing bank's number and name. Ended with "确定" but no clearing bank chosen,
        // it changes nothing.
        SameCity,
        // The large/small-value branch lookup; results: the branch's number and name. Ended with
        // "确定" but no branch chosen, it changes nothing.
        Branch,
    } kind;
    int button;
    QString mode;     // Routing: "实时" searches the real-time table only
    int keywordField; // its trimmed text presets the lookup's keywords (0: none)
    // The fields that take the lookup's results, in the lookup's order (0: result not taken).
    // A lookup left without a choice changes nothing.
    std::vector<int> resultFields;
};

// The payee block of the agency pages (batchpage/PayeeBlock.h): the account and name boxes over
// the page's register. The register's key field is the page's `registerKeyField`.
struct PayeeBlockSpec {
    int accountBox = 0; // the account combo box (0: the page has no payee block)
    int nameBox = 0;    // the name combo box
    int searchAccountButton = 0;
    int searchNameButton = 0;
    int nameField = 3; // the register line field (from 1) of the payee's name
    // The page fields that a register line fills: {line field (from 1), control id}. A commit of
    // an account the register does not know empties them, the account aside.
    std::vector<std::pair<int, int>> fills;
    // Opening the account box's own list lists every account of the register map.
    bool dropDownRefills = true;
    // Committing an account fills the payee from the register file's first line with it, as
    // a pick does, rather than from the register map.
    bool commitReadsFile = false;
};

// The fields that "新增" alone empties (an information code): kept by resets, clearing and
// imports.
constexpr unsigned kEmptiedByAddOnly = ClearOnImport | ClearOnReset;

// A slot of a register line that writes an empty field.
constexpr int kEmptySlot = 0;

enum class ExcelExport { Template, WithTitle, Payroll, Generic, GenericWithNumber };

// How an imported purpose (SetField) enters the purpose box.
enum class PurposeRule {
    FreeText,       // as it stands
    EntryBeginning, // the entry it begins with, else nothing (an empty value: nothing)
    ExactEntry,     // the entry it equals, else nothing ("0" is no "01", the empty value nothing)
};
enum class ExcelImport { Normal, Collection, Payroll };

struct BatchPageSpec {
    int pageCode;                      // posted with WM_PAGE_RESTORED when the page stays
    const DialogTemplate* tmpl;        // the page's template, the frame's controls included
    std::vector<ColumnSpec> columns;   // column 0 is "序号"
    std::vector<FieldSpec> fields;     // the input fields, amount, purpose and remark included
    std::vector<int> inputBlockExtras; // further controls enabled with the input block
    std::vector<int> exportButtons;    // further buttons off and on together with "导出文本"
    // The list columns of the record's account, name and amount. The workbook imports take the
    // amount column's number cells as amounts and tell by the account and amount columns a
    // record in a sheet's title or header rows.
    int accountColumn = 1;
    int nameColumn = 2;
    int amountColumn = -1;
    int purposeColumn = -1;
    // A number cell in the account column is refused by the page's own digit check, as an
    // amount text, instead of arriving as its digits.
    bool numberAccountRefused = false;
    std::vector<CheckSpec> checks;
    std::vector<ExportCheckSpec> exportChecks;
    QString textExportTitle;
    // Characters a text line holds besides columns 1 to n-1 (the payroll page's "序号" field).
    int textLineExtraChars = 0;
    bool textExportReports = false; // the page's ExportText shows "导出文本成功" itself
    QString leaveCaption;
    QString leaveExportTitle;
    QString printTitle;
    bool printing = false;           // "打印" is enabled with the exports
    bool printNeedsMainRows = false; // "打印" does nothing while the main list is empty
    bool clearResetsInputs = true;   // clearing ends with ResetPage(TRUE), else (FALSE)
    ExcelExport excelExport = ExcelExport::WithTitle;
    QString excelTitle;
    ExcelImport excelImport = ExcelImport::Normal;
    // The register the page keeps: its file in the program's directory and the fields of a
    // register line built from the page's input values (by control id, kEmptySlot for an
    // empty field). Empty file: none.
    QString registerFile;
    std::vector<int> registerFields;
    // The register line field (from 1) that holds the payee's account: the register map's key.
    int registerKeyField = 1;
    // Fixed texts of the register line, by field (from 1), in place of its kEmptySlot.
    std::vector<std::pair<int, QString>> registerFixedFields;
    // A register line must hold exactly the register's fields, not at least them.
    bool registerFieldsExact = false;
    // A stored row appends its new payee to the register; otherwise only "添加到名册" does.
    bool rowsAppendToRegister = true;
    PayeeBlockSpec payee;
    // The bank-name box (and bank-number field) chosen from the bank directory (nameBox 0: none).
    CBankFields::Layout bankFields;
    // Fields that clearing the page on leaving it leaves as they are (a reset still empties
    // them).
    std::vector<int> keptOnLeave;
    // Register columns (of a register's list) taken by AcceptRegisterSelection, per field id.
    std::vector<std::pair<int, int>> registerSelection;
    int registerCode = 0; // lParam of WM_OPEN_REGISTER for the register button
    QString payeeFilter;  // own-bank filter of "选择收款人"
    // "选择收款人" results copied into fields: account into `pickAccountField`, payee name into
    // `pickNameField` (0: not copied).
    int pickAccountField = 0;
    int pickNameField = 0;
    // ... the bank name into `pickBankNameField`, the bank number into `pickBankNoField`.
    int pickBankNameField = 0;
    int pickBankNoField = 0;
    std::vector<LookupSpec> lookups;
    // "修改" disables both lists until "确定", "取消" or a reset.
    bool modifyLocksLists = false;
    PurposeRule purposeRule = PurposeRule::FreeText;
    // The entries of the purpose box, in order (empty: the payment purposes).
    QStringList purposeEntries;
    // Both imports put the purpose box back to its first entry before they start.
    bool importResetsPurpose = false;
    // When the amount field loses the focus its text is tidied ("012" shows as "12").
    bool amountTidiedOnFocusLoss = true;
    // The amount field is a plain edit, without the amount edit's typing rules.
    bool plainAmountEdit = false;
};

class CBatchPageDlg : public CBaseDialog {
    Q_OBJECT
public:
    // The bank directory serves the page's same-city lookup.
    CBatchPageDlg(const BatchPageSpec& spec, QWidget* parent = nullptr,
                  BankDirectory* directory = nullptr);
    ~CBatchPageDlg() override;

    const BatchPageSpec& Spec() const { return spec_; }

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
    bool ValidateRecord(int lineNo, bool fromImport) override;
    void StoreRecordInRow(int row) override;
    QStringList RecordRow(const QString& first) override;
    void SetField(int index, const QString& value) override;
    void SetFieldFromFile(int index, const QString& value, QByteArrayView ansi) override;
    int AcceptRegisterSelection(CListCtrl* registerList) override;
    // A tab page keeps its container: the register button hides it with the page, and a
    // register selection shows it again before the rows are added.
    void SetContainer(CBaseDialog* container) override { container_ = container; }
    CBaseDialog* Container() const { return container_; }
    int RowsBesides(const CListCtrl* list) const override;
    void ExpectImportRows(int rows) override;

    // Clears the batch: both lists, the flags, the fields and the totals.
    void ClearPage();
    // The check of a row of `list` (null: the shown list) before an export; shows its message
    // on failure.
    virtual bool CheckExportRow(int row, CListCtrl* list = nullptr);
    // CheckExportRow of every row of the list, from the first; false at the first failure.
    bool CheckExportRows(CListCtrl* list);
    // Whether the register map knows an account.
    bool RegisterKnows(const QString& account) const { return registerRecords_.count(account); }
    // The register line of an account (its fields in the file's order); empty when unknown.
    QStringList RegisterRecord(const QString& account) const;
    // The register map's accounts, in account order.
    QStringList RegisterAccounts() const;
    // The account box's completion (null without a payee block).
    CACEdit* AccountCompletion() const;

    LRESULT OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnShowWindow(bool show) override;
    QWidget* CreateControl(const ControlTemplate& tmpl, QWidget* parent) override;

    // ---- the handlers of the frame's controls; a page may extend the row steps
    virtual void OnBnClickedAdd();
    virtual void OnBnClickedConfirm();
    virtual void OnBnClickedModify();
    virtual void OnBnClickedCancel();
    void OnBnClickedDelete();
    void OnBnClickedPrint();
    void OnBnClickedImportText();
    void OnBnClickedExportText();
    void OnBnClickedImportExcel();
    void OnBnClickedExportExcel();
    void OnBnClickedFieldAccount();
    void OnBnClickedFieldName();
    void OnBnClickedFieldAmount();
    void OnBnClickedExactSearch();
    void OnBnClickedFuzzySearch();
    void SearchRows();
    void ShowMainList();
    virtual void LoadSelectedRow(CListCtrl* list);
    void OnEnUpdateAmount();
    void OnEnKillfocusAmount();
    void OnBnClickedExit();
    void OnBnClickedAddToRegister();
    void OnBnClickedOpenRegister();
    void OnBnClickedPickPayee();
    // The button of the page's lookup `index` (the page description's lookups).
    void RunLookup(size_t index);

    // The totals shown under the list: its row count and its amount total.
    QString rowCount, totalAmount;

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
    // The fields of the page's register line, from the input values
    // (BatchPageSpec::registerFields).
    virtual QStringList RegisterLineFields() const;
    // The input record's texts into the cells of a row of the shown list, column 0 aside.
    virtual void FillRecordCells(QStringList* cells);
    // The same cells as the page's text export writes them (by default as the row holds them).
    virtual void FillTextLineCells(QStringList* cells) { FillRecordCells(cells); }
    // Builds the register line from the input values and appends it when the map does not know
    // its account.
    virtual void AppendRegisterIfNew();
    // Reads the page's register file into the map again.
    virtual void ReloadRegister();
    // The text import, workbook export and workbook import of the page.
    virtual int RunTextImport(CListCtrl* list, QString* count, QString* total);
    virtual bool RunExcelExport(CListCtrl* list);
    virtual int RunExcelImport(CListCtrl* list, QString* count, QString* total);
    // Settles the page after a successful import: browsing again, the new rows of a search
    // view added to the main list too (the main list is the batch that is exported), and the
    // import's totals shown.
    void FinishImport(int rowsBefore, const QString& count, const QString& total);
    // After an import into the list: the fields back to `emptied`, their values when the import
    // began, and then, when the import stored rows, its last row loaded as a selection loads it.
    void ShowImportedRow(CListCtrl* list, int rowsBefore, const std::map<int, QString>& emptied);
    // Runs an import routine into the shown list and settles the page after it.
    void RunImport(int (CBatchPageDlg::*routine)(CListCtrl*, QString*, QString*));
    // After "选择收款人" has copied a payee into the fields: the payee's own-bank flag as the
    // payee book holds it ("是", "否" or anything else).
    virtual void OnPayeePicked(const QString& ownBankFlag) { (void)ownBankFlag; }
    // The checks of the page description, in order; shows the first failure.
    bool RunChecks(int lineNo, bool fromImport);
    bool IsChecked(int id) const;
    void SetChecks(std::initializer_list<std::pair<int, bool>> checks);
    // The message of a check, with the import wording when fromImport.
    static QString CheckMessage(const QString& text, int lineNo, bool fromImport);
    // Refuses a field holding "|", CR, LF, NUL or a character the ANSI code page cannot hold.
    bool CheckFieldCharacters(int lineNo, bool fromImport);
    // Refuses a record whose text line or register line would be longer than a record line
    // may be, naming its longest field.
    bool CheckRecordLength(int lineNo, bool fromImport);
    // Sets the purpose from a text by the page's purpose rule.
    void SetPurposeText(const QString& value);
    // The entries of the purpose box.
    const QStringList& PurposeEntries() const;
    const FieldSpec* FieldOfColumn(int column) const;

    // Selects the row (none for -1) without loading it into the fields.
    void SelectSilently(CListCtrl* list, int row);
    // "确定" is on: a record is being typed in.
    bool IsEditing() const;
    // Ends a modification whose row is no longer offered: "确定" off, browsing without a row.
    void EndModification();

    // Writes the register lines held back while an import runs, in one append.
    void FlushRegisterLines();

    // While a text import runs: each field's value as it came from the GBK file, with its bytes
    // there (by the field's place in BatchPageSpec::fields). A value still the same needs no second
    // check, and its bytes are its register text.
    struct FileField {
        QString value;
        QByteArray ansi;
        bool Holds(const QString& text) const { return value.isSharedWith(text) || value == text; }
    };
    std::vector<FileField> fileFields_;
    std::vector<int> registerFieldPlaces_; // of each register field, -1 for none

    // A hasher of the map's own, not std::hash: libstdc++ then keeps each key's hash in its
    // node, so that growing the map and walking a bucket do not hash the accounts again.
    struct AccountHash {
        size_t operator()(const QString& account) const { return qHash(account); }
    };
    // The register map: account to its line's fields; of two lines the first wins. Hashed: an
    // import of a full batch looks every row's payee up. Each line's fields are held in one
    // string, and only on pages whose payee block reads them back (KeptRegisterFields).
    std::unordered_map<QString, ListModel::Row, AccountHash> registerRecords_;
    ListModel::Row KeptRegisterFields(const QStringList& fields) const;
    std::unique_ptr<CPayeeBlock> payee_;
    std::unique_ptr<CBankFields> bankFields_;
    bool holdRegisterLines_ = false;
    int searchRowsAtImport_ = 0;
    // Register lines not yet written, encoded as they came, with their accounts; the accounts
    // whose line cannot be written leave the map when the lines are written.
    QByteArray pendingRegisterLines_;
    std::vector<QString> pendingRegisterAccounts_;
    std::vector<QString> unwritableAccounts_;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WireControls();
    // Sizes the capital words' font so that the longest amount's words fit their label.
    void FitAmountWords();
    void ResetSearchOptions();
    void SelectSearchField(int radioId);
    void ShowSearchFields(bool byAmount, bool fuzzy);

    const BatchPageSpec& spec_;
    BankDirectory* directory_ = nullptr;
    CBaseDialog* container_ = nullptr;
    std::map<int, QString> values_;
    bool settingUp_ = false;
};

} // namespace vlt
