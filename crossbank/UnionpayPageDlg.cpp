#include "crossbank/UnionpayPageDlg.h"

#include "batchpage/Checks.h"
#include "crossbank/OutsidePaymentDlg.h"
#include "crossbank/TransferDescription.h"
#include "registers/RegisterRecords.h"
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
    static const BatchPageSpec spec{
        .pageCode = COutsidePaymentDlg::kPageCode,
        .tmpl = &UnionpayPageTemplate(),
        .list = {.columns = {{QStringLiteral("序号"), 50},
                             {QStringLiteral("收款方帐号（必输）"), 100},
                             {QStringLiteral("收款方户名（必输）"), 100},
                             {QStringLiteral("收款人身份证号码后6位（必输）"), 110},
                             {QStringLiteral("金额（必输）"), 110},
                             {QStringLiteral("用途（必输）"), 100}}},
        // The row holds the purpose code alone; an imported code must be one of them exactly.
        // Any key may be typed into the amount; the row check refuses what is not an amount.
        .input = {.fields = {{IDC_UN_ACCOUNT, 1, 32, QStringLiteral("收款方账号")},
                             {IDC_UN_NAME, 2, 32, QStringLiteral("收款方户名")},
                             {IDC_UN_ID_DIGITS, 3, 6, QStringLiteral("收款人身份证后6位")},
                             {IDC_AMOUNT, 4, 13, QStringLiteral("金额")},
                             {IDC_PURPOSE, 5, 0, QStringLiteral("用途")}},
                  .modifyLocksLists = true,
                  .purposeRule = PurposeRule::ExactEntry,
                  .purposeEntries = PurposeCodes(),
                  .plainAmountEdit = true},
        .checks = {.record = {checks::AccountRequired(IDC_UN_ACCOUNT),
                              checks::NameRequired(IDC_UN_NAME),
                              checks::IdDigits(IDC_UN_ID_DIGITS,
                                               QStringLiteral("请输入收款人身份证后6位")),
                              checks::Amount(), checks::Purpose()},
                   .exportRow = checks::TransferExportChecks(
                       QStringLiteral("请保证收款账号不能为空"), IDC_UN_ACCOUNT, IDC_UN_NAME,
                       checks::ExportedRemark::Unchecked)},
        .outputs = TransferOutputs(QStringLiteral("银联代付"), QStringLiteral("人行清算"),
                                   QStringLiteral("批量转账跨行银联代付")),
        // No register: the real-time register holds routing numbers, which this page has none
        // of. A register selection would take the account and the name.
        .payeeRegister = {.selection = SelectionOf<UrgentAccountRecord>(
                              {{IDC_UN_ACCOUNT, &UrgentAccountRecord::account},
                               {IDC_UN_NAME, &UrgentAccountRecord::name}}),
                          .code = REGISTER_URGENT},
    };
    return spec;
}

CUnionpayPageDlg::CUnionpayPageDlg(QWidget* parent) : CBatchPageDlg(PageSpec(), parent) {}

} // namespace vlt
