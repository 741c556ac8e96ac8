// The descriptions of every business page, as the program's page factories build them: each
// names only controls of its template and columns of its list, and a tab page posts its
// container's page code.

#include "app/Wiring.h"
#include "batchpage/BatchPage.h"
#include "batchpage/DescriptionCheck.h"
#include "batchpage/TabContainer.h"
#include "inbank/InsidePaymentDlg.h"
#include "res/InsidePaymentTemplate.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>
#include <memory>

using namespace vlt;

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
        for (const CBatchPageDlg* batch : BatchPagesOf(page.get())) {
            ++batchPages;
            EXPECT_EQ(DescriptionFaults(batch->Spec()), QStringList())
                << "page " << code << ", template " << batch->Spec().tmpl->id;
            // The page posts the code of the page the navigation shows.
            EXPECT_EQ(batch->Spec().pageCode, container ? container->PageCode() : code);
        }
    }
    EXPECT_EQ(batchPages, 13);
}

// A description with a mistyped control id, and one with a column past the list's, fail the
// check with what is wrong; the check does not stop at the first fault.
TEST(PageDescriptions, AWrongIdOrColumnIsAFault) {
    const BatchPageSpec& good = CInsidePaymentDlg::PageSpec();
    ASSERT_EQ(DescriptionFaults(good), QStringList());

    BatchPageSpec wrong = good;
    wrong.input.fields[1].id = 987654;           // a field the template does not have
    wrong.lookups.picker.nameField = 987655;     // a picker result going nowhere
    wrong.checks.exportRow[2].column = 8;        // one past the last column (7)
    wrong.list.nameColumn = 0;                   // the row number's column
    wrong.input.fields[4].column = 3;            // the amount over the name
    wrong.payeeRegister.selection[2].second = 5; // past the register's four fields
    const QStringList faults = DescriptionFaults(wrong);
    EXPECT_EQ(faults, QStringList({
                          "input field: control 987654 is not in the template",
                          "input field: column 3 holds two fields",
                          "name column: column 0 is not one of columns 1 to 7",
                          "export check: column 8 is not one of columns 1 to 7",
                          "register selection: column 5 is not one of the register's columns 1 "
                          "to 4",
                          "payee picker field: control 987655 is not in the template",
                      }));
}
