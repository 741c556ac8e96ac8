#pragma once
#include "res/BatchPageControls.h"

namespace vlt::res {

// The large/small-value transfer page, a tab page of the cross-bank transfer container.
constexpr int IDD_QUICK_PAGE = 331;
constexpr int IDC_QP_ACCOUNT = bp::IDC_FIELD_BASE;
constexpr int IDC_QP_NAME = bp::IDC_FIELD_BASE + 1;
constexpr int IDC_QP_BANK_NAME = bp::IDC_FIELD_BASE + 2;
constexpr int IDC_QP_BANK_NO = bp::IDC_FIELD_BASE + 3;
constexpr int IDC_QP_QUERY_BANK = bp::IDC_FIELD_BASE + 4; // "查询", the routing lookup

const DialogTemplate& QuickPageTemplate();

// The whole template of a cross-bank tab page whose payee block holds the account with
// "选择收款人", the name, the bank name with "查询" and the routing number (ids from
// IDC_FIELD_BASE in this order), beside the amount, its words, the purpose and the remark.
DialogTemplate PayeeBankTabPageTemplate(int id);
// The right half of a cross-bank tab page's payee block: the amount, its words, the purpose and
// the remark.
std::vector<ControlTemplate> TransferAmountColumn();
// The payee block's controls (`left`, the amount column beside them) with the shared controls
// below (from `blockBottom` on), as the template of a tab page that fits the tab area.
DialogTemplate TransferTabPageTemplate(int id, std::vector<ControlTemplate> left, int blockBottom);

} // namespace vlt::res
