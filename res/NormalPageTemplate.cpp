/*
 * Builds the same-city clearing transfer tab layout once. It hands TransferTabPageTemplate (from
 * QuickPageTemplate.h) the page id, the six payee and clearing-house fields with the 查找 lookup
 * button, and 114.
 */
#include "res/NormalPageTemplate.h"

#include "res/QuickPageTemplate.h"

namespace vlt::res {

using namespace bp;

const DialogTemplate& NormalPageTemplate() {
    // The labels are right-aligned to end at x 70, and the fields run from 72 to 256. The
    // house-number edit is 148 wide so the 32-wide 查找 button fits at 224 and ends at 256 like the
    // rest. The last row ends at 106 (94 + 12), below the 114 passed along.
    static const DialogTemplate t =
        TransferTabPageTemplate(IDD_NORMAL_PAGE,
                                {
                                    {0, Ctl::Static, 8, 16, 62, 8, "* 收款账号：", AlignRight},
                                    {IDC_NP_ACCOUNT, Ctl::Edit, 72, 14, 184, 12, ""},
                                    {0, Ctl::Static, 8, 32, 62, 8, "* 收款户名：", AlignRight},
                                    {IDC_NP_NAME, Ctl::Edit, 72, 30, 184, 12, ""},
                                    {0, Ctl::Static, 8, 48, 62, 8, "* 交换所号：", AlignRight},
                                    {IDC_NP_HOUSE_NO, Ctl::Edit, 72, 46, 148, 12, ""},
                                    {IDC_NP_QUERY_BANK, Ctl::Button, 224, 45, 32, 14, "查找"},
                                    {0, Ctl::Static, 8, 64, 62, 8, "* 交换所名：", AlignRight},
                                    {IDC_NP_HOUSE_NAME, Ctl::Edit, 72, 62, 184, 12, ""},
                                    {0, Ctl::Static, 8, 80, 62, 8, "* 交换所行号：", AlignRight},
                                    {IDC_NP_BANK_NO, Ctl::Edit, 72, 78, 184, 12, ""},
                                    {0, Ctl::Static, 8, 96, 62, 8, "* 交换所行名：", AlignRight},
                                    {IDC_NP_BANK_NAME, Ctl::Edit, 72, 94, 184, 12, ""},
                                },
                                114);
    return t;
}

} // namespace vlt::res
