#pragma once
// The payee register: a page that edits one register file through an input block for one
// record, a block of buttons, a list of every line of the file and the number of lines. Every
// register is this frame driven by its description (file, fields, columns, checks, export,
// flags), plus the few overrides its register really needs.
//
// The list holds the register: it is rebuilt from the file each time the register is shown
// and the file is rewritten from it after each change (and, for most registers, when the
// register is left). Lines the register could not read (after a bad line, an empty line or the
// row limit) are written back after the listed rows as they were, so nothing read from the file
// is ever lost; a file that cannot be read at all leaves the register read-only.

#include "registers/RegisterRecords.h"
#include "shell/ACEdit.h"
#include "shell/BaseDialog.h"

#include <QByteArray>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vlt {

class CComboBox;
class BankDirectory;

struct RegisterColumn {
    QString caption;
    int width; // pixels
    Qt::Alignment align = Qt::AlignHCenter;
    bool hidden = false; // a field of the file the register keeps without showing it
};

// The control of a field; the field is the list column `column` (1 on), which is also line field
// column - 1 of the file and SetField index column - 1.
struct RegisterField {
    int column;
    int id;
    int limit = 0; // what the clerk may type, in characters (0: no limit)
};

struct RegisterCheck {
    enum Kind {
        Required, // empty (trimmed): message
        Digits,   // not made of 0-9 only: message
        Unique,   // another row holds the same text in this column: message
    } kind;
    int column;
    QString message;
};

// Accounts to records of one register, built from the rows of the register's list.
class RegisterIndex {
public:
    virtual ~RegisterIndex() = default;
    virtual void Clear() = 0;
    // Takes the record of a row's fields (the file's order); true when its account was new.
    virtual bool Insert(const QStringList& fields) = 0;
    // The fields of the account's record, the account as given; nothing when unknown.
    virtual std::optional<QStringList> Lookup(const QString& account) const = 0;
};

// The register map of one record type behind RegisterIndex.
template <MapRecord R> class TypedRegisterIndex : public RegisterIndex {
public:
    void Clear() override { map_.clear(); }
    bool Insert(const QStringList& fields) override {
        R record = RegisterRecordFromFields<R>(fields);
        if (record.account.isEmpty() || map_.count(record.account))
            return false;
        InsertRegisterRecord(map_, std::move(record));
        return true;
    }
    std::optional<QStringList> Lookup(const QString& account) const override {
        R record;
        record.account = account;
        if (!LookupRegisterRecord(record, map_))
            return std::nullopt;
        return RegisterFields(record);
    }

private:
    RegisterMap<R> map_;
};

template <MapRecord R> std::unique_ptr<RegisterIndex> MakeRegisterIndex() {
    return std::make_unique<TypedRegisterIndex<R>>();
}

struct RegisterSpec {
    const DialogTemplate* tmpl;
    const char* fileName; // in the program's directory
    // Column 0 is "序号"; columns 1 on are the fields of a line of the file, in its order.
    std::vector<RegisterColumn> columns;
    std::vector<RegisterField> fields; // the fields the input block shows
    std::vector<int> inputExtras;      // further controls of the input block ("查询", ...)
    int accountColumn = 1;
    // The number of fields of a line an older layout of the file had (0: none); such lines are
    // read with the missing fields empty.
    int olderFieldCount = 0;
    std::vector<RegisterCheck> checks;
    QString excelName; // the workbook export's name
    // The workbook carries the row number in its first column under a header row of the
    // register's captions (export and import); else the fixed template without it.
    bool excelWithRowNumber = false;
    // The register map of the register, with the auto-complete edit over the account field that
    // looks accounts up in it; none when not set.
    std::function<std::unique_ptr<RegisterIndex>()> makeIndex;
    bool saveOnLeave = true;    // leaving saves and empties the register
    bool selectAddedRow = true; // "确定" selects the row it adds
    // The idle state offers "修改" (with a row selected) and "导出Excel" too.
    bool resetOffersModify = false;
    // The bank-name combo box filled from the bank directory, and the column of the bank number
    // its choice fills (0: none).
    int bankNameCombo = 0;
    int bankNoColumn = 0;
};

class CRegisterDlg : public CBaseDialog {
    Q_OBJECT
public:
    CRegisterDlg(const RegisterSpec& spec, BankDirectory* directory, QWidget* parent);
    ~CRegisterDlg() override;

    const RegisterSpec& Spec() const { return spec_; }
    CListCtrl* List() const;
    QString FilePath() const;
    CACEdit& AccountCompletion() { return accountAc_; }

    // The value of a field (list column), as the members hold it.
    QString Value(int column) const;
    void SetValue(int column, const QString& value);

    // ---- page operations
    void ResetPage(bool clearInputs) override;
    int CanLeavePage() override;
    bool ValidateRecord(int lineNo, bool fromImport) override;
    void StoreRecordInRow(CListCtrl* list, int row) override;
    void SetField(int index, const QString& value) override;
    void SetContainer(CBaseDialog* container) override { registerContainer_ = container; }
    // Without a file dialog and with the register's own path: saves the register (the rows,
    // then the lines of the file it could not read). Otherwise the shared text export.
    bool ExportText(CListCtrl* list, const QString& name, bool askFileName) override;

    LRESULT OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

    // Writes the list into the file; false when it could not be written (nothing is said).
    bool SaveRegister();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnShowWindow(bool show) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // ---- the handlers of the frame's controls
    virtual void OnBnClickedAdd();
    virtual void OnBnClickedModify();
    void OnBnClickedConfirm();
    void OnBnClickedCancel();
    void OnBnClickedDelete();
    void OnBnClickedImportExcel();
    void OnBnClickedExportExcel();
    virtual void OnBnClickedQuery() {}
    void OnBnClickedSelect();
    void OnBnClickedExit();
    void OnRowChanged();
    // The auto-complete edit's Enter, Esc or choice.
    void OnAccountKey();

    // The number of payees shown under the list.
    QString accountCount;

    // Turns the input block and the seven row and file buttons off, so that every state of the
    // register starts from nothing and enables only what it allows; the rest stays as it is.
    virtual void DisableRegisterControls();
    // The input block on (the fields and the extras).
    virtual void EnableInputBlock();
    // Empties the input fields ("新增" and an emptied register).
    virtual void ClearFields();
    // Copies a row of the list into the fields.
    virtual void LoadRow(int row);
    // Checks after the description's, before the character check (the payee book's bank).
    virtual bool CheckMore() { return true; }
    // A line of the file as the list shows it.
    virtual void NormalizeLoadedRow(QStringList& cells) { (void)cells; }
    // Fills the bank-name box from the bank directory, keeping its text.
    void FillBankNames();
    void OnBankNameChosen(int index);

    // Deletes all rows and empties the fields.
    void ClearRegister();
    void LoadRegister();
    // The register map and the completion candidates again from the rows.
    void RebuildIndex();
    // After a change of the rows: the look-ups and the count follow the list, and the file is
    // rewritten at once, so that the register on disk never lags behind what the clerk sees.
    void AfterChange();
    void EnableItems(std::initializer_list<int> ids);
    bool HasSelection() const;
    const RegisterField* FieldOfColumn(int column) const;
    QString Label(int column) const;

    BankDirectory* directory_;
    CBaseDialog* registerContainer_ = nullptr;
    bool registerModifyMode = false;
    // The program's own changes of the list's selection are no clerk's choice.
    bool settingUp_ = false;

private:
    void WireControls();
    bool CheckFieldCharacters();

    const RegisterSpec& spec_;
    std::map<int, QString> values_; // by list column
    std::unique_ptr<RegisterIndex> index_;
    CACEdit accountAc_;
    QByteArray unreadTail_; // the lines of the file from the first one not read
    bool readOnly_ = false;
    bool loaded_ = false;        // the list holds the file (a cleared register is never saved)
    bool bankNameTyped_ = false; // the clerk typed into the bank-name box since its last choice
};

} // namespace vlt
