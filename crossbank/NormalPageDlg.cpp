/*
 * Defines the same-city cross-bank transfer page entirely through one static BatchPageSpec, which
 * the constructor hands to CBatchPageDlg together with the bank directory. The spec ties
 * everything together through the same control ids: each input field names the list column it
 * fills, the record and export checks, the payee register line and the bank-query button. Its page
 * code is taken from COutsidePaymentDlg, so both pages share it.
 */
#include "crossbank/NormalPageDlg.h"

#include "batchpage/Checks.h"
#include "crossbank/OutsidePaymentDlg.h"
#include "crossbank/TransferDescription.h"
#include "registers/RegisterRecords.h"
#include "res/NormalPageTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

const BatchPageSpec& CNormalPageDlg::PageSpec() {
    // The second value of each input field matches the position of the list column with that
    // heading, from 1 for "收款账号" to 9 for "附言". Column 0, "序号", has no input field.
    // IDC_NP_QUERY_BANK appears both as an extra control and as the SameCity lookup button, whose
    // list names the four clearing-house fields: house number, house name, bank number and bank
    // name. Record checks require those four fields on top of the transfer account and name
    // checks.
    static const BatchPageSpec spec{
        .pageCode = COutsidePaymentDlg::kPageCode,
        .tmpl = &NormalPageTemplate(),
        .list = {.columns = {{QStringLiteral("序号"), 50},
                             {QStringLiteral("收款账号（必输）"), 100},
                             {QStringLiteral("收款户名（必输）"), 100},
                             {QStringLiteral("交换所号（必输）"), 110},
                             {QStringLiteral("交换所名（必输）"), 110},
                             {QStringLiteral("交换所行号（必输）"), 100},
                             {QStringLiteral("交换所行名（必输）"), 120},
                             {QStringLiteral("转账金额"), 120},
                             {QStringLiteral("付款用途"), 100},
                             {QStringLiteral("附言"), 100}}},
        .input = {.fields = {{IDC_NP_ACCOUNT, 1, 32, QStringLiteral("收款账号")},
                             {IDC_NP_NAME, 2, 32, QStringLiteral("收款户名")},
                             {IDC_NP_HOUSE_NO, 3, 0, QStringLiteral("交换所号")},
                             {IDC_NP_HOUSE_NAME, 4, 0, QStringLiteral("交换所名")},
                             {IDC_NP_BANK_NO, 5, 0, QStringLiteral("交换所行号")},
                             {IDC_NP_BANK_NAME, 6, 0, QStringLiteral("交换所行名")},
                             {IDC_AMOUNT, 7, 13, QStringLiteral("转账金额")},
                             {IDC_PURPOSE, 8, 0, QStringLiteral("付款用途")},
                             {IDC_REMARK, 9, 20, QStringLiteral("附言")}},
                  .extras = {IDC_NP_QUERY_BANK},
                  .modifyLocksLists = true,
                  .purposeRule = PurposeRule::EntryBeginning,
                  .importResetsPurpose = true},
        // The purpose and the clearing columns are not examined before a workbook export.
        .checks = {.record = checks::TransferRecordChecks(
                       IDC_NP_ACCOUNT, IDC_NP_NAME,
                       {checks::Required(IDC_NP_HOUSE_NO, QStringLiteral("请输入交换所号")),
                        checks::Required(IDC_NP_HOUSE_NAME, QStringLiteral("请输入交换所名")),
                        checks::Required(IDC_NP_BANK_NO, QStringLiteral("请输入交换所行号")),
                        checks::Required(IDC_NP_BANK_NAME, QStringLiteral("请输入交换所行名"))}),
                   .exportRow = checks::TransferExportChecks(
                       QStringLiteral("请保证收款账号不能为空"), IDC_NP_ACCOUNT, IDC_NP_NAME,
                       checks::ExportedRemark::Checked)},
        .outputs = TransferOutputs(QStringLiteral("批量转账跨行同城"), QStringLiteral("同城票交"),
                                   QStringLiteral("批量转账跨行同城")),
        .payeeRegister = {.line = RegisterLine<NormalAccountRecord>(
                              IDC_NP_ACCOUNT, IDC_NP_NAME, IDC_NP_HOUSE_NO, IDC_NP_HOUSE_NAME,
                              IDC_NP_BANK_NO, IDC_NP_BANK_NAME),
                          .code = REGISTER_NORMAL},
        .lookups = {.buttons = {{LookupSpec::SameCity,
                                 IDC_NP_QUERY_BANK,
                                 QString(),
                                 0,
                                 {IDC_NP_HOUSE_NO, IDC_NP_HOUSE_NAME, IDC_NP_BANK_NO,
                                  IDC_NP_BANK_NAME}}}},
    };
    // The same object is returned on every call; the local static is initialized once, on the
    // first call, with initialization guarded as C++ guarantees.
    return spec;
}

// PageSpec() is called here, so the spec exists before the base is constructed. The directory is
// passed on by address and the parent is forwarded unchanged.
CNormalPageDlg::CNormalPageDlg(BankDirectory& directory, QWidget* parent)
    : CBatchPageDlg(PageSpec(), parent, &directory) {}

} // namespace vlt
