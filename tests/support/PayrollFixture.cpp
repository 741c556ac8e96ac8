/*
 * Builds the bare page from one template made on first use and kept for the program's run, and a
 * list with the payroll page's nine headed columns holding the rows a test passes in.
 */
#include "support/PayrollFixture.h"

namespace vlt::test {

namespace {
const DialogTemplate& BareTemplate() {
    static const DialogTemplate tmpl{9001, 200, 100, "page", 9, {}};
    return tmpl;
}
} // namespace

BarePage::BarePage() : CBaseDialog(BareTemplate()) {}

std::unique_ptr<CListCtrl> PayrollList(const std::vector<QStringList>& rows) {
    auto list = std::make_unique<CListCtrl>();
    const char* headings[] = {"序号",       "签约专号", "证件类型", "证件号码", "收款方账号",
                              "收款方户名", "金额",     "摘要",     "附言"};
    int col = 0;
    for (const char* h : headings)
        list->InsertColumn(col++, QString::fromUtf8(h), 100);
    list->AppendRows(rows);
    return list;
}

} // namespace vlt::test
