/*
 * Builds the payroll credit page on CBatchPageDlg from a static spec, then overrides the places
 * where the identity type differs between screen and file. The list and the type box show the
 * type's name, while the text export, the text lines and the register line carry its two-digit
 * code; SetField turns a code back into a name. OnInitDialog fills the type box from
 * IdTypeCodeTable and wires the encrypted export button. ExportText builds records through
 * PayrollRecordRows and EncodeRecords, then writes them with WriteFileAtomic.
 */
#include "inbank/PayrollCreditDlg.h"

#include "batchpage/Checks.h"
#include "framework/FileUtil.h"
#include "framework/Prompter.h"
#include "framework/WaitCursor.h"
#include "res/PayrollCreditTemplate.h"
#include "shell/IdTypeCodes.h"
#include "shell/PageCodes.h"
#include "shell/SpecialEdits.h"
#include "shell/TextHelpers.h"
#include "shell/TextRecords.h"

#include <QAbstractButton>
#include <QSignalBlocker>

namespace vlt {

using namespace bp;
using namespace res;

namespace {

// This is the list column of the identity type. SetField sees it as field index 1, one below the
// column, since column 0 is the row number.
constexpr int kIdTypeColumn = 2;
// The same title serves the text export, the workbook and the encrypted export.
const QString kBatchTitle = QStringLiteral("批量代发");

// The rows as the page's text records: every column from the row number on, line feeds
// removed, the identity type as its two-digit code (empty for a type without one).
std::vector<ListModel::Row> PayrollRecordRows(const CListCtrl& list) {
    std::vector<ListModel::Row> rows;
    rows.reserve(static_cast<size_t>(list.GetItemCount()));
    for (int r = 0; r < list.GetItemCount(); ++r) {
        // The row is padded to the column count, so that the identity type cell exists even on a
        // short row and every record has the same number of cells.
        ListModel::Row row = list.GetRow(r);
        row.PadTo(list.GetColumnCount());
        // An unknown type name becomes an empty code here, as the comment above says, not an
        // error.
        row.SetCell(kIdTypeColumn, IdTypeNameToCode(row.Cell(kIdTypeColumn)));
        for (qsizetype c = 0; c < row.Size(); ++c) {
            // Only cells that hold a line feed are rewritten; the other cells pass through
            // unchanged.
            if (row.Cell(c).contains(QLatin1Char('\n')))
                row.SetCell(c, StripNewlines(row.Cell(c).toString()));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

const BatchPageSpec& CPayrollCreditDlg::PageSpec() {
    // The record checks demand the contract number, the identity number, the account, the name, a
    // valid amount, a short enough remark, a chosen identity type and a summary. The export-row
    // checks demand only the account, the name, the amount and the remark length, so imported rows
    // without a contract number still export.
    static const BatchPageSpec spec{
        .pageCode = PAGE_PAYROLL_CREDIT,
        .tmpl = &PayrollCreditTemplate(),
        .list = {.columns = {{QStringLiteral("序号"), 50},
                             {QStringLiteral("签约专号（没有填账户）（必输项）"), 100},
                             {QStringLiteral("证件类型（必输项）"), 100},
                             {QStringLiteral("证件号码（必输项）"), 110}, // 18 characters
                             {QStringLiteral("收款方账号（必输项）"), 100},
                             {QStringLiteral("收款方户名（必输项）"), 100},
                             {QStringLiteral("金额（必输项）"), 110},
                             {QStringLiteral("摘要（必输项）"), 120},
                             {QStringLiteral("附言（必输项）"), 120}},
                 .accountColumn = 4,
                 .nameColumn = 5},
        // The summary and the identity type stay for the next row; an import keeps the
        // contract and identity numbers until its first line sets them.
        .input = {.fields = {{IDC_PR_CONTRACT_NO, 1, 0, QStringLiteral("签约专号"), ClearOnImport},
                             {IDC_PR_ID_TYPE, 2, 0, QStringLiteral("证件类型"),
                              ClearOnAdd | ClearOnImport | ClearOnReset},
                             {IDC_PR_ID_NO, 3, 32, QStringLiteral("证件号码"), ClearOnImport},
                             {IDC_PR_ACCOUNT, 4, 32, QStringLiteral("收款方账号")},
                             {IDC_PR_NAME, 5, 120, QStringLiteral("收款方户名")},
                             {IDC_AMOUNT, 6, 13, QStringLiteral("金额")},
                             {IDC_PR_SUMMARY, 7, 8, QStringLiteral("摘要"), ClearOnAdd},
                             {IDC_REMARK, 8, checks::kRemarkLimit, QStringLiteral("附言")}}},
        .checks = {.record = {checks::Required(IDC_PR_CONTRACT_NO,
                                               QStringLiteral("请保证签约专号内容不为空")),
                              checks::Required(IDC_PR_ID_NO,
                                               QStringLiteral("请保证证件号码内容不为空")),
                              checks::AccountRequired(IDC_PR_ACCOUNT),
                              checks::NameRequired(IDC_PR_NAME), checks::Amount(),
                              checks::RemarkAtMost(),
                              checks::Chosen(IDC_PR_ID_TYPE, QStringLiteral("请选择证件类型")),
                              checks::Required(IDC_PR_SUMMARY, QStringLiteral("请选择摘要"))},
                   .exportRow = {checks::CellRequired(IDC_PR_ACCOUNT,
                                                      QStringLiteral("请保证收款账号不能为空")),
                                 checks::CellRequired(IDC_PR_NAME, QStringLiteral("请输入户名")),
                                 checks::CellAmount(), checks::CellRemarkAtMost()}},
        .outputs = {.textExportTitle = kBatchTitle,
                    .textLineExtraChars = 6, // "序号" up to 50000, and its "|"
                    .leaveExportTitle = QStringLiteral("代付工资"),
                    .print = PrintButton::On,
                    .printTitle = QStringLiteral("代付工资"),
                    .workbookExport = WorkbookExport::NumberedWithIdCodes,
                    .workbookTitle = kBatchTitle,
                    .workbookImport = WorkbookImport::NumberedWithIdCodes,
                    .exportButtons = {IDC_PR_ENCRYPTED_EXPORT}},
        // A register selection takes the account and the name only.
        .payeeRegister = {.line = RegisterLine<PayrollCreditAccountRecord>(
                              IDC_PR_ACCOUNT, IDC_PR_NAME, IDC_PR_CONTRACT_NO, IDC_PR_ID_TYPE,
                              IDC_PR_ID_NO),
                          .selection = SelectionOf<PayrollCreditAccountRecord>(
                              {{IDC_PR_ACCOUNT, &PayrollCreditAccountRecord::account},
                               {IDC_PR_NAME, &PayrollCreditAccountRecord::name}}),
                          .code = REGISTER_PAYROLL},
    };
    return spec;
}

CPayrollCreditDlg::CPayrollCreditDlg(QWidget* parent) : CBatchPageDlg(PageSpec(), parent) {}

QWidget* CPayrollCreditDlg::CreateControl(const ControlTemplate& tmpl, QWidget* parent) {
    // Only the summary field becomes a CMyEdit; every other template id gets the control the base
    // class makes.
    if (tmpl.id == IDC_PR_SUMMARY)
        return new CMyEdit(parent);
    return CBatchPageDlg::CreateControl(tmpl, parent);
}

bool CPayrollCreditDlg::OnInitDialog() {
    // The base runs first, so the controls exist before Item looks them up; a missing type box or
    // button is skipped.
    CBatchPageDlg::OnInitDialog();
    if (auto* box = Item<CComboBox>(IDC_PR_ID_TYPE)) {
        // The blocker silences the box's signals until the end of this block, so refilling the box
        // and setting its selection fire no change handlers.
        QSignalBlocker block(box);
        box->ResetContent();
        for (const IdTypeCode& type : IdTypeCodeTable)
            box->AddString(QString::fromUtf8(type.typeName));
        // Selecting the first entry and copying its text into the field value gives the field a
        // type name from the start, not an empty value.
        box->SetCurSel(0);
        SetValue(IDC_PR_ID_TYPE, box->GetWindowText());
    }
    // The click reaches OnBnClickedEncryptedExport only through this connection; without the
    // button, the handler is never called.
    if (auto* button = Item<QAbstractButton>(IDC_PR_ENCRYPTED_EXPORT))
        connect(button, &QAbstractButton::clicked, this, [this] { OnBnClickedEncryptedExport(); });
    return true;
}

void CPayrollCreditDlg::SetField(int index, const QString& value) {
    // For example, SetField(1, code) stores IdCodeToTypeName(code), so the box shows the type's
    // name. Any other index passes its value through unchanged.
    CBatchPageDlg::SetField(index, index == kIdTypeColumn - 1 ? IdCodeToTypeName(value) : value);
}

void CPayrollCreditDlg::RegisterLineFields(CellViews* fields) const {
    // After the base fills the line, slot 3 holds the identity type name; it is replaced by its
    // code in the order account, name, contract number, identity code, identity number.
    CBatchPageDlg::RegisterLineFields(fields);
    (*fields)[3] = IdTypeNameToCode((*fields)[3]);
}

void CPayrollCreditDlg::ToTextLineCells(CellViews* cells) {
    // The size check keeps a row with fewer than three cells from being indexed past its end.
    if (size_t(kIdTypeColumn) < cells->size())
        (*cells)[kIdTypeColumn] = IdTypeNameToCode((*cells)[kIdTypeColumn]);
    // The stripped strings live in the member, and the cells are pointed at them. Those strings
    // must therefore stay untouched until the caller has used the cells, which means the next call
    // to this method.
    lineFeedless_.resize(cells->size());
    for (size_t c = 0; c < cells->size(); ++c) {
        if ((*cells)[c].contains(QLatin1Char('\n'))) {
            lineFeedless_[c] = StripNewlines((*cells)[c].toString());
            (*cells)[c] = lineFeedless_[c];
        }
    }
}

int CPayrollCreditDlg::RunTextImport(CListCtrl* list, QString* count, QString* total) {
    // The work goes to ImportPayrollText with the list, the amount column and the count and total
    // outputs; its return value becomes the page's import result.
    return ImportPayrollText(list, QString(), AmountColumn(), count, total, true);
}

bool CPayrollCreditDlg::ExportText(CListCtrl* list, const QString& name, bool askFileName) {
    // A null list fails at once, before any file dialog appears.
    if (!list)
        return false;
    const std::optional<QString> path = TextExportPath(this, name, askFileName);
    // With no path, for example when the clerk cancels the file dialog, the method returns false
    // without a message.
    if (!path)
        return false;
    WaitCursor wait;
    RecordFault fault;
    // When encoding fails, fault names the field, and that column's heading goes into the message,
    // so the clerk sees which column was refused.
    std::optional<QByteArray> bytes = EncodeRecords(PayrollRecordRows(*list), 0, -1, &fault);
    if (!bytes) {
        MessageBox(this, RecordFaultMessage(fault, list->GetColumnHeading(fault.field)));
        return false;
    }
    // A failed write returns false with no message from this method, and no success message
    // either.
    if (!WriteFileAtomic(*path, *bytes))
        return false;
    // "导出文本" says its success on this page; the leave question, which has chosen its file
    // already, says it on every page.
    if (askFileName)
        MessageBox(this, QStringLiteral("导出文本成功"));
    return true;
}

void CPayrollCreditDlg::OnBnClickedEncryptedExport() {
    // Rows that fail the export-row checks stop the export before any file is written.
    if (!CheckExportRows(ShownList()))
        return;
    // The batch is marked saved only when the encrypted file was written; otherwise, the failure
    // message is shown and the batch stays unsaved.
    if (ExportEncryptedText(ShownList(), kBatchTitle, true))
        MarkBatchSaved();
    else
        MessageBox(this, QStringLiteral("导出加密文本文件失败"));
}

} // namespace vlt
