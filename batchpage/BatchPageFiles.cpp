// The batch page's files: printing, the text and workbook exports, and the imports.
#include "batchpage/BatchPage.h"

#include "framework/Prompter.h"
#include "framework/WaitCursor.h"
#include "shell/PrintList.h"
#include "shell/SpreadsheetImport.h"
#include "shell/TextHelpers.h"

#include <QAbstractButton>
#include <QSignalBlocker>
#include <algorithm>
#include <utility>

namespace vlt {

using namespace bp;

void CBatchPageDlg::OnBnClickedPrint() {
    if (spec_.outputs.print == PrintButton::OnWithRows && MainList()->GetItemCount() == 0)
        return;
    PrintListCtrl(ShownList(), spec_.outputs.printTitle);
}

bool CBatchPageDlg::CheckTextExportRows(CListCtrl* list) {
    // Each row's line goes through the page's fields as the text import sets a line's fields,
    // and then through the import's record checks; the page gets its own values back after.
    const PageValues values = values_;
    std::vector<std::pair<QAbstractButton*, bool>> radios;
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        if (b->isCheckable())
            radios.emplace_back(b, b->isChecked());
    }
    int refusedRow = -1;
    std::optional<checks::CheckFault> fault;
    for (int row = 0; row < list->GetItemCount() && !fault; ++row) {
        const QStringList texts = list->GetRowTexts(row);
        CellViews line(texts.begin(), texts.end());
        ToTextLineCells(&line); // the cells the export writes, the row number aside
        for (size_t c = 1; c < line.size(); ++c)
            SetField(int(c) - 1, line[c].toString());
        fault = FirstRecordFault(false);
        refusedRow = row;
    }
    values_ = values;
    for (const auto& [b, on] : radios) {
        QSignalBlocker block(b);
        b->setChecked(on);
    }
    if (!fault)
        return true;
    MessageBox(this, ExportCheckMessage(fault->text, refusedRow + 1));
    return false;
}

void CBatchPageDlg::OnBnClickedExportText() {
    // What is written must be what the page's own import takes back.
    if (!CheckTextExportRows(ShownList()))
        return;
    if (ExportText(ShownList(), spec_.outputs.textExportTitle, true))
        MarkBatchSaved();
    else
        MessageBox(this, QStringLiteral("导出文本文件失败"));
}

bool CBatchPageDlg::RunExcelExport(CListCtrl* list) {
    QStringList headers;
    for (const ColumnSpec& c : spec_.list.columns)
        headers << c.caption;
    const int count = static_cast<int>(spec_.list.columns.size());
    switch (spec_.outputs.workbookExport) {
    case WorkbookExport::FixedTemplate:
        return ExportExcel(list, spec_.outputs.workbookTitle);
    case WorkbookExport::TitleAndHeaders:
        return ExportExcelWithTitle(list, spec_.outputs.workbookTitle, count, headers, false);
    case WorkbookExport::NumberedWithIdCodes:
        return ExportExcelWithTitle(list, spec_.outputs.workbookTitle, count, headers, true);
    case WorkbookExport::HeadersOnly:
        return ExportExcelGeneric(list, spec_.outputs.workbookTitle, count, headers, false);
    }
    return false;
}

void CBatchPageDlg::OnBnClickedExportExcel() {
    CListCtrl* list = ShownList();
    if (!CheckExportRows(list))
        return;
    if (RunExcelExport(list))
        MarkBatchSaved();
    else
        MessageBox(this, QStringLiteral("导出Excel文件失败"));
}

int CBatchPageDlg::RunExcelImport(CListCtrl* list, QString* count, QString* total) {
    CListCtrl* main = SearchViewActive() ? MainList() : nullptr;
    switch (spec_.outputs.workbookImport) {
    case WorkbookImport::TitleAndHeaders:
        return ImportExcel(this, list, amountColumn_, count, total, false, spec_.list.accountColumn,
                           main, spec_.outputs.numberAccountRefused);
    case WorkbookImport::HeaderRow:
        return ImportCollectionExcel(this, list, spec_.list.accountColumn, count, total, main);
    case WorkbookImport::NumberedWithIdCodes:
        return ImportPayrollExcel(this, list, spec_.list.accountColumn, count, total, main);
    }
    return -1;
}

int CBatchPageDlg::RunTextImport(CListCtrl* list, QString* count, QString* total) {
    return ImportText(list, QString(), amountColumn_, count, total, false);
}

void CBatchPageDlg::OnBnClickedImportText() {
    RunImport(&CBatchPageDlg::RunTextImport);
}

void CBatchPageDlg::OnBnClickedImportExcel() {
    RunImport(&CBatchPageDlg::RunExcelImport);
}

void CBatchPageDlg::RunImport(int (CBatchPageDlg::*routine)(CListCtrl*, QString*, QString*)) {
    // Boxes and the file dialog show the normal cursor meanwhile.
    WaitCursor wait;
    ClearInputs(ClearOnImport);
    if (spec_.input.importResetsPurpose)
        values_[IDC_PURPOSE] = PurposeEntries().value(0);
    const PageValues emptied = values_;
    CListCtrl* list = ShownList();
    const int before = list->GetItemCount();
    QString count, total;
    settingUp_ = true;
    holdRegisterLines_ = true;
    searchRowsAtImport_ = SearchList()->GetItemCount();
    const int result = (this->*routine)(list, &count, &total);
    // The values the import began with: the fields show them, or the last row stored.
    values_ = emptied;
    holdRegisterLines_ = false;
    expectedRegisterLines_ = 0;
    FlushRegisterLines();
    settingUp_ = false;
    ShowImportedRow(list, before);
    if (result < 0 && list->GetItemCount() == before) {
        UpdateData(false);
        return;
    }
    if (result < 0) // stopped by a bad line: what was stored still counts
        SumListColumn(amountColumn_, &total, list, &count);
    FinishImport(before, count, total);
}

void CBatchPageDlg::ShowImportedRow(CListCtrl* list, int rowsBefore) {
    // The last line read may have been refused half-way through its checks: the fields show
    // the last row stored as the list holds it, or what the import began with (RunImport has
    // put those values back).
    const int last = list->GetItemCount() - 1;
    if (last < rowsBefore)
        return;
    SelectSilently(list, last);
    LoadSelectedRow(list);
}

void CBatchPageDlg::FinishImport(int rowsBefore, const QString& count, const QString& total) {
    CListCtrl* list = ShownList();
    // The fields show the last row stored, but no row stays selected after an import, so that
    // "修改" needs a row chosen first.
    SelectSilently(list, -1);
    DisableInputBlock();
    EnableBrowsing(false);
    if (SearchViewActive()) {
        std::vector<ListModel::Row> rows;
        int next = NextRowNumber(MainList());
        for (int r = rowsBefore; r < list->GetItemCount(); ++r) {
            ListModel::Row row = list->GetRow(r);
            row.SetCell(0, QString::number(next++));
            rows.push_back(std::move(row));
        }
        MainList()->AppendRows(std::move(rows));
    }
    rowCount = count;
    totalAmount = total;
    UpdateData(false);
    // The unsaved flag follows the rows stored (StoreRecordInRow set it for each).
}

void CBatchPageDlg::ExpectImportRows(int rows) {
    // Every row may bring a new payee: the map and the lines waiting to be written are grown
    // once, not as they come.
    if (AppendsRowsToRegister()) {
        registerRecords_.Reserve(registerRecords_.Size() + size_t(rows));
        pendingRegisterAccounts_.reserve(size_t(rows));
        expectedRegisterLines_ = rows;
    }
}

int CBatchPageDlg::RowsBesides(const CListCtrl* list) const {
    // The search list held some of the main list's rows when the import began; the rows it gains
    // go to the main list too when the import ends.
    if (list == SearchList())
        return std::max(0, MainList()->GetItemCount() - searchRowsAtImport_);
    return 0;
}

} // namespace vlt
