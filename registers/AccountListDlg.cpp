/*
 * Runs the register page that owns the six payee registers as child dialogs, one per RegisterCode
 * slot in tabs_, shown one at a time inside the tab control. OnInitDialog creates them hidden and
 * publishes the page as AppWindows::registerContainer, which the destructor clears. A
 * WM_OPEN_REGISTER message leads to OpenRegister, which puts both the page and the chosen register
 * in selection mode. AcceptRegisterSelection then hands the list back, and OnShowWindow drops an
 * unfinished request and returns to the payee book.
 */
#include "registers/AccountListDlg.h"

#include "registers/AccountListDlgs.h"
#include "registers/QuickAccountListDlg.h"
#include "res/RegisterTemplates.h"
#include "shell/AppWindows.h"

namespace vlt {

using namespace res;

namespace {
// tabs_ holds each register at its code minus REGISTER_INSIDE. With codes 200 to 205, the payee
// book sits at 1, matching currentTab_'s default.
constexpr int kPayeeBookTab = REGISTER_PAYEE_BOOK - REGISTER_INSIDE;
}

CAccountListDlg::CAccountListDlg(BankDirectory& directory, QWidget* parent)
    : CBaseDialog(AccountListTemplate(), parent), directory_(directory) {}

CAccountListDlg::~CAccountListDlg() {
    // The pointer is cleared only while it still names this page, so another container that has
    // taken the slot is left alone.
    if (AppWindows::registerContainer == this)
        AppWindows::registerContainer = nullptr;
}

bool CAccountListDlg::OnInitDialog() {
    CBaseDialog::OnInitDialog();
    auto* tabs = Item<CTabCtrl>(IDC_ACCOUNT_TABS);
    tabs->InsertItem(0, QStringLiteral("收款人名册"));

    insideRegister_ = new CInsideAccountListDlg(this);
    normalRegister_ = new CNormalAccountListDlg(directory_, this);
    urgentRegister_ = new CUrgentAccountListDlg(directory_, this);
    payeeBook_ = new CQuickAccountListDlg(this);
    collectionRegister_ = new COutsideCollectionAccountListDlg(directory_, this);
    payrollRegister_ = new CPayrollCreditAccountListDlg(this);
    tabs_ = {insideRegister_, payeeBook_,          urgentRegister_,
             normalRegister_, collectionRegister_, payrollRegister_};
    // Each register lies in the tab control's client area, below the tab strip.
    const QRect area = tabs->geometry();
    // For example, a tab area at (10, 30) of 600 by 400 gives each register (11, 50) and a size of
    // 591 by 372.
    const QRect place(area.left() + 1, area.top() + 20, area.width() - 9, area.height() - 28);
    for (CBaseDialog* reg : tabs_) {
        reg->Create(this);
        reg->setGeometry(place);
        reg->SetContainer(this);
        // Every register starts hidden; the first show of the page shows the current one.
        reg->ShowWindow(false);
    }
    currentTab_ = kPayeeBookTab;
    // The payee book is loaded when the page is shown.
    AppWindows::registerContainer = this;
    return true;
}

CBaseDialog* CAccountListDlg::Register(int registerCode) const {
    const int index = registerCode - REGISTER_INSIDE;
    // For example, code 202 gives index 2, the urgent register, while 199 or 206 gives nullptr.
    if (index < 0 || index >= static_cast<int>(tabs_.size()))
        return nullptr;
    return tabs_[size_t(index)];
}

void CAccountListDlg::OnShowWindow(bool show) {
    // opening_ is true while OpenRegister shows the page, so this handler does not undo the
    // selection mode being set up.
    if (!show || opening_)
        return;
    // A request that ended without "选择/返回" leaves the page browsing the payee book.
    if (SelectionMode()) {
        CurrentRegister()->ShowWindow(false);
        currentTab_ = kPayeeBookTab;
        SetSelectionMode(false);
        requestingPage_ = nullptr;
    }
    // Shown again, so that it reloads its file.
    CurrentRegister()->ShowWindow(false);
    CurrentRegister()->ShowWindow(true);
}

LRESULT CAccountListDlg::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_OPEN_REGISTER)
        OpenRegister(reinterpret_cast<CBaseDialog*>(wParam), static_cast<int>(lParam));
    return CBaseDialog::OnMessage(message, wParam, lParam);
}

void CAccountListDlg::OpenRegister(CBaseDialog* page, int registerCode) {
    opening_ = true;
    ShowWindow(true);
    opening_ = false;
    for (CBaseDialog* reg : tabs_)
        reg->ShowWindow(false);
    // An unknown code keeps whichever register was current.
    if (Register(registerCode))
        currentTab_ = registerCode - REGISTER_INSIDE;
    // requestingPage_ is a QPointer, so a page destroyed meanwhile reads as null.
    requestingPage_ = page;
    CBaseDialog* reg = CurrentRegister();
    reg->SetSelectionMode(true);
    SetSelectionMode(true);
    reg->ShowWindow(true);
}

int CAccountListDlg::AcceptRegisterSelection(CListCtrl* registerList) {
    // The method returns -1 when no request is open or when the requesting page has been
    // destroyed.
    if (!requestingPage_)
        return -1;
    // The page is taken before the pointer is cleared, because it is still needed below.
    CBaseDialog* page = requestingPage_;
    page->AcceptRegisterSelection(registerList);
    page->ShowWindow(true);
    requestingPage_ = nullptr;
    CurrentRegister()->ShowWindow(false);
    ShowWindow(false);
    return 0;
}

int CAccountListDlg::CanLeavePage() {
    // The current register decides whether the page can be left.
    return CurrentRegister()->CanLeavePage();
}

} // namespace vlt
