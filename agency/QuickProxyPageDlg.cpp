#include "agency/QuickProxyPageDlg.h"

#include "agency/AgencyColumns.h"
#include "agency/AgencyOutputs.h"
#include "batchpage/PayeeBlock.h"
#include "registers/RegisterRecords.h"
#include "res/QuickProxyPageTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

namespace {

// The payee book's line: group, account, name, held at the bank, bank name, bank number,
// branch name, cross-bank route.
constexpr int kBookAccount = 2;
constexpr int kBookName = 3;
constexpr int kBookOwnBank = 4;
constexpr int kBookBankName = 5;
constexpr int kBookBankNo = 6;
constexpr int kBookRoute = 8;

} // namespace

const BatchPageSpec& CQuickProxyPageDlg::PageSpec() {
    static const BatchPageSpec spec = [] {
        const QString kTitle = QStringLiteral("大小额");
        BatchPageSpec s;
        s.pageCode = PAGE_OUTSIDE_PROXY_PAYMENT; // its container's
        s.tmpl = &QuickProxyPageTemplate();
        s.columns = ReceivingBankAgencyColumns();
        // The information code is emptied by the clerk alone: "新增" keeps it too.
        s.fields = {{IDC_QX_ACCOUNT, 1, 0, QStringLiteral("收款账号")},
                    {IDC_QX_NAME, 2, 0, QStringLiteral("收款账户名称")},
                    {IDC_QX_BANK_NO, 3, 0, QStringLiteral("收款银行行号")},
                    {IDC_QX_BANK_NAME, 4, 0, QStringLiteral("收款银行名称")},
                    {IDC_AMOUNT, 5, 0, QStringLiteral("金额")},
                    {IDC_PURPOSE, 6, 0, QStringLiteral("用途")},
                    {IDC_REMARK, 7, 20, QStringLiteral("附言")},
                    {IDC_QX_INFO_CODE, 8, 0, QStringLiteral("信息代码"),
                     ClearOnAdd | ClearOnImport | ClearOnReset}};
        s.inputBlockExtras = {IDC_QX_QUERY_BANK};
        s.accountColumn = 1;
        s.nameColumn = 2;
        s.amountColumn = 5;
        s.purposeColumn = 6;
        // The bank name and the purpose are neither checked nor trimmed.
        s.checks = AgencyRecordChecks(
            IDC_QX_ACCOUNT, IDC_QX_NAME,
            {{CheckSpec::Required, IDC_QX_BANK_NO, QStringLiteral("请输入收款银行行号")}},
            IDC_QX_INFO_CODE);
        s.exportChecks = AgencyExportChecks(5, 7);
        SetAgencyOutputs(s, kTitle, kTitle);
        s.printNeedsMainRows = true;
        // The payee book: read when the page comes on screen, its lines in the book's own
        // layout. "添加到名册" writes a payee at another bank, paid through the large- and
        // small-value systems, with no group and no branch.
        s.registerFile = QString::fromLatin1(RegisterLayout<QuickAccountRecord>::kFileName);
        s.registerKeyField = kBookAccount;
        s.registerFields = {kEmptySlot,       IDC_QX_ACCOUNT, IDC_QX_NAME, kEmptySlot,
                            IDC_QX_BANK_NAME, IDC_QX_BANK_NO, kEmptySlot,  kEmptySlot};
        s.registerFixedFields = {{kBookOwnBank, QStringLiteral("否")},
                                 {kBookRoute, QStringLiteral("大小额")}};
        s.registerFieldsExact = true;
        s.rowsAppendToRegister = false;
        s.registerSelection = {{IDC_QX_ACCOUNT, kBookAccount},
                               {IDC_QX_NAME, kBookName},
                               {IDC_QX_BANK_NO, kBookBankNo},
                               {IDC_QX_BANK_NAME, kBookBankName}};
        s.registerCode = REGISTER_PAYEE_BOOK;
        s.lookups = {{LookupSpec::Branch,
                      IDC_QX_QUERY_BANK,
                      QString(),
                      0,
                      {IDC_QX_BANK_NO, IDC_QX_BANK_NAME}}};
        s.modifyLocksLists = true;
        s.importResetsPurpose = true;
        SetPayeeBlock(s, IDC_QX_ACCOUNT, IDC_QX_NAME, IDC_QX_SEARCH_ACCOUNT, IDC_QX_SEARCH_NAME);
        // The account box's own list shows what the last search by account found.
        s.payee.dropDownRefills = false;
        s.payee.commitReadsFile = true;
        return s;
    }();
    return spec;
}

CQuickProxyPageDlg::CQuickProxyPageDlg(BankDirectory& directory, QWidget* parent)
    : CBatchPageDlg(PageSpec(), parent, &directory) {}

} // namespace vlt
