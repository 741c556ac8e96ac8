#include "crossbank/UnionpayPageDlg.h"

#include "crossbank/TransferChecks.h"
#include "res/UnionpayPageTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

const QStringList& CUnionpayPageDlg::PurposeCodes() {
    static const QStringList codes = {"00", "01", "02", "03", "04", "05", "06", "07", "08"};
    return codes;
}

const BatchPageSpec& CUnionpayPageDlg::PageSpec() {
    static const BatchPageSpec spec = [] {
        BatchPageSpec s;
        s.pageCode = PAGE_OUTSIDE_PAYMENT; // the page it is a tab of
        s.tmpl = &UnionpayPageTemplate();
        s.columns = {{QStringLiteral("序号"), 50},
                     {QStringLiteral("收款方帐号（必输）"), 100},
                     {QStringLiteral("收款方户名（必输）"), 100},
                     {QStringLiteral("收款人身份证号码后6位（必输）"), 110},
                     {QStringLiteral("金额（必输）"), 110},
                     {QStringLiteral("用途（必输）"), 100}};
        s.fields = {{IDC_UN_ACCOUNT, 1, 32, QStringLiteral("收款方账号")},
                    {IDC_UN_NAME, 2, 32, QStringLiteral("收款方户名")},
                    {IDC_UN_ID_DIGITS, 3, 6, QStringLiteral("收款人身份证后6位")},
                    {IDC_AMOUNT, 4, 13, QStringLiteral("金额")},
                    {IDC_PURPOSE, 5, 0, QStringLiteral("用途")}};
        s.accountColumn = 1;
        s.nameColumn = 2;
        s.amountColumn = 4;
        s.purposeColumn = 5;
        s.checks = {
            {CheckSpec::Required, IDC_UN_ACCOUNT, QStringLiteral("请保证收款账号不能为空")},
            {CheckSpec::Required, IDC_UN_NAME, QStringLiteral("请输入户名")},
            {CheckSpec::IdDigits, IDC_UN_ID_DIGITS, QStringLiteral("请输入收款人身份证后6位")},
            {CheckSpec::Amount, IDC_AMOUNT, QStringLiteral("请输入转账金额")},
            {CheckSpec::Required, IDC_PURPOSE, QStringLiteral("请输入付款用途"), false},
        };
        s.exportChecks = TransferExportChecks(QStringLiteral("请保证收款账号不能为空"), 4, 0);
        s.textExportTitle = QStringLiteral("银联代付");
        s.leaveCaption = QStringLiteral("代发/批量提现");
        s.leaveExportTitle = QStringLiteral("人行清算");
        s.printTitle = QStringLiteral("人行清算");
        s.printing = false;
        s.printNeedsMainRows = false;
        s.clearResetsInputs = false;
        s.excelExport = ExcelExport::WithTitle;
        s.excelTitle = QStringLiteral("批量转账跨行银联代付");
        s.excelImport = ExcelImport::Normal;
        // No register: the real-time register holds routing numbers, which this page has none
        // of. A register selection would take the account and the name.
        s.registerSelection = {{IDC_UN_ACCOUNT, 1}, {IDC_UN_NAME, 2}};
        s.registerCode = REGISTER_URGENT;
        s.modifyLocksLists = true;
        // The row holds the code alone; an imported code must be one of them exactly.
        s.purposeEntries = PurposeCodes();
        s.purposeRule = PurposeRule::ExactEntry;
        // Any key may be typed; the row check refuses what is not an amount.
        s.plainAmountEdit = true;
        return s;
    }();
    return spec;
}

CUnionpayPageDlg::CUnionpayPageDlg(QWidget* parent) : CBatchPageDlg(PageSpec(), parent) {}

} // namespace vlt
