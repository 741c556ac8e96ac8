#pragma once
#include "shell/BaseDialog.h"

#include <QWidget>
#include <functional>
#include <map>
#include <vector>

namespace vlt {

class CWelcomeDlg;

// Makes the page for a page code (the page is created as a child of `parent` by the view).
using PageFactory = std::function<CBaseDialog*(QWidget* parent)>;

// The business view: owns every page, creates them all once, and shows one at a time.
class CBusinessView : public QWidget, public MessageTarget {
    Q_OBJECT
public:
    // Pages without a factory are plain pages that hold nothing yet.
    explicit CBusinessView(std::map<int, PageFactory> factories, QWidget* parent = nullptr);

    // Creates the pages in their order and shows the welcome page. False when a page cannot
    // be created.
    bool OnCreate();
    LRESULT OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;
    // Shows the page for the code; -1 when the page on show refuses to be left.
    int OnSwitchPage(int pageCode);

    CBaseDialog* CurrentPage() const { return currentPage_; }
    CBaseDialog* Page(int pageCode) const;
    CWelcomeDlg* Welcome() const { return welcome_; }
    // Every page in the member order, the welcome page among them.
    const std::vector<CBaseDialog*>& Pages() const { return pages_; }

    // The page codes in the member order (the welcome page as -1).
    static const std::vector<int>& MemberOrder();
    static QString CaptionOf(int pageCode);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::map<int, PageFactory> factories_;
    std::vector<CBaseDialog*> pages_;
    std::map<int, CBaseDialog*> byCode_;
    CWelcomeDlg* welcome_ = nullptr;
    CBaseDialog* currentPage_ = nullptr;
};

} // namespace vlt
