#include "crossbank/NormalPageDlg.h"

#include "crossbank/TransferChecks.h"
#include "registers/RegisterRecords.h"
#include "res/NormalPageTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

const BatchPageSpec& CNormalPageDlg::PageSpec() {
    static const BatchPageSpec spec = [] {
        const QString kTitle = QStringLiteral("同城票交");
        const QString kBatchTitle = QStringLiteral("批量转账跨行同城");
        BatchPageSpec s;
        s.pageCode = PAGE_OUTSIDE_PAYMENT; // its container's
        s.tmpl = &NormalPageTemplate();
        s.columns = {{QStringLiteral("序号"), 50},
                     {QStringLiteral("收款账号（必输）"), 100},
                     {QStringLiteral("收款户名（必输）"), 100},
                     {QStringLiteral("交换所号（必输）"), 110},
                     {QStringLiteral("交换所名（必输）"), 110},
                     {QStringLiteral("交换所行号（必输）"), 100},
                     {QStringLiteral("交换所行名（必输）"), 120},
                     {QStringLiteral("转账金额"), 120},
                     {QStringLiteral("付款用途"), 100},
                     {QStringLiteral("附言"), 100}};
        s.fields = {{IDC_NP_ACCOUNT, 1, 32, QStringLiteral("收款账号")},
                    {IDC_NP_NAME, 2, 32, QStringLiteral("收款户名")},
                    {IDC_NP_HOUSE_NO, 3, 0, QStringLiteral("交换所号")},
                    {IDC_NP_HOUSE_NAME, 4, 0, QStringLiteral("交换所名")},
                    {IDC_NP_BANK_NO, 5, 0, QStringLiteral("交换所行号")},
                    {IDC_NP_BANK_NAME, 6, 0, QStringLiteral("交换所行名")},
                    {IDC_AMOUNT, 7, 13, QStringLiteral("转账金额")},
                    {IDC_PURPOSE, 8, 0, QStringLiteral("付款用途")},
                    {IDC_REMARK, 9, 20, QStringLiteral("附言")}};
        s.inputBlockExtras = {IDC_NP_QUERY_BANK};
        s.accountColumn = 1;
        s.nameColumn = 2;
        s.amountColumn = 7;
        s.purposeColumn = 8;
        s.checks = TransferRecordChecks(
            IDC_NP_ACCOUNT, IDC_NP_NAME,
            {{CheckSpec::Required, IDC_NP_HOUSE_NO, QStringLiteral("请输入交换所号")},
             {CheckSpec::Required, IDC_NP_HOUSE_NAME, QStringLiteral("请输入交换所名")},
             {CheckSpec::Required, IDC_NP_BANK_NO, QStringLiteral("请输入交换所行号")},
             {CheckSpec::Required, IDC_NP_BANK_NAME, QStringLiteral("请输入交换所行名")}});
        // The purpose and the clearing columns are not examined before a workbook export.
        s.exportChecks = TransferExportChecks(QStringLiteral("请保证收款账号不能为空"), 7, 9);
        s.textExportTitle = kBatchTitle;
        s.leaveCaption = QStringLiteral("代发/批量提现");
        s.leaveExportTitle = kTitle;
        s.printTitle = kTitle;
        s.printing = false;
        s.clearResetsInputs = false;
        s.excelExport = ExcelExport::WithTitle;
        s.excelTitle = kBatchTitle;
        s.excelImport = ExcelImport::Normal;
        s.registerFile = QString::fromLatin1(RegisterLayout<NormalAccountRecord>::kFileName);
        s.registerFields = {IDC_NP_ACCOUNT,    IDC_NP_NAME,    IDC_NP_HOUSE_NO,
                            IDC_NP_HOUSE_NAME, IDC_NP_BANK_NO, IDC_NP_BANK_NAME};
        s.registerSelection = {{IDC_NP_ACCOUNT, 1},    {IDC_NP_NAME, 2},    {IDC_NP_HOUSE_NO, 3},
                               {IDC_NP_HOUSE_NAME, 4}, {IDC_NP_BANK_NO, 5}, {IDC_NP_BANK_NAME, 6}};
        s.registerCode = REGISTER_NORMAL;
        s.lookups = {{LookupSpec::SameCity,
                      IDC_NP_QUERY_BANK,
                      QString(),
                      0,
                      {IDC_NP_HOUSE_NO, IDC_NP_HOUSE_NAME, IDC_NP_BANK_NO, IDC_NP_BANK_NAME}}};
        s.modifyLocksLists = true;
        s.purposeRule = PurposeRule::EntryBeginning;
        s.importResetsPurpose = true;
        return s;
    }();
    return spec;
}

CNormalPageDlg::CNormalPageDlg(BankDirectory& directory, QWidget* parent)
    : CBatchPageDlg(PageSpec(), parent, &directory) {}

} // namespace vlt
