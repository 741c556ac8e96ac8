#include "batchpage/DescriptionCheck.h"

#include "res/BatchPageControls.h"

#include <algorithm>
#include <map>
#include <set>

namespace vlt {

using bp::IDC_AMOUNT;
using bp::IDC_PURPOSE;

namespace {

class Checker {
public:
    explicit Checker(const BatchPageSpec& spec) : columns_(int(spec.list.columns.size())) {
        if (spec.tmpl) {
            for (const ControlTemplate& c : spec.tmpl->controls)
                ids_.insert(c.id);
        } else {
            faults_ << QStringLiteral("the description has no template");
        }
        for (const FieldSpec& f : spec.input.fields) {
            fields_.emplace(f.id, &f);
            fieldOfColumn_.emplace(f.column, f.id);
        }
    }

    // A control the description names (0: none named).
    void Id(int id, const char* what) {
        if (id != 0 && !ids_.count(id))
            Fault(what, QStringLiteral("control %1 is not in the template").arg(id));
    }
    void Ids(const std::vector<int>& ids, const char* what) {
        for (int id : ids)
            Id(id, what);
    }
    // A list column the description names, past the row number's (0: none named, where
    // `optional`).
    void Column(int column, const char* what, bool optional = false) {
        if (optional && column == 0)
            return;
        if (column < 1 || column >= columns_)
            Fault(what, QStringLiteral("column %1 is not one of columns 1 to %2")
                            .arg(column)
                            .arg(columns_ - 1));
    }
    // A control that must be an input field (0: none named).
    void Field(int id, const char* what) {
        if (id != 0 && ids_.count(id) && !IsField(id))
            Fault(what, QStringLiteral("control %1 is not an input field").arg(id));
    }
    // A control that must not be an input field as well: one control, one role.
    void NotField(int id, const char* what) {
        if (id != 0 && IsField(id))
            Fault(what, QStringLiteral("control %1 is the input field \"%2\" too")
                            .arg(id)
                            .arg(fields_.at(id)->label));
    }
    // The control that takes a value of one role must be the field of that role.
    void Role(int id, int roleField, const char* what, const char* role) {
        if (id != 0 && roleField != 0 && id != roleField)
            Fault(what, QStringLiteral("%1 is not the %2 field, %3")
                            .arg(Describe(id), QLatin1String(role), Describe(roleField)));
    }

    bool IsField(int id) const { return fields_.count(id) != 0; }
    // The field of a list column (0: none).
    int FieldOfColumn(int column) const {
        const auto it = fieldOfColumn_.find(column);
        return it == fieldOfColumn_.end() ? 0 : it->second;
    }
    QString Describe(int id) const {
        const auto it = fields_.find(id);
        return it == fields_.end()
                   ? QStringLiteral("control %1").arg(id)
                   : QStringLiteral("\"%1\" (control %2)").arg(it->second->label).arg(id);
    }

    void Fault(const char* what, const QString& text) {
        faults_ << QStringLiteral("%1: %2").arg(QLatin1String(what), text);
    }
    QStringList Faults() const { return faults_; }

private:
    int columns_;
    std::set<int> ids_;
    std::map<int, const FieldSpec*> fields_; // the first field of each control
    std::map<int, int> fieldOfColumn_;       // the first field of each column
    QStringList faults_;
};

void CheckInput(const BatchPageSpec& spec, Checker& check) {
    std::map<int, int> columnOfControl;
    std::set<int> columns;
    for (const FieldSpec& f : spec.input.fields) {
        check.Id(f.id, "input field");
        check.Column(f.column, "input field");
        if (!columns.insert(f.column).second)
            check.Fault("input field", QStringLiteral("column %1 holds two fields").arg(f.column));
        // The amount, the purpose and the remark are roles of their controls: a control that
        // held two fields would be read for both.
        if (const auto [it, added] = columnOfControl.emplace(f.id, f.column); !added)
            check.Fault("input field", QStringLiteral("control %1 holds two fields, of columns "
                                                      "%2 and %3")
                                           .arg(f.id)
                                           .arg(it->second)
                                           .arg(f.column));
    }
    for (int id : spec.input.extras) {
        check.Id(id, "input block control");
        check.NotField(id, "input block control");
    }
    for (int id : spec.input.keptOnLeave) {
        check.Id(id, "field kept on leaving");
        check.Field(id, "field kept on leaving");
    }
    check.Column(spec.list.accountColumn, "account column");
    check.Column(spec.list.nameColumn, "name column");
}

void CheckRecordChecks(const BatchPageSpec& spec, Checker& check) {
    for (const CheckSpec& c : spec.checks.record) {
        check.Id(c.id, "record check");
        check.Field(c.id, "record check");
        check.Id(c.onlyWhenChecked, "record check condition");
        check.Id(c.unlessChecked, "record check condition");
        if (c.kind == CheckSpec::Amount)
            check.Role(c.id, IDC_AMOUNT, "record check", "amount");
    }
}

// Each export check is held to its role: its cell is that of its field's column, so a check of
// the wrong field would pass a row the bank refuses, or refuse a sound one.
void CheckExportChecks(const BatchPageSpec& spec, Checker& check) {
    const int accountField = check.FieldOfColumn(spec.list.accountColumn);
    const int nameField = check.FieldOfColumn(spec.list.nameColumn);
    bool accountChecked = false;
    bool nameChecked = false;
    for (const ExportCheckSpec& c : spec.checks.exportRow) {
        check.Id(c.field, "export check");
        check.Field(c.field, "export check");
        if (!check.IsField(c.field))
            continue;
        switch (c.kind) {
        case ExportCheckSpec::Required:
            accountChecked |= c.field == accountField;
            nameChecked |= c.field == nameField;
            if (c.field != accountField && c.field != nameField && c.field != IDC_PURPOSE)
                check.Fault("export check",
                            QStringLiteral("%1 is required, but it is neither the account, the "
                                           "name nor the purpose")
                                .arg(check.Describe(c.field)));
            break;
        case ExportCheckSpec::Amount:
            check.Role(c.field, IDC_AMOUNT, "export check", "amount");
            break;
        case ExportCheckSpec::MaxLength: {
            const auto& record = spec.checks.record;
            const bool held = std::any_of(record.begin(), record.end(), [&c](const CheckSpec& r) {
                return r.kind == CheckSpec::MaxLength && r.id == c.field && r.limit == c.limit;
            });
            if (!held)
                check.Fault("export check",
                            QStringLiteral("%1 is held to %2 characters, which no record check "
                                           "holds it to")
                                .arg(check.Describe(c.field))
                                .arg(c.limit));
            break;
        }
        }
    }
    if (!spec.checks.exportRow.empty()) {
        // (A column without a field is a fault of its own.)
        if (!accountChecked && accountField != 0)
            check.Fault("export check", QStringLiteral("the account field %1 is not checked")
                                            .arg(check.Describe(accountField)));
        if (!nameChecked && nameField != 0)
            check.Fault(
                "export check",
                QStringLiteral("the name field %1 is not checked").arg(check.Describe(nameField)));
    }
}

void CheckRegister(const BatchPageSpec& spec, Checker& check) {
    const std::vector<int>& line = spec.payeeRegister.line.Fields();
    for (int id : line) {
        check.Id(id, "register line field");
        check.Field(id, "register line field");
    }
    // A selection of the page's own takes each field from the register column of the line field
    // the page writes it to; without a line of its own, from a column its register has.
    for (const auto& [id, column] : spec.payeeRegister.selection) {
        check.Id(id, "register selection");
        check.Field(id, "register selection");
        if (line.empty()) {
            if (column < 1)
                check.Fault(
                    "register selection",
                    QStringLiteral("%1 takes no column of the register").arg(check.Describe(id)));
        } else if (column < 1 || column > int(line.size())) {
            check.Fault("register selection",
                        QStringLiteral("column %1 is not one of the register's columns 1 to %2")
                            .arg(column)
                            .arg(line.size()));
        } else if (const int filled = line[size_t(column) - 1]; filled != id) {
            check.Fault("register selection",
                        QStringLiteral("%1 takes column %2, which holds %3")
                            .arg(check.Describe(id))
                            .arg(column)
                            .arg(filled == kEmptySlot ? QStringLiteral("an empty field")
                                                      : check.Describe(filled)));
        }
    }
}

void CheckLookups(const BatchPageSpec& spec, Checker& check) {
    const int accountField = check.FieldOfColumn(spec.list.accountColumn);
    const int nameField = check.FieldOfColumn(spec.list.nameColumn);
    for (int id : {spec.payee.accountBox, spec.payee.nameBox, spec.payee.searchAccountButton,
                   spec.payee.searchNameButton})
        check.Id(id, "payee block");
    check.Role(spec.payee.accountBox, accountField, "payee block", "account");
    check.Role(spec.payee.nameBox, nameField, "payee block", "name");
    check.NotField(spec.payee.searchAccountButton, "payee block");
    check.NotField(spec.payee.searchNameButton, "payee block");

    // The payee book's results go to the fields of their roles: the account and the name to
    // those of the list's account and name columns, the bank's name and number to the fields
    // the routing lookup fills with the same.
    const PayeePickerSpec& picker = spec.lookups.picker;
    std::set<int> pickerFields;
    for (int id :
         {picker.accountField, picker.nameField, picker.bankNameField, picker.bankNoField}) {
        check.Id(id, "payee picker field");
        check.Field(id, "payee picker field");
        if (id != 0 && !pickerFields.insert(id).second)
            check.Fault(
                "payee picker field",
                QStringLiteral("%1 takes two of the picker's results").arg(check.Describe(id)));
    }
    check.Role(picker.accountField, accountField, "payee picker field", "account");
    check.Role(picker.nameField, nameField, "payee picker field", "name");
    for (const LookupSpec& lookup : spec.lookups.buttons) {
        check.Id(lookup.button, "lookup button");
        check.NotField(lookup.button, "lookup button");
        check.Id(lookup.keywordField, "lookup keyword field");
        check.Field(lookup.keywordField, "lookup keyword field");
        for (int id : lookup.resultFields) {
            check.Id(id, "lookup result field");
            check.Field(id, "lookup result field");
        }
        if (lookup.kind == LookupSpec::Routing && lookup.resultFields.size() >= 2) {
            check.Role(picker.bankNameField, lookup.resultFields[0], "payee picker field",
                       "bank name");
            check.Role(picker.bankNoField, lookup.resultFields[1], "payee picker field",
                       "bank number");
        }
    }
    check.Id(spec.lookups.bankFields.nameBox, "bank name box");
    check.Field(spec.lookups.bankFields.nameBox, "bank name box");
    check.Id(spec.lookups.bankFields.numberField, "bank number field");
    check.Field(spec.lookups.bankFields.numberField, "bank number field");
}

} // namespace

QStringList DescriptionFaults(const BatchPageSpec& spec) {
    Checker check(spec);
    CheckInput(spec, check);
    CheckRecordChecks(spec, check);
    CheckExportChecks(spec, check);
    for (int id : spec.outputs.exportButtons) {
        check.Id(id, "export button");
        check.NotField(id, "export button");
    }
    CheckRegister(spec, check);
    CheckLookups(spec, check);
    return check.Faults();
}

} // namespace vlt
