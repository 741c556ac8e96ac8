#include "batchpage/TabContainer.h"

#include "framework/Controls.h"

#include <QSignalBlocker>
#include <algorithm>

namespace vlt {

CTabContainerDlg::CTabContainerDlg(TabContainerSpec spec, QWidget* parent)
    : CBaseDialog(*spec.tmpl, parent), spec_(std::move(spec)) {}

CTabCtrl* CTabContainerDlg::TabControl() const {
    return Item<CTabCtrl>(spec_.tabControlId);
}

CBaseDialog* CTabContainerDlg::TabPage(int index) const {
    if (index < 0 || index >= static_cast<int>(pages_.size()))
        return nullptr;
    return pages_[size_t(index)];
}

bool CTabContainerDlg::OnInitDialog() {
    CBaseDialog::OnInitDialog();
    CTabCtrl* tabs = TabControl();
    {
        QSignalBlocker block(tabs);
        for (size_t i = 0; i < spec_.tabs.size(); ++i)
            tabs->InsertItem(static_cast<int>(i), spec_.tabs[i].caption);
    }
    pages_.assign(spec_.tabs.size(), nullptr);
    std::vector<int> order = spec_.creationOrder;
    for (size_t i = 0; i < spec_.tabs.size(); ++i) {
        if (std::find(order.begin(), order.end(), static_cast<int>(i)) == order.end())
            order.push_back(static_cast<int>(i));
    }
    // Every page lies in the tab strip's client area, below the tabs.
    const QRect area = tabs->geometry();
    const QRect place(area.left() + 1, area.top() + 20, area.width() - 9, area.height() - 28);
    for (int index : order) {
        CBaseDialog* page = spec_.tabs[size_t(index)].make(this);
        // A page that cannot be made leaves its tab empty rather than the program without
        // the container.
        if (!page || !page->Create(this)) {
            delete page;
            continue;
        }
        page->setGeometry(place);
        pages_[size_t(index)] = page;
    }
    for (CBaseDialog* page : pages_) {
        if (page)
            page->SetContainer(this);
    }
    currentTab_ = 0;
    tabs->SetCurSel(0);
    // Built hidden: the page of tab 0 comes on screen (and reads its register) when the
    // container first does.
    connect(tabs, &QTabBar::currentChanged, this, &CTabContainerDlg::OnTabSelChange);
    return true;
}

void CTabContainerDlg::OnShowWindow(bool show) {
    if (CBaseDialog* page = CurrentPage())
        page->ShowWindow(show);
}

int CTabContainerDlg::CanLeavePage() {
    CBaseDialog* page = CurrentPage();
    return page ? page->CanLeavePage() : 0;
}

void CTabContainerDlg::OnTabSelChange(int index) {
    CTabCtrl* tabs = TabControl();
    // The tab strip reports the program's own moves of its selection too: only the clerk's
    // choice of another tab asks the page on show.
    if (index == currentTab_ || asking_)
        return;
    CBaseDialog* leaving = CurrentPage();
    asking_ = true;
    const int answer = leaving ? leaving->CanLeavePage() : 0;
    asking_ = false;
    if (answer < 0) {
        QSignalBlocker block(tabs);
        tabs->SetCurSel(currentTab_);
        return;
    }
    if (leaving)
        leaving->ShowWindow(false);
    currentTab_ = tabs->GetCurSel();
    if (CBaseDialog* page = CurrentPage())
        page->ShowWindow(IsWindowVisible());
}

} // namespace vlt
