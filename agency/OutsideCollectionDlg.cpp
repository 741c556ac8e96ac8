#include "agency/OutsideCollectionDlg.h"

#include "agency/AgencyOutputs.h"
#include "batchpage/PayeeBlock.h"
#include "registers/RegisterRecords.h"
#include "res/OutsideCollectionTemplate.h"
#include "shell/PageCodes.h"

namespace vlt {

using namespace bp;
using namespace res;

const BatchPageSpec& COutsideCollectionDlg::PageSpec() {
    static const BatchPageSpec spec = [] {
        const QString kTitle = QStringLiteral("跨行收款");
        BatchPageSpec s;
        s.pageCode = PAGE_OUTSIDE_COLLECTION;
        s.tmpl = &OutsideCollectionTemplate();
        s.columns = {{QStringLiteral("序号"), 50},          {QStringLiteral("付款帐号"), 100},
                     {QStringLiteral("付款账户名称"), 100}, {QStringLiteral("付款银行行号"), 110},
                     {QStringLiteral("付款银行名称"), 110}, {QStringLiteral("协议号"), 100},
                     {QStringLiteral("金额"), 100},         {QStringLiteral("用途"), 120},
                     {QStringLiteral("附言"), 120}};
        s.fields = {{IDC_OC_ACCOUNT, 1, 0, QStringLiteral("付款账号")},
                    {IDC_OC_NAME, 2, 0, QStringLiteral("付款账户名称")},
                    {IDC_OC_BANK_NO, 3, 0, QStringLiteral("付款银行行号")},
                    {IDC_OC_BANK_NAME, 4, 0, QStringLiteral("付款银行名称")},
                    {IDC_OC_AGREEMENT_NO, 5, 0, QStringLiteral("协议号")},
                    {IDC_AMOUNT, 6, 0, QStringLiteral("金额")},
                    {IDC_PURPOSE, 7, 0, QStringLiteral("用途")},
                    {IDC_REMARK, 8, 20, QStringLiteral("附言")}};
        s.accountColumn = 1;
        s.nameColumn = 2;
        s.amountColumn = 6;
        s.purposeColumn = 7;
        // The bank fields, the agreement number and the purpose are neither checked nor trimmed.
        s.checks = AgencyRecordChecks(IDC_OC_ACCOUNT, IDC_OC_NAME, {}, 0);
        s.exportChecks = AgencyExportChecks(6, 8);
        SetAgencyOutputs(s, kTitle, kTitle);
        // The payer's bank and the agreement number usually serve the next batch as well.
        s.keptOnLeave = {IDC_OC_BANK_NAME, IDC_OC_AGREEMENT_NO};
        s.registerFile =
            QString::fromLatin1(RegisterLayout<OutsideCollectionAccountRecord>::kFileName);
        s.registerFields = {IDC_OC_ACCOUNT, IDC_OC_NAME, IDC_OC_BANK_NO, IDC_OC_BANK_NAME,
                            IDC_OC_AGREEMENT_NO};
        s.registerSelection = {{IDC_OC_ACCOUNT, 1},
                               {IDC_OC_NAME, 2},
                               {IDC_OC_BANK_NO, 3},
                               {IDC_OC_BANK_NAME, 4},
                               {IDC_OC_AGREEMENT_NO, 5}};
        s.registerCode = REGISTER_OUTSIDE_COLLECTION;
        s.importResetsPurpose = true;
        SetPayeeBlock(s, IDC_OC_ACCOUNT, IDC_OC_NAME, IDC_OC_SEARCH_ACCOUNT, IDC_OC_SEARCH_NAME);
        s.bankFields.nameBox = IDC_OC_BANK_NAME;
        s.bankFields.numberField = IDC_OC_BANK_NO;
        return s;
    }();
    return spec;
}

COutsideCollectionDlg::COutsideCollectionDlg(BankDirectory& directory, QWidget* parent)
    : CBatchPageDlg(PageSpec(), parent, &directory) {}

} // namespace vlt
