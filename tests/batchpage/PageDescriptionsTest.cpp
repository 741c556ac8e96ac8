// The descriptions of every business page, as the program's page factories build them: each
// names only controls of its template and columns of its list and holds each part to the field
// of its role, the factories check each before they build its page, a tab page posts its
// container's page code, and each list at its described widths shows what a batch puts there.
// Wrong descriptions planted in range fail the check.

#include "agency/UrgentProxyPageDlg.h"
#include "app/Wiring.h"
#include "batchpage/BatchPage.h"
#include "batchpage/Checks.h"
#include "batchpage/DescriptionCheck.h"
#include "batchpage/TabContainer.h"
#include "crossbank/OutAndInPaymentDlg.h"
#include "crossbank/UrgentPageDlg.h"
#include "inbank/InsideCollectionDlg.h"
#include "inbank/InsidePaymentDlg.h"
#include "res/InsideCollectionTemplate.h"
#include "res/InsidePaymentTemplate.h"
#include "res/OutAndInPaymentTemplate.h"
#include "res/QuickPageTemplate.h"
#include "res/QuickProxyPageTemplate.h"
#include "res/UrgentPageTemplate.h"
#include "res/UrgentProxyPageTemplate.h"
#include "shell/PageCodes.h"
#include "shell/WelcomeDlg.h"
#include "support/ListCells.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <QFontMetrics>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <span>

using namespace vlt;
using namespace vlt::bp;
using namespace vlt::res;

namespace {

// The batch pages of a page the navigation shows: itself, or the tab pages of a container.
std::vector<const CBatchPageDlg*> BatchPagesOf(const CBaseDialog* page) {
    if (const auto* batch = dynamic_cast<const CBatchPageDlg*>(page))
        return {batch};
    std::vector<const CBatchPageDlg*> pages;
    if (const auto* container = dynamic_cast<const CTabContainerDlg*>(page)) {
        for (size_t t = 0; t < container->Spec().tabs.size(); ++t) {
            const auto* tab = dynamic_cast<const CBatchPageDlg*>(container->TabPage(int(t)));
            EXPECT_NE(tab, nullptr) << "tab " << t;
            if (tab)
                pages.push_back(tab);
        }
    }
    return pages;
}

} // namespace

TEST(PageDescriptions, EveryPageOfTheFactoriesNamesItsOwnControlsAndColumns) {
    test::TempProgramDir dir;
    app::Program program;
    int batchPages = 0;
    for (const auto& [code, make] : program.PageFactories()) {
        std::unique_ptr<CBaseDialog> page(dynamic_cast<CBaseDialog*>(make(nullptr)));
        ASSERT_TRUE(page) << code;
        page->Create(nullptr);
        const auto* container = dynamic_cast<const CTabContainerDlg*>(page.get());
        const std::vector<const BatchPageSpec*> checked = app::Program::PageDescriptions(code);
        for (const CBatchPageDlg* batch : BatchPagesOf(page.get())) {
            ++batchPages;
            EXPECT_EQ(DescriptionFaults(batch->Spec()), QStringList())
                << "page " << code << ", template " << batch->Spec().tmpl->id;
            // The factory checked this description before it built the page.
            EXPECT_NE(std::find(checked.begin(), checked.end(), &batch->Spec()), checked.end())
                << "page " << code << ", template " << batch->Spec().tmpl->id;
            // The page posts the code of the page the navigation shows.
            EXPECT_EQ(batch->Spec().pageCode, container ? container->PageCode() : code);
        }
    }
    EXPECT_EQ(batchPages, 13);
}

namespace {

// The widest text a batch puts in a field, by what the field holds: accounts of 16 digits,
// routing numbers of 12, an 18-character identity number, the longest amount a field of 13
// characters takes, the longest purpose of the purpose box, and names, identity types and
// remarks as the registers, the routing tables and the clerks' batches hold them.
QString WidestFieldText(const CBatchPageDlg& page, const FieldSpec& field) {
    if (field.id == IDC_AMOUNT)
        return QStringLiteral("9999999999.99");
    if (const auto* box = page.Item<CComboBox>(IDC_PURPOSE); box && field.id == IDC_PURPOSE) {
        const QFontMetrics metrics(page.MainList()->font());
        QString widest;
        for (int i = 0; i < box->GetCount(); ++i) {
            const QString entry = box->GetLBText(i);
            if (metrics.horizontalAdvance(entry) > metrics.horizontalAdvance(widest))
                widest = entry;
        }
        return widest;
    }
    const QString account = QStringLiteral("6222020011110001");
    const QString bankNo = QStringLiteral("102290000011");
    const QString payee = QStringLiteral("澄湾建工第80工程队");
    const QString bank = QStringLiteral("中国工商银行杭州分行");
    const std::map<QString, QString> byLabel = {
        {"收款账户", account},
        {"收款虚拟账号", account},
        {"付款账号", account},
        {"收款账号", account},
        {"收款方账号", account},
        {"虚拟帐号", account},
        {"签约专号", account}, // the account where there is no contract
        {"交换所行号", bankNo},
        {"银行行号", bankNo},
        {"付款银行行号", bankNo},
        {"开户行行号", bankNo},
        {"收款行号", bankNo},
        {"收款银行行号", bankNo},
        {"交换所号", "0011"},
        {"收款户名", payee},
        {"收款虚拟账号名", payee},
        {"付款户名", payee},
        {"收款账户名称", payee},
        {"付款账户名称", payee},
        {"收款方户名", payee},
        {"虚拟帐户名称", payee},
        {"交换所行名", bank},
        {"银行名称", bank},
        {"付款银行名称", bank},
        {"行名", bank},
        {"收款行名称", bank},
        {"收款银行名称", bank},
        {"交换所名", "上海市票据交换所"},
        {"交换所名称", "上海市票据交换所"},
        {"证件号码", "11010519491231002X"},
        {"证件类型", "港澳居民来往内地通行"},
        {"收款人身份证后6位", "12345X"},
        {"摘要", "十二月份工资奖金"}, // its 8 characters
        {"附言", "十二月份货款及运费"},
        {"信息代码", "A01"},
        {"协议号", "XY-01"},
    };
    const auto it = byLabel.find(field.label);
    EXPECT_NE(it, byLabel.end()) << "no widest text for the field " << field.label.toStdString();
    return it == byLabel.end() ? QString() : it->second;
}

} // namespace

// Every page's list, at the widths its description gives (the last column too, which the list
// widens to what is left of its width), shows each column's heading and the widest text a batch
// puts there whole. The few headings longer than their columns show their start up to the
// field's name at least, cut short, and offer themselves whole as the tooltip.
TEST(PageDescriptions, EveryListAtItsDescribedWidthsShowsItsHeadingsAndWidestTextsWhole) {
    test::ProgramFontScope font;
    if (!font.Installed())
        GTEST_SKIP() << "the program's font is not installed";
    // Each long heading, and the start of it that shows the field's name.
    const std::map<QString, QString> longHeadings = {
        {"收款人身份证号码后6位（必输）", "收款人身份证号码"},
        {"签约专号（没有填账户）（必输项）", "签约专号"},
        {"开户行网点名称（非必输）", "开户行网点名称"},
    };
    test::TempProgramDir dir;
    app::Program program;
    for (const auto& [code, make] : program.PageFactories()) {
        std::unique_ptr<CBaseDialog> page(dynamic_cast<CBaseDialog*>(make(nullptr)));
        ASSERT_TRUE(page) << code;
        page->Create(nullptr);
        for (const CBatchPageDlg* batch : BatchPagesOf(page.get())) {
            const BatchPageSpec& spec = batch->Spec();
            SCOPED_TRACE("page " + std::to_string(code) + ", template " +
                         std::to_string(spec.tmpl->id));
            CListCtrl* list = batch->MainList();
            const int columns = list->GetColumnCount();
            ASSERT_EQ(columns, int(spec.list.columns.size()));
            // The row number of a full batch.
            QStringList widest = {code == PAGE_PAYROLL_CREDIT ? "50000" : "5000"};
            for (int c = 1; c < columns; ++c) {
                const auto field = std::find_if(spec.input.fields.begin(), spec.input.fields.end(),
                                                [c](const FieldSpec& f) { return f.column == c; });
                // A column without a field (the own-bank flag the radios set, the branch no row
                // fills) is held to its heading.
                widest << (field == spec.input.fields.end() ? QString()
                                                            : WidestFieldText(*batch, *field));
            }
            for (int c = 0; c < columns; ++c)
                list->setColumnWidth(c, list->ScaledColumnWidth(spec.list.columns[size_t(c)].width,
                                                                spec.tmpl->pointSize));
            list->DeleteAllItems();
            list->AppendRows({widest});
            for (int c = 0; c < columns; ++c) {
                test::ExpectCellShownWhole(list, 0, c);
                const QString heading = list->GetColumnHeading(c);
                const QString shown = list->Header()->ShownText(c);
                const auto isLong = longHeadings.find(heading);
                if (isLong == longHeadings.end()) {
                    EXPECT_EQ(shown.toStdString(), heading.toStdString());
                    continue;
                }
                EXPECT_TRUE(shown.endsWith(u'…') && heading.startsWith(shown.chopped(1)) &&
                            shown.startsWith(isLong->second))
                    << heading.toStdString() << " shows as " << shown.toStdString();
                EXPECT_EQ(list->Model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString(),
                          heading);
            }
        }
    }
}

// A description with a mistyped control id, and one with a column past the list's, fail the
// check with what is wrong; the check does not stop at the first fault.
TEST(PageDescriptions, AWrongIdOrColumnIsAFault) {
    const BatchPageSpec& good = CInsidePaymentDlg::PageSpec();
    ASSERT_EQ(DescriptionFaults(good), QStringList());

    BatchPageSpec wrong = good;
    wrong.input.fields[1].id = 987654;       // a field the template does not have
    wrong.lookups.picker.nameField = 987655; // a picker result going nowhere
    wrong.checks.exportRow[2].field = 987656;
    wrong.list.nameColumn = 0;        // the row number's column
    wrong.input.fields[4].column = 3; // the amount over the name
    wrong.payeeRegister.selection = RegisterSelection(good.payeeRegister);
    wrong.payeeRegister.selection[2].second = 5; // past the register's four fields
    const QStringList faults = DescriptionFaults(wrong);
    EXPECT_EQ(faults, QStringList({
                          "input field: control 987654 is not in the template",
                          "input field: column 3 holds two fields",
                          "name column: column 0 is not one of columns 1 to 7",
                          "export check: \"收款户名\" (control 1162) is required, but it is "
                          "neither the account, the name nor the purpose",
                          "export check: control 987656 is not in the template",
                          "register line field: control 1161 is not an input field",
                          "register selection: control 1161 is not an input field",
                          "register selection: column 5 is not one of the register's columns 1 "
                          "to 4",
                          "payee picker field: control 987655 is not in the template",
                      }));
}

namespace {

// A description planted with one wrong part, and the faults the check finds in it.
struct PlantedFault {
    const char* what;
    const BatchPageSpec& (*page)();
    std::function<void(BatchPageSpec&)> plant;
    QStringList faults;
};

// Each page's description is sound as it stands, and planted with the case's wrong part fails
// the check with the case's faults.
void ExpectPlantedFaults(std::span<const PlantedFault> cases) {
    for (const PlantedFault& c : cases) {
        SCOPED_TRACE(c.what);
        const BatchPageSpec& good = c.page();
        ASSERT_EQ(DescriptionFaults(good), QStringList());
        BatchPageSpec wrong = good;
        c.plant(wrong);
        EXPECT_EQ(DescriptionFaults(wrong), c.faults);
    }
}

} // namespace

// Each wrong part below names controls of the page's template and columns of its list, so only
// holding each part to the field of its role finds it.
TEST(PageDescriptions, APartHeldToTheWrongFieldIsAFault) {
    const PlantedFault cases[] = {
        {"the export checks of the agency tab given the bank name for the name",
         &CUrgentProxyPageDlg::PageSpec,
         [](BatchPageSpec& s) {
             s.checks.exportRow = checks::AgencyExportChecks(IDC_UX_ACCOUNT, IDC_UX_BANK_NAME);
         },
         {"export check: \"收款银行名称\" (control 1163) is required, but it is neither the "
          "account, the name nor the purpose",
          "export check: the name field \"收款账户名称\" (control 1161) is not checked"}},
        {"the amount's export check pointed at the bank name",
         &CUrgentProxyPageDlg::PageSpec,
         [](BatchPageSpec& s) { s.checks.exportRow[2].field = IDC_UX_BANK_NAME; },
         {"export check: \"收款银行名称\" (control 1163) is not the amount field, \"金额\" "
          "(control 1150)"}},
        {"the remark exported at a limit the record checks do not hold",
         &CUrgentProxyPageDlg::PageSpec,
         [](BatchPageSpec& s) { s.checks.exportRow[3].limit = 60; },
         {"export check: \"附言\" (control 1153) is held to 60 characters, which no record "
          "check holds it to"}},
        {"an export check of a control that is no input field",
         &CInsidePaymentDlg::PageSpec,
         [](BatchPageSpec& s) { s.checks.exportRow[3].field = IDC_PICK_PAYEE; },
         {"export check: control 1143 is not an input field"}},
        // IDC_QP_NAME has the number of this page's virtual account.
        {"the picker's name going to another page's name constant",
         &CInsidePaymentDlg::PageSpec,
         [](BatchPageSpec& s) { s.lookups.picker.nameField = IDC_QP_NAME; },
         {"payee picker field: \"收款虚拟账号\" (control 1161) is not the name field, "
          "\"收款户名\" (control 1162)"}},
        // IDC_QX_BANK_NO has the number of this page's bank name.
        {"the picker's bank number going to another page's bank number constant",
         &CUrgentPageDlg::PageSpec,
         [](BatchPageSpec& s) { s.lookups.picker.bankNoField = IDC_QX_BANK_NO; },
         {"payee picker field: \"收款行名称\" (control 1162) takes two of the picker's results",
          "payee picker field: \"收款行名称\" (control 1162) is not the bank number field, "
          "\"收款行号\" (control 1163)"}},
        {"the register selection's name moved from column 3 to 2",
         &CInsideCollectionDlg::PageSpec,
         [](BatchPageSpec& s) {
             s.payeeRegister.selection = {{IDC_IC_ACCOUNT, 1}, {IDC_IC_NAME, 2}};
         },
         {"register selection: \"付款户名\" (control 1161) takes column 2, which holds an "
          "empty field"}},
        {"the register selection's name taken from the virtual account",
         &CInsidePaymentDlg::PageSpec,
         [](BatchPageSpec& s) {
             s.payeeRegister.selection = SelectionOf<InsideAccountRecord>(
                 {{IDC_IP_ACCOUNT, &InsideAccountRecord::account},
                  {IDC_IP_NAME, &InsideAccountRecord::virtualAccount}});
         },
         {"register selection: \"收款户名\" (control 1162) takes column 2, which holds "
          "\"收款虚拟账号\" (control 1161)"}},
        {"the remark's field given the amount's control",
         &CInsidePaymentDlg::PageSpec,
         [](BatchPageSpec& s) { s.input.fields[6].id = IDC_AMOUNT; },
         {"input field: control 1150 holds two fields, of columns 5 and 7",
          "record check: control 1153 is not an input field"}},
        {"an input field listed as a further control of the input block",
         &COutAndInPaymentDlg::PageSpec,
         [](BatchPageSpec& s) { s.input.extras.push_back(IDC_OI_BANK_NO); },
         {"input block control: control 1162 is the input field \"开户行行号\" too"}},
    };
    ExpectPlantedFaults(cases);
}

// The list's columns run from the row number's, 0, to one fewer than their count: a part that
// names its last column is sound, one that names the count or beyond is a fault.
TEST(PageDescriptions, AColumnPastTheListsLastIsAFault) {
    const int columns = int(CInsidePaymentDlg::PageSpec().list.columns.size());
    ASSERT_EQ(columns, 8);
    const PlantedFault cases[] = {
        {"the remark in the last column, as it is",
         &CInsidePaymentDlg::PageSpec,
         [](BatchPageSpec& s) { s.input.fields[6].column = 7; },
         {}},
        {"the remark in the column of the list's count",
         &CInsidePaymentDlg::PageSpec,
         [](BatchPageSpec& s) { s.input.fields[6].column = 8; },
         {"input field: column 8 is not one of columns 1 to 7"}},
        {"the remark past the list's count",
         &CInsidePaymentDlg::PageSpec,
         [](BatchPageSpec& s) { s.input.fields[6].column = 9; },
         {"input field: column 9 is not one of columns 1 to 7"}},
        {"the account column at the list's count",
         &CInsidePaymentDlg::PageSpec,
         [](BatchPageSpec& s) { s.list.accountColumn = 8; },
         {"account column: column 8 is not one of columns 1 to 7",
          "export check: \"收款账户\" (control 1160) is required, but it is neither the "
          "account, the name nor the purpose"}},
        {"the name column at the list's count",
         &CInsidePaymentDlg::PageSpec,
         [](BatchPageSpec& s) { s.list.nameColumn = 8; },
         {"name column: column 8 is not one of columns 1 to 7",
          "export check: \"收款户名\" (control 1162) is required, but it is neither the "
          "account, the name nor the purpose"}},
    };
    ExpectPlantedFaults(cases);
}

// The factories build no page whose description is wrong: the clerk is told what is wrong, and
// the page's navigation shows an empty page in its place. A sound description is built without
// a word.
TEST(PageDescriptions, APageWithAWrongDescriptionIsNotBuilt) {
    test::TempProgramDir dir;
    BatchPageSpec wrong = CInsidePaymentDlg::PageSpec();
    wrong.checks.exportRow[2].field = IDC_IP_VIRTUAL_NAME;
    int built = 0;
    const PageFactory make = [&built](QWidget* parent) -> CBaseDialog* {
        ++built;
        return new CInsidePaymentDlg(parent);
    };
    {
        test::ScriptedPrompter prompter;
        prompter.ExpectMessage(
            "“行内转账”页面的描述有误，此页面不可用：\nexport check: \"收款虚拟账号名\" (control "
            "1163) is not the amount field, \"转账金额\" (control 1150)");
        std::unique_ptr<CBaseDialog> page(
            app::CheckedPageFactory(PAGE_INSIDE_PAYMENT, {&wrong}, make)(nullptr));
        EXPECT_EQ(built, 0);
        const auto* placeholder = dynamic_cast<const CPlaceholderPage*>(page.get());
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->PageCode(), PAGE_INSIDE_PAYMENT);
    }
    std::unique_ptr<CBaseDialog> page(app::CheckedPageFactory(
        PAGE_INSIDE_PAYMENT, {&CInsidePaymentDlg::PageSpec()}, make)(nullptr));
    EXPECT_EQ(built, 1);
    EXPECT_NE(dynamic_cast<const CInsidePaymentDlg*>(page.get()), nullptr);
}
