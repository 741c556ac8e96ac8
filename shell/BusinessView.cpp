/*
 * Builds every business page once, keeps them by page code and shows one at a time over the same
 * area. OnCreate makes the pages in the member order: the welcome page directly, the others from
 * the factory map or as placeholders. It then leaves only the welcome page visible. OnMessage
 * passes a switch-page message to OnSwitchPage. That method first asks the page on show whether it
 * may be left, then shows the requested page, or the welcome page when the code has no page.
 * currentPage_ stays null until the first switch.
 */
#include "shell/BusinessView.h"

#include "framework/Prompter.h"
#include "shell/AppWindows.h"
#include "shell/WelcomeDlg.h"

namespace vlt {

// This order fixes both the creation order in OnCreate and the order of Pages().
const std::vector<int>& CBusinessView::MemberOrder() {
    static const std::vector<int> order = {PAGE_INSIDE_PAYMENT,       PAGE_OUTSIDE_PAYMENT,
                                           PAGE_OUT_AND_IN_PAYMENT,   PAGE_INSIDE_COLLECTION,
                                           PAGE_OUTSIDE_COLLECTION,   PAGE_PAYROLL_CREDIT,
                                           PAGE_ACCOUNT_LIST,         PAGE_WELCOME,
                                           PAGE_INSIDE_PROXY_PAYMENT, PAGE_OUTSIDE_PROXY_PAYMENT};
    return order;
}

// Used as the caption of placeholder pages; the welcome code and any unknown code give an empty
// string.
QString CBusinessView::CaptionOf(int pageCode) {
    switch (pageCode) {
    case PAGE_INSIDE_PAYMENT:
        return QStringLiteral("行内转账");
    case PAGE_OUTSIDE_PAYMENT:
        return QStringLiteral("跨行转账");
    case PAGE_INSIDE_COLLECTION:
        return QStringLiteral("行内批量收款");
    case PAGE_OUTSIDE_COLLECTION:
        return QStringLiteral("跨行批量收款");
    case PAGE_PAYROLL_CREDIT:
        return QStringLiteral("代发工资");
    case PAGE_ACCOUNT_LIST:
        return QStringLiteral("账户名册");
    case PAGE_INSIDE_PROXY_PAYMENT:
        return QStringLiteral("行内代理批量付款");
    case PAGE_OUTSIDE_PROXY_PAYMENT:
        return QStringLiteral("跨行代理批量付款");
    case PAGE_OUT_AND_IN_PAYMENT:
        return QStringLiteral("行内+跨行转账");
    default:
        return QString();
    }
}

CBusinessView::CBusinessView(std::map<int, PageFactory> factories, QWidget* parent)
    : QWidget(parent), factories_(std::move(factories)) {}

bool CBusinessView::OnCreate() {
    for (int code : MemberOrder()) {
        CBaseDialog* page = nullptr;
        if (code == PAGE_WELCOME) {
            welcome_ = new CWelcomeDlg(this);
            page = welcome_;
        } else {
            auto it = factories_.find(code);
            // An empty std::function in the map counts as no factory and also gets a placeholder.
            page = (it != factories_.end() && it->second)
                       ? it->second(this)
                       : new CPlaceholderPage(code, CaptionOf(code), this);
        }
        // The first page that fails ends creation. Pages made before it stay in pages_. Only a
        // failure on the account list shows a message.
        if (!page || !page->Create(this)) {
            if (code == PAGE_ACCOUNT_LIST)
                MessageBox(this, QStringLiteral("Failed"), QStringLiteral("Error"));
            return false;
        }
        page->move(0, 0);
        pages_.push_back(page);
        // The welcome page is left out of byCode_, so Page(PAGE_WELCOME) is null and a switch to
        // it takes the fallback branch of OnSwitchPage.
        if (code != PAGE_WELCOME)
            byCode_[code] = page;
    }
    for (CBaseDialog* page : pages_) {
        if (page != welcome_)
            page->ShowWindow(false);
    }
    // welcome_ is set here, because the welcome code is in the member order and every page was
    // created.
    welcome_->ShowWindow(true);
    currentPage_ = nullptr; // so that the first switch asks no page
    return true;
}

CBaseDialog* CBusinessView::Page(int pageCode) const {
    auto it = byCode_.find(pageCode);
    return it == byCode_.end() ? nullptr : it->second;
}

LRESULT CBusinessView::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    // The page code travels in lParam; wParam is ignored, and every other message returns 0.
    if (message == WM_SWITCH_PAGE)
        return OnSwitchPage(static_cast<int>(lParam));
    return 0;
}

int CBusinessView::OnSwitchPage(int pageCode) {
    // A negative answer leaves every page as it was shown.
    if (currentPage_ && currentPage_->CanLeavePage() < 0)
        return -1;
    for (CBaseDialog* page : pages_)
        page->ShowWindow(false);
    // The fallback posts a page restore with code 0 before showing the welcome page.
    if (CBaseDialog* page = IsPageCode(pageCode) ? Page(pageCode) : nullptr) {
        currentPage_ = page;
        page->ShowWindow(true);
    } else {
        currentPage_ = welcome_;
        PostPageRestored(0);
        welcome_->ShowWindow(true);
    }
    return 0;
}

// expandedTo only grows the welcome page: a view of 800x600 with a welcome page of 805x400 gives
// 805x600.
void CBusinessView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (welcome_)
        welcome_->resize(size().expandedTo(welcome_->size()));
}

} // namespace vlt
