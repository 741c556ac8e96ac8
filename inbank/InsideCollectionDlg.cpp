#include "inbank/InsideCollectionDlg.h"

#include "inbank/InBankChecks.h"
#include "res/InsideCollectionTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

const BatchPageSpec& CInsideCollectionDlg::PageSpec() {
    static const BatchPageSpec spec = [] {
        BatchPageSpec s;
        s.pageCode = PAGE_INSIDE_COLLECTION;
        s.tmpl = &InsideCollectionTemplate();
        s.columns = {{QStringLiteral("序号"), 50},
                     {QStringLiteral("付款账号（必输项）"), 100},
                     {QStringLiteral("付款户名（必输项）"), 100},
                     {QStringLiteral("附言（非必输项）"), 110},
                     {QStringLiteral("交易金额（必输项）"), 120},
                     {QStringLiteral("付款用途（必输项）"), 120}};
        // The remark comes before the amount in the record.
        s.fields = {{IDC_IC_ACCOUNT, 1, 32, QStringLiteral("付款账号")},
                    {IDC_IC_NAME, 2, 32, QStringLiteral("付款户名")},
                    {IDC_REMARK, 3, 20, QStringLiteral("附言")},
                    {IDC_AMOUNT, 4, 13, QStringLiteral("金额")},
                    {IDC_PURPOSE, 5, 0, QStringLiteral("付款用途")}};
        s.accountColumn = 1;
        s.nameColumn = 2;
        s.amountColumn = 4;
        s.purposeColumn = 5;
        // The transfer page's words serve for the payer.
        s.checks = InBankRecordChecks(IDC_IC_ACCOUNT, IDC_IC_NAME);
        s.exportChecks = {
            {ExportCheckSpec::Required, 1, QStringLiteral("请保证收款账号不能为空")},
            {ExportCheckSpec::Required, 2, QStringLiteral("请输入户名")},
            {ExportCheckSpec::Amount, 4, QStringLiteral("请输入转账金额")},
        };
        s.textExportTitle = QStringLiteral("行内收款");
        s.leaveCaption = QStringLiteral("代发/批量提现");
        s.leaveExportTitle = QStringLiteral("行内收款");
        s.printTitle = QStringLiteral("行内收款");
        s.printing = false;
        s.printNeedsMainRows = false;
        s.clearResetsInputs = false;
        s.excelExport = ExcelExport::Generic;
        s.excelTitle = QStringLiteral("行内收款");
        s.excelImport = ExcelImport::Collection;
        // The payers join the transfer page's in-bank register, without virtual fields.
        s.registerFile = QStringLiteral("InsideAccount.txt");
        s.registerFields = {IDC_IC_ACCOUNT, kEmptySlot, IDC_IC_NAME, kEmptySlot};
        s.registerSelection = {{IDC_IC_ACCOUNT, 1}, {IDC_IC_NAME, 3}};
        s.registerCode = REGISTER_INSIDE;
        return s;
    }();
    return spec;
}

CInsideCollectionDlg::CInsideCollectionDlg(QWidget* parent) : CBatchPageDlg(PageSpec(), parent) {}

} // namespace vlt
