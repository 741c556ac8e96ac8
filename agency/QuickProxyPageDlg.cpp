#include "agency/QuickProxyPageDlg.h"

#include "agency/AgencyDescription.h"
#include "agency/OutsideProxyPaymentDlg.h"
#include "batchpage/Checks.h"
#include "registers/RegisterRecords.h"
#include "res/QuickProxyPageTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

namespace {

// The payee book's line: group, account, name, held at the bank, bank name, bank number,
// branch name, cross-bank route; the fixed fields of a line "添加到名册" writes.
constexpr int kBookOwnBank = 4;
constexpr int kBookRoute = 8;

const QString kTitle = QStringLiteral("大小额");

} // namespace

const BatchPageSpec& CQuickProxyPageDlg::PageSpec() {
    static const BatchPageSpec spec{
        .pageCode = COutsideProxyPaymentDlg::kPageCode,
        .tmpl = &QuickProxyPageTemplate(),
        .list = {.columns = ReceivingBankAgencyColumns()},
        // The information code is emptied by the clerk alone: "新增" keeps it too.
        .input = {.fields = {{IDC_QX_ACCOUNT, 1, 0, QStringLiteral("收款账号")},
                             {IDC_QX_NAME, 2, 0, QStringLiteral("收款账户名称")},
                             {IDC_QX_BANK_NO, 3, 0, QStringLiteral("收款银行行号")},
                             {IDC_QX_BANK_NAME, 4, 0, QStringLiteral("收款银行名称")},
                             {IDC_AMOUNT, 5, 0, QStringLiteral("金额")},
                             {IDC_PURPOSE, 6, 0, QStringLiteral("用途")},
                             {IDC_REMARK, 7, 20, QStringLiteral("附言")},
                             {IDC_QX_INFO_CODE, 8, 0, QStringLiteral("信息代码"),
                              ClearOnAdd | ClearOnImport | ClearOnReset}},
                  .extras = {IDC_QX_QUERY_BANK},
                  .modifyLocksLists = true,
                  .importResetsPurpose = true},
        // The bank name and the purpose are neither checked nor trimmed.
        .checks = {.record = checks::AgencyRecordChecks(
                       IDC_QX_ACCOUNT, IDC_QX_NAME,
                       {checks::Required(IDC_QX_BANK_NO, QStringLiteral("请输入收款银行行号"))},
                       IDC_QX_INFO_CODE),
                   .exportRow = checks::AgencyExportChecks(IDC_QX_ACCOUNT, IDC_QX_NAME)},
        .outputs = AgencyOutputs(kTitle, kTitle, PrintButton::OnWithRows),
        // The payee book: read when the page comes on screen, its lines in the book's own
        // layout. "添加到名册" writes a payee at another bank, paid through the large- and
        // small-value systems, with no group and no branch.
        .payeeRegister = {.line = RegisterLine<QuickAccountRecord>(
                              kEmptySlot, IDC_QX_ACCOUNT, IDC_QX_NAME, kEmptySlot, IDC_QX_BANK_NAME,
                              IDC_QX_BANK_NO, kEmptySlot, kEmptySlot),
                          .fixedFields = {{kBookOwnBank, QStringLiteral("否")},
                                          {kBookRoute, QStringLiteral("大小额")}},
                          .fieldsExact = true,
                          .rowsAppend = false,
                          .code = REGISTER_PAYEE_BOOK},
        // The account box's own list shows what the last search by account found.
        .payee = {.accountBox = IDC_QX_ACCOUNT,
                  .nameBox = IDC_QX_NAME,
                  .searchAccountButton = IDC_QX_SEARCH_ACCOUNT,
                  .searchNameButton = IDC_QX_SEARCH_NAME,
                  .dropDownRefills = false,
                  .commitReadsFile = true},
        .lookups = {.buttons = {{LookupSpec::Branch,
                                 IDC_QX_QUERY_BANK,
                                 QString(),
                                 0,
                                 {IDC_QX_BANK_NO, IDC_QX_BANK_NAME}}}},
    };
    return spec;
}

CQuickProxyPageDlg::CQuickProxyPageDlg(BankDirectory& directory, QWidget* parent)
    : CBatchPageDlg(PageSpec(), parent, &directory) {}

} // namespace vlt
