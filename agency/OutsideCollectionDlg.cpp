/*
 * Describes the cross-bank batch collection page as one static BatchPageSpec and builds the page
 * from it. Unlike the agency payment tabs, it posts under its own page code and lists payers
 * rather than payees. Its rows carry an agreement number and no information code. The payer's bank
 * is chosen through the bank name and number field pair rather than a lookup button.
 */
#include "agency/OutsideCollectionDlg.h"

#include "agency/AgencyDescription.h"
#include "batchpage/Checks.h"
#include "registers/RegisterRecords.h"
#include "res/OutsideCollectionTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

namespace {
// Used for both the export titles and the clearing titles.
const QString kTitle = QStringLiteral("跨行收款");
}

const BatchPageSpec& COutsideCollectionDlg::PageSpec() {
    // The spec is built once on the first call and shared by every page and by the description
    // check. The record checks need only account and name: no extra required fields are given, and
    // the information code field is 0 because this page has none. The outputs keep the default
    // print button. The bank name and agreement number survive leaving the page.
    static const BatchPageSpec spec{
        .pageCode = PAGE_OUTSIDE_COLLECTION,
        .tmpl = &OutsideCollectionTemplate(),
        .list = {.columns = {{QStringLiteral("序号"), 50},
                             {QStringLiteral("付款帐号"), 100},
                             {QStringLiteral("付款账户名称"), 100},
                             {QStringLiteral("付款银行行号"), 110},
                             {QStringLiteral("付款银行名称"), 110},
                             {QStringLiteral("协议号"), 100},
                             {QStringLiteral("金额"), 100},
                             {QStringLiteral("用途"), 120},
                             {QStringLiteral("附言"), 120}}},
        // The payer's bank and the agreement number usually serve the next batch as well.
        .input = {.fields = {{IDC_OC_ACCOUNT, 1, 0, QStringLiteral("付款账号")},
                             {IDC_OC_NAME, 2, 0, QStringLiteral("付款账户名称")},
                             {IDC_OC_BANK_NO, 3, 0, QStringLiteral("付款银行行号")},
                             {IDC_OC_BANK_NAME, 4, 0, QStringLiteral("付款银行名称")},
                             {IDC_OC_AGREEMENT_NO, 5, 0, QStringLiteral("协议号")},
                             {IDC_AMOUNT, 6, 0, QStringLiteral("金额")},
                             {IDC_PURPOSE, 7, 0, QStringLiteral("用途")},
                             {IDC_REMARK, 8, 20, QStringLiteral("附言")}},
                  .keptOnLeave = {IDC_OC_BANK_NAME, IDC_OC_AGREEMENT_NO},
                  .importResetsPurpose = true},
        // The bank fields, the agreement number and the purpose are neither checked nor trimmed.
        .checks = {.record = checks::AgencyRecordChecks(IDC_OC_ACCOUNT, IDC_OC_NAME, {}, 0),
                   .exportRow = checks::AgencyExportChecks(IDC_OC_ACCOUNT, IDC_OC_NAME)},
        .outputs = AgencyOutputs(kTitle, kTitle),
        .payeeRegister = {.line = RegisterLine<OutsideCollectionAccountRecord>(
                              IDC_OC_ACCOUNT, IDC_OC_NAME, IDC_OC_BANK_NO, IDC_OC_BANK_NAME,
                              IDC_OC_AGREEMENT_NO),
                          .code = REGISTER_OUTSIDE_COLLECTION},
        .payee = {.accountBox = IDC_OC_ACCOUNT,
                  .nameBox = IDC_OC_NAME,
                  .searchAccountButton = IDC_OC_SEARCH_ACCOUNT,
                  .searchNameButton = IDC_OC_SEARCH_NAME},
        .lookups = {.bankFields = {.nameBox = IDC_OC_BANK_NAME, .numberField = IDC_OC_BANK_NO}},
    };
    // Returns the shared static spec.
    return spec;
}

// Builds the page from the shared spec, handing the base page the directory's address.
COutsideCollectionDlg::COutsideCollectionDlg(BankDirectory& directory, QWidget* parent)
    : CBatchPageDlg(PageSpec(), parent, &directory) {}

} // namespace vlt
