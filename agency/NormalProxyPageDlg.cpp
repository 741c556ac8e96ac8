/*
 * Describes the same-city agency payment tab as one static BatchPageSpec and builds the page from
 * it. CBatchPageDlg reads the spec for its list, input fields, checks, outputs, payee register and
 * the same-city clearing lookup. The spec is built on the first call to PageSpec and is then
 * shared by every page made afterwards and by the program's description check. Its page code is
 * the container's, so its rows are posted under the cross-bank agency payment container.
 */
#include "agency/NormalProxyPageDlg.h"

#include "agency/AgencyDescription.h"
#include "agency/OutsideProxyPaymentDlg.h"
#include "batchpage/Checks.h"
#include "registers/RegisterRecords.h"
#include "res/NormalProxyPageTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

namespace {
// A single title serves as both exportTitle and clearingTitle, so the exports, the leave
// question's export and the print are all titled alike.
const QString kTitle = QStringLiteral("同城票交");
}

const BatchPageSpec& CNormalProxyPageDlg::PageSpec() {
    // The spec is a function-local static, built once on the first call with thread-safe
    // initialisation. Its address stays valid for the whole run, and the program's description
    // check holds pointers to it. Besides account and name, a row needs a clearing house number
    // and a bank number. The same-city lookup behind IDC_NX_QUERY_BANK is given the four house and
    // bank fields as its targets. Register lines carry account, name, house number and name, and
    // bank number and name under REGISTER_NORMAL.
    static const BatchPageSpec spec{
        .pageCode = COutsideProxyPaymentDlg::kPageCode,
        .tmpl = &NormalProxyPageTemplate(),
        .list = {.columns = {{QStringLiteral("序号"), 50},
                             {QStringLiteral("收款帐号"), 100},
                             {QStringLiteral("收款账户名称"), 100},
                             {QStringLiteral("交换所号"), 110},
                             {QStringLiteral("交换所名称"), 110},
                             {QStringLiteral("交换所银行行号"), 100},
                             {QStringLiteral("交换所银行名称"), 120},
                             {QStringLiteral("金额"), 120},
                             {QStringLiteral("用途"), 100},
                             {QStringLiteral("附言"), 100},
                             {QStringLiteral("信息代码"), 100}}},
        .input = {.fields = {{IDC_NX_ACCOUNT, 1, 0, QStringLiteral("收款账号")},
                             {IDC_NX_NAME, 2, 0, QStringLiteral("收款账户名称")},
                             {IDC_NX_HOUSE_NO, 3, 0, QStringLiteral("交换所号")},
                             {IDC_NX_HOUSE_NAME, 4, 0, QStringLiteral("交换所名称")},
                             {IDC_NX_BANK_NO, 5, 0, QStringLiteral("银行行号")},
                             {IDC_NX_BANK_NAME, 6, 0, QStringLiteral("银行名称")},
                             {IDC_AMOUNT, 7, 0, QStringLiteral("金额")},
                             {IDC_PURPOSE, 8, 0, QStringLiteral("用途")},
                             {IDC_REMARK, 9, 20, QStringLiteral("附言")},
                             {IDC_NX_INFO_CODE, 10, 0, QStringLiteral("信息代码"),
                              kEmptiedByAddOnly}},
                  .extras = {IDC_NX_QUERY_BANK},
                  .modifyLocksLists = true,
                  .importResetsPurpose = true},
        // The clearing names and the purpose are neither checked nor trimmed.
        .checks = {.record = checks::AgencyRecordChecks(
                       IDC_NX_ACCOUNT, IDC_NX_NAME,
                       {checks::Required(IDC_NX_HOUSE_NO, QStringLiteral("请输入交换所号")),
                        checks::Required(IDC_NX_BANK_NO, QStringLiteral("请输入交换所行号"))},
                       IDC_NX_INFO_CODE),
                   .exportRow = checks::AgencyExportChecks(IDC_NX_ACCOUNT, IDC_NX_NAME)},
        .outputs = AgencyOutputs(kTitle, kTitle, PrintButton::OnWithRows),
        .payeeRegister = {.line = RegisterLine<NormalAccountRecord>(
                              IDC_NX_ACCOUNT, IDC_NX_NAME, IDC_NX_HOUSE_NO, IDC_NX_HOUSE_NAME,
                              IDC_NX_BANK_NO, IDC_NX_BANK_NAME),
                          .code = REGISTER_NORMAL},
        .payee = {.accountBox = IDC_NX_ACCOUNT,
                  .nameBox = IDC_NX_NAME,
                  .searchAccountButton = IDC_NX_SEARCH_ACCOUNT,
                  .searchNameButton = IDC_NX_SEARCH_NAME},
        .lookups = {.buttons = {{LookupSpec::SameCity,
                                 IDC_NX_QUERY_BANK,
                                 QString(),
                                 0,
                                 {IDC_NX_HOUSE_NO, IDC_NX_HOUSE_NAME, IDC_NX_BANK_NO,
                                  IDC_NX_BANK_NAME}}}},
    };
    // Returns a reference to the shared static; callers must not expect a fresh copy.
    return spec;
}

// Every page of this kind is built from the same static spec; the directory is taken by reference
// and its address is handed to the base page.
CNormalProxyPageDlg::CNormalProxyPageDlg(BankDirectory& directory, QWidget* parent)
    : CBatchPageDlg(PageSpec(), parent, &directory) {}

} // namespace vlt
