#include "res/UrgentPageTemplate.h"

#include "res/QuickPageTemplate.h"

namespace vlt::res {

const DialogTemplate& UrgentPageTemplate() {
    // The form of the large/small-value page, with the real-time page's fields.
    static_assert(IDC_UG_ACCOUNT == IDC_QP_ACCOUNT && IDC_UG_NAME == IDC_QP_NAME &&
                  IDC_UG_BANK_NAME == IDC_QP_BANK_NAME && IDC_UG_BANK_NO == IDC_QP_BANK_NO &&
                  IDC_UG_QUERY_BANK == IDC_QP_QUERY_BANK);
    static const DialogTemplate t = PayeeBankTabPageTemplate(IDD_URGENT_PAGE);
    return t;
}

} // namespace vlt::res
