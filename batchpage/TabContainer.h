#pragma once
// A tab container: a page of the business view that holds no rows of its own, only a tab strip
// whose tabs each show one business page. It creates, places, shows and hides its pages and
// answers the business view's questions for the page on show. Each container is this class
// driven by a description; it knows its pages only as CBaseDialogs.

#include "shell/BaseDialog.h"

#include <QString>
#include <functional>
#include <vector>

namespace vlt {

class CTabCtrl;

struct TabPageSpec {
    QString caption;
    // Makes the tab's page (not yet created) as a child of `parent`, the container.
    std::function<CBaseDialog*(QWidget* parent)> make;
};

struct TabContainerSpec {
    int pageCode = 0; // the container's own page code
    const DialogTemplate* tmpl = nullptr;
    int tabControlId = 0;           // the tab strip in the template
    std::vector<TabPageSpec> tabs;  // in tab order
    std::vector<int> creationOrder; // tab indexes in the order their pages are created
};

class CTabContainerDlg : public CBaseDialog {
    Q_OBJECT
public:
    explicit CTabContainerDlg(TabContainerSpec spec, QWidget* parent = nullptr);

    const TabContainerSpec& Spec() const { return spec_; }
    int PageCode() const { return spec_.pageCode; }
    // The answer of the page on show: negative keeps the container (and the page) on show.
    int CanLeavePage() override;

    CTabCtrl* TabControl() const;
    int CurrentTab() const { return currentTab_; }
    CBaseDialog* TabPage(int index) const;
    CBaseDialog* CurrentPage() const { return TabPage(currentTab_); }

protected:
    bool OnInitDialog() override;
    // The page on show comes on screen and goes off with its container, and hears it: a page
    // rereads its register each time it is on screen.
    void OnShowWindow(bool show) override;
    // The tab strip has moved its selection to `index`.
    void OnTabSelChange(int index);

private:
    TabContainerSpec spec_;
    std::vector<CBaseDialog*> pages_; // by tab index
    int currentTab_ = 0;
    bool asking_ = false; // the page on show is being asked whether it may be left
};

} // namespace vlt
