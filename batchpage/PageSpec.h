#pragma once
// The description of a batch page: what the frame (batchpage/BatchPage.h) needs to know of one
// business page, in a few sections, each with the defaults most pages share. A page writes its
// description with designated initializers and names only what departs from them; the README's
// development notes list the sections.

#include "batchpage/BankFields.h"
#include "framework/DialogTemplate.h"
#include "registers/RegisterRecords.h"

#include <QString>
#include <QStringList>
#include <concepts>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vlt {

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

// The fields that "新增" alone empties (an information code): kept by resets, clearing and
// imports.
constexpr unsigned kEmptiedByAddOnly = ClearOnImport | ClearOnReset;

// One input field of the page's record.
struct FieldSpec {
    int id;              // its control in the page's template
    int column;          // its list column (1 to n-1); its text-record index is column - 1
    int limit;           // what the clerk may type, in characters (0: no limit)
    QString label;       // names the field in messages ("收款户名")
    unsigned keptOn = 0; // the Clearing occasions that leave the field as it is
};

// The texts of an amount check after the empty-field text: a malformed and a zero amount.
inline const QString kMalformedAmount = QStringLiteral("金额格式错误");
inline const QString kZeroAmount = QStringLiteral("转账金额不能为0");

// One check of a record, keyed or imported (batchpage/Checks.h builds them).
struct CheckSpec {
    enum Kind {
        Required,  // trimmed when `trim`; empty: message
        Digits,    // not made of 0-9 only: message
        Amount,    // empty / not an amount / zero, then tidied to two decimals
        MaxLength, // longer than `limit` characters: message with the limit as %1
        IdDigits,  // trimmed; shorter than the six last characters of an identity card
                   // number: message (any characters pass)
        Set,       // never fails: the field is set to `message` (a rule that settles a field)
    } kind;
    int id;          // the field checked
    QString message; // the short text (for Amount: the empty-field text)
    bool trim = true;
    int limit = 0;
    // The Amount check's texts for a malformed and for a zero amount.
    QString malformed = kMalformedAmount;
    QString zero = kZeroAmount;
    // The check is made only while this radio or check box is checked (0: always) ...
    int onlyWhenChecked = 0;
    // ... and not while this one is (0: never skipped).
    int unlessChecked = 0;
};

// One check of a shown row before a workbook export. Each holds the field it checks to its
// role (the self-check, batchpage/DescriptionCheck.h): a Required check is on the account, the
// name or the purpose, the Amount check on the amount, a MaxLength check on a field the record
// checks hold to the same limit.
struct ExportCheckSpec {
    enum Kind {
        Required,
        Amount,    // empty: message; then `malformed` and `zero` as the record's amount check
        MaxLength, // longer than `limit` characters: the message takes the limit as %1
    } kind;
    int field;       // the field checked (its id): the cell is that of the field's column
    QString message; // short text; the export wording puts "您所导出的记录中第%1条，" first
    int limit = 0;
    QString malformed = kMalformedAmount;
    QString zero = kZeroAmount;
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

// How an imported purpose (SetField) enters the purpose box.
enum class PurposeRule {
    FreeText,       // as it stands
    EntryBeginning, // the entry it begins with, else nothing (an empty value: nothing)
    ExactEntry,     // the entry it equals, else nothing ("0" is no "01", the empty value nothing)
};

// The workbook layouts (shell/SpreadsheetLayouts.h, shell/SpreadsheetImport.h).
enum class WorkbookExport {
    FixedTemplate,       // the business's name over the columns, the list's captions
    TitleAndHeaders,     // the title row, then the header row
    NumberedWithIdCodes, // one header row, the row number, the identity type as its code
    HeadersOnly,         // one header row
};
enum class WorkbookImport {
    TitleAndHeaders,     // the title and header rows skipped
    HeaderRow,           // one header row skipped
    NumberedWithIdCodes, // one header row, the row number in column 1, identity codes
};

// Whether "打印" is enabled with the exports.
enum class PrintButton {
    Off,        // never enabled
    On,         // enabled with the exports
    OnWithRows, // enabled with the exports; does nothing while the main list is empty
};

// The list columns, and the columns of the record's account and name. The search block looks
// in them; the workbook imports tell a record in a sheet's title or header rows by the account
// column and the amount field's.
struct ListSpec {
    std::vector<ColumnSpec> columns{}; // column 0 is "序号"
    int accountColumn = 1;
    int nameColumn = 2;
};

// The input block: the record's fields and how they behave.
struct InputSpec {
    std::vector<FieldSpec> fields{}; // the input fields, amount, purpose and remark included
    std::vector<int> extras{};       // further controls enabled with the input block
    // Fields that clearing the page on leaving it leaves as they are (a reset still empties
    // them).
    std::vector<int> keptOnLeave{};
    // "修改" disables both lists until "确定", "取消" or a reset.
    bool modifyLocksLists = false;
    PurposeRule purposeRule = PurposeRule::FreeText;
    // The entries of the purpose box, in order (empty: the payment purposes).
    QStringList purposeEntries{};
    // Both imports put the purpose box back to its first entry before they start.
    bool importResetsPurpose = false;
    // When the amount field loses the focus its text is tidied ("012" shows as "12").
    bool amountTidiedOnFocusLoss = true;
    // The amount field is a plain edit, without the amount edit's typing rules.
    bool plainAmountEdit = false;
};

// The list column of the input field `id` (-1: no input field).
inline int ColumnOf(const InputSpec& input, int id) {
    for (const FieldSpec& f : input.fields) {
        if (f.id == id)
            return f.column;
    }
    return -1;
}

// The record's checks, in order, and the checks of a shown row before a workbook export.
struct ChecksSpec {
    std::vector<CheckSpec> record{};
    std::vector<ExportCheckSpec> exportRow{};
};

// What the page does with its batch besides storing it: exports, imports, printing, leaving.
struct OutputsSpec {
    QString textExportTitle{};
    // Characters a text line holds besides columns 1 to n-1 (the payroll page's "序号" field).
    int textLineExtraChars = 0;
    QString leaveCaption = QStringLiteral("代发/批量提现");
    QString leaveExportTitle{};
    PrintButton print = PrintButton::Off;
    QString printTitle{};
    bool clearResetsInputs = true; // clearing ends with ResetPage(TRUE), else (FALSE)
    WorkbookExport workbookExport = WorkbookExport::TitleAndHeaders;
    QString workbookTitle{};
    WorkbookImport workbookImport = WorkbookImport::TitleAndHeaders;
    // A number cell in the account column is refused by the page's own digit check, as an
    // amount text, instead of arriving as its digits.
    bool numberAccountRefused = false;
    std::vector<int> exportButtons{}; // further buttons off and on together with "导出文本"
};

// A slot of a register line that writes an empty field.
constexpr int kEmptySlot = 0;

class RegisterLineSpec;
template <RegisterRecord R, std::convertible_to<int>... Ids>
RegisterLineSpec RegisterLine(Ids... fields);

// The register file a page keeps and the fields of a register line built from the page's input
// values, by control id (kEmptySlot for an empty field): made by RegisterLine from the register's
// own layout (registers/RegisterRecords.h), so that its file name, its number of fields and the
// field that holds the account have one source.
class RegisterLineSpec {
public:
    RegisterLineSpec() = default; // the page keeps no register
    const QString& File() const { return file_; }
    const std::vector<int>& Fields() const { return fields_; }
    // The line field (from 1) that holds the payee's account: the register map's key.
    int KeyField() const { return keyField_; }

private:
    template <RegisterRecord R, std::convertible_to<int>... Ids>
    friend RegisterLineSpec RegisterLine(Ids... fields);
    QString file_;
    std::vector<int> fields_;
    int keyField_ = 1;
};

// The line of register R, one control id (or kEmptySlot) for each field of the register's
// layout, in the file's order: RegisterLine<UrgentAccountRecord>(account, name, bankNo,
// bankName).
template <RegisterRecord R, std::convertible_to<int>... Ids>
RegisterLineSpec RegisterLine(Ids... fields) {
    static_assert(sizeof...(Ids) == RegisterFieldCount<R>,
                  "a register line names one control id or kEmptySlot for each field of its "
                  "register's layout");
    static_assert(RegisterKeyField<R>() >= 0);
    RegisterLineSpec line;
    line.file_ = QString::fromLatin1(RegisterLayout<R>::kFileName);
    line.fields_ = {int(fields)...};
    line.keyField_ = RegisterKeyField<R>() + 1;
    return line;
}

// A register selection written by hand: the register column (of a register's list, the line
// field from 1) each field takes, named by the record field of register R that fills it.
template <RegisterRecord R>
std::vector<std::pair<int, int>>
SelectionOf(std::initializer_list<std::pair<int, QString R::*>> fields) {
    std::vector<std::pair<int, int>> selection;
    for (const auto& [id, member] : fields) {
        int column = 0; // a record field that no line field holds: the self-check's fault
        for (std::size_t i = 0; i < RegisterLayout<R>::kFields.size(); ++i) {
            if (member && RegisterLayout<R>::kFields[i] == member)
                column = int(i) + 1;
        }
        selection.emplace_back(id, column);
    }
    return selection;
}

// The register the page keeps, and the one its register button opens.
struct PageRegisterSpec {
    RegisterLineSpec line{};
    // Fixed texts of the register line, by field (from 1), in place of its kEmptySlot.
    std::vector<std::pair<int, QString>> fixedFields{};
    // A register line must hold exactly the register's fields, not at least them.
    bool fieldsExact = false;
    // A stored row appends its new payee to the register; otherwise only "添加到名册" does.
    bool rowsAppend = true;
    // Register columns (of a register's list) taken by AcceptRegisterSelection, per field id;
    // the payee block fills the same fields from the same fields of a register line. Empty:
    // each field of the register line from its own column (RegisterSelection). A page writes
    // its own (with SelectionOf) only where it takes less than its line, or keeps no register.
    std::vector<std::pair<int, int>> selection{};
    int code = 0; // lParam of WM_OPEN_REGISTER for the register button
};

// The register selection of the page: its own, or each field of its register line (kEmptySlot
// aside) from the register column of the same place.
inline std::vector<std::pair<int, int>> RegisterSelection(const PageRegisterSpec& reg) {
    if (!reg.selection.empty())
        return reg.selection;
    std::vector<std::pair<int, int>> selection;
    const std::vector<int>& fields = reg.line.Fields();
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (fields[k] != kEmptySlot)
            selection.emplace_back(fields[k], int(k) + 1);
    }
    return selection;
}

// The payee block of the agency pages (batchpage/PayeeBlock.h): the account and name boxes over
// the page's register. A committed or picked payee fills the fields of the register selection.
struct PayeeBlockSpec {
    int accountBox = 0; // the account combo box (0: the page has no payee block)
    int nameBox = 0;    // the name combo box
    int searchAccountButton = 0;
    int searchNameButton = 0;
    // Opening the account box's own list lists every account of the register map.
    bool dropDownRefills = true;
    // Committing an account fills the payee from the register file's first line with it, as
    // a pick does, rather than from the register map.
    bool commitReadsFile = false;
    // "新增" empties both boxes' own lists besides their texts.
    bool addEmptiesLists = false;
};

// "选择收款人": the payee book's own-bank filter and the fields its results go to (0: not
// copied).
struct PayeePickerSpec {
    QString ownBankFilter{};
    int accountField = 0;
    int nameField = 0;
    int bankNameField = 0;
    int bankNoField = 0;
};

// The lookups of the input block.
struct LookupsSpec {
    PayeePickerSpec picker{};
    std::vector<LookupSpec> buttons{};
    // The bank-name box (and bank-number field) chosen from the bank directory (nameBox 0: none).
    CBankFields::Layout bankFields{};
};

struct BatchPageSpec {
    // Posted with WM_PAGE_RESTORED when the page stays; a tab page's is its container's
    // kPageCode.
    int pageCode = 0;
    const DialogTemplate* tmpl = nullptr; // the page's template, the frame's controls included
    ListSpec list{};
    InputSpec input{};
    ChecksSpec checks{};
    OutputsSpec outputs{};
    PageRegisterSpec payeeRegister{};
    PayeeBlockSpec payee{};
    LookupsSpec lookups{};
};

} // namespace vlt
