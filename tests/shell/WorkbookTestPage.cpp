/*
 * A test page: a one-list dialog built from a fixed template, whose input record is kept as plain
 * texts in fields rather than in controls. ValidateRecord logs every line number it is asked about
 * and refuses a record whose first field is empty. StoreRecordInRow writes the fields into a list
 * row. When storeRefusesRepeatedAccount is set and another row already holds the same account in
 * column 1, it deletes that row instead. AddRows and Rows put numbered rows into the list and read
 * them back as its view shows them.
 */
#include "WorkbookTestPage.h"

#include "framework/Prompter.h"

namespace vlt::test {

namespace {

const DialogTemplate& PageTemplate() {
    static const DialogTemplate tmpl{
        9001, 400, 240, "workbook test page", 9, {{100, Ctl::List, 0, 0, 400, 240, ""}}};
    return tmpl;
}

} // namespace

// Column 0 holds the row number, so fields gets one empty text per later column: columns {"序号",
// "账号", "金额"} give two fields.
WorkbookTestPage::WorkbookTestPage(const QStringList& columns) : CBaseDialog(PageTemplate()) {
    Create(nullptr);
    list = Item<CListCtrl>(100);
    for (int c = 0; c < columns.size(); ++c)
        list->InsertColumn(c, columns[c], 60);
    for (int c = 1; c < columns.size(); ++c)
        fields << QString();
}

void WorkbookTestPage::SetField(int index, const QString& value) {
    if (index >= 0 && index < fields.size())
        fields[index] = value;
}

bool WorkbookTestPage::ValidateRecord(int lineNo, bool fromImport) {
    validatedLines.push_back(lineNo);
    // value(0) is also empty when there are no fields, so a page with only the number column
    // refuses every record.
    if (fields.value(0).isEmpty()) {
        MessageBox(
            this, fromImport
                      ? QStringLiteral("您所导入的文件中第%1条，请保证收款账号不能为空").arg(lineNo)
                      : QStringLiteral("请保证收款账号不能为空"));
        return false;
    }
    return true;
}

void WorkbookTestPage::DoDataExchange(CDataExchange& dx) {
    // Only a transfer towards the controls is recorded; a saving exchange reads nothing back.
    if (!dx.Saving())
        fieldsShown = fields;
}

void WorkbookTestPage::StoreRecordInRow(CListCtrl* into, int row) {
    if (storeRefusesRepeatedAccount) {
        for (int r = 0; r < into->GetItemCount(); ++r) {
            // The row being stored is skipped so that it cannot match itself; a match deletes it
            // and returns before the rows are marked unsaved.
            if (r != row && into->GetItemText(r, 1) == fields.value(0)) {
                into->DeleteItem(row);
                return;
            }
        }
    }
    // Field c goes to column c + 1, past the number column.
    for (int c = 0; c < fields.size(); ++c)
        into->SetItemText(row, c + 1, fields[c]);
    MarkRowsUnsaved();
}

void WorkbookTestPage::AddRows(const std::vector<QStringList>& rows) {
    std::vector<QStringList> numbered;
    numbered.reserve(rows.size());
    int next = NextRowNumber(list);
    // Numbers continue from NextRowNumber, one per row in the given order.
    for (const QStringList& row : rows)
        numbered.push_back(QStringList{QString::number(next++)} + row);
    list->AppendRows(std::move(numbered));
}

std::vector<QStringList> WorkbookTestPage::Rows() const {
    // As the list's view shows them: every row the list holds, and none it does not.
    const QAbstractItemModel* shown = list->Model();
    std::vector<QStringList> rows;
    for (int r = 0; r < std::max(shown->rowCount(), list->GetItemCount()); ++r) {
        QStringList row;
        for (int c = 0; c < shown->columnCount(); ++c)
            row << shown->index(r, c).data().toString();
        rows.push_back(row);
    }
    return rows;
}

} // namespace vlt::test
