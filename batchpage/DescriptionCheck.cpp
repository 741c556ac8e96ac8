#include "batchpage/DescriptionCheck.h"

#include <set>

namespace vlt {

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
    }

    // A control the description names (0: none named).
    void Id(int id, const char* what) {
        if (id != 0 && !ids_.count(id))
            faults_ << QStringLiteral("%1: control %2 is not in the template")
                           .arg(QLatin1String(what))
                           .arg(id);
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
            faults_ << QStringLiteral("%1: column %2 is not one of columns 1 to %3")
                           .arg(QLatin1String(what))
                           .arg(column)
                           .arg(columns_ - 1);
    }
    void Fault(const QString& text) { faults_ << text; }
    QStringList Faults() const { return faults_; }

private:
    int columns_;
    std::set<int> ids_;
    QStringList faults_;
};

} // namespace

QStringList DescriptionFaults(const BatchPageSpec& spec) {
    Checker check(spec);
    std::set<int> columns;
    for (const FieldSpec& f : spec.input.fields) {
        check.Id(f.id, "input field");
        check.Column(f.column, "input field");
        if (!columns.insert(f.column).second)
            check.Fault(QStringLiteral("input field: column %1 holds two fields").arg(f.column));
    }
    check.Ids(spec.input.extras, "input block control");
    check.Ids(spec.input.keptOnLeave, "field kept on leaving");
    check.Column(spec.list.accountColumn, "account column");
    check.Column(spec.list.nameColumn, "name column");
    for (const CheckSpec& c : spec.checks.record) {
        check.Id(c.id, "record check");
        check.Id(c.onlyWhenChecked, "record check condition");
        check.Id(c.unlessChecked, "record check condition");
    }
    for (const ExportCheckSpec& c : spec.checks.exportRow)
        check.Column(c.column, "export check");
    check.Ids(spec.outputs.exportButtons, "export button");
    check.Ids(spec.payeeRegister.fields, "register line field");
    // The register's lines hold the fields the page appends to the same file, so a selected
    // register column is one of those.
    const int registerFields = int(spec.payeeRegister.fields.size());
    for (const auto& [id, column] : spec.payeeRegister.selection) {
        check.Id(id, "register selection field");
        if (registerFields > 0 && (column < 1 || column > registerFields))
            check.Fault(QStringLiteral("register selection: column %1 is not one of the "
                                       "register's columns 1 to %2")
                            .arg(column)
                            .arg(registerFields));
    }
    for (int id : {spec.payee.accountBox, spec.payee.nameBox, spec.payee.searchAccountButton,
                   spec.payee.searchNameButton})
        check.Id(id, "payee block");
    const PayeePickerSpec& picker = spec.lookups.picker;
    for (int id : {picker.accountField, picker.nameField, picker.bankNameField, picker.bankNoField})
        check.Id(id, "payee picker field");
    for (const LookupSpec& lookup : spec.lookups.buttons) {
        check.Id(lookup.button, "lookup button");
        check.Id(lookup.keywordField, "lookup keyword field");
        check.Ids(lookup.resultFields, "lookup result field");
    }
    check.Id(spec.lookups.bankFields.nameBox, "bank name box");
    check.Id(spec.lookups.bankFields.numberField, "bank number field");
    return check.Faults();
}

} // namespace vlt
