#include "res/QuickProxyPageTemplate.h"

namespace vlt::res {

using namespace bp;

const DialogTemplate& QuickProxyPageTemplate() {
    // The page fits the client area of its container's tab strip, as its sibling tabs do.
    static const DialogTemplate t{
        IDD_QUICK_PROXY_PAGE,
        526,
        358,
        "",
        8,
        BatchPageControls(
            {
                {0, Ctl::Group, 5, 2, 258, 108, "收款信息"},
                {0, Ctl::Static, 8, 16, 60, 8, "收款账号：", AlignRight},
                {IDC_QX_ACCOUNT, Ctl::ComboDrop, 70, 14, 150, 100, "", Sort},
                {IDC_QX_SEARCH_ACCOUNT, Ctl::Button, 224, 13, 32, 14, "查询"},
                {0, Ctl::Static, 8, 32, 60, 8, "收款账户名称：", AlignRight},
                {IDC_QX_NAME, Ctl::ComboDrop, 70, 30, 150, 100, "", Sort},
                {IDC_QX_SEARCH_NAME, Ctl::Button, 224, 29, 32, 14, "查询"},
                {0, Ctl::Static, 8, 48, 60, 8, "收款银行行号：", AlignRight},
                {IDC_QX_BANK_NO, Ctl::Edit, 70, 46, 150, 12, ""},
                {IDC_QX_QUERY_BANK, Ctl::Button, 224, 45, 32, 14, "查询"},
                {0, Ctl::Static, 8, 64, 60, 8, "收款银行名称：", AlignRight},
                {IDC_QX_BANK_NAME, Ctl::Edit, 70, 62, 186, 12, ""},
                {0, Ctl::Group, 267, 2, 254, 108, ""},
                {0, Ctl::Static, 272, 16, 48, 8, "金额：", AlignRight},
                {IDC_AMOUNT, Ctl::Edit, 322, 14, 120, 12, ""},
                {0, Ctl::Static, 272, 32, 48, 8, "大写金额：", AlignRight},
                {IDC_AMOUNT_WORDS, Ctl::Static, 322, 32, 194, 8, ""},
                {0, Ctl::Static, 272, 48, 48, 8, "用途：", AlignRight},
                {IDC_PURPOSE, Ctl::ComboDrop, 322, 46, 120, 100, ""},
                {0, Ctl::Static, 272, 64, 48, 8, "附言：", AlignRight},
                {IDC_REMARK, Ctl::Edit, 322, 62, 194, 12, ""},
                {0, Ctl::Static, 272, 80, 48, 8, "信息代码：", AlignRight},
                {IDC_QX_INFO_CODE, Ctl::Edit, 322, 78, 120, 12, ""},
            },
            114, BatchPageLayout{"帐号", 520, 354, true, "打开跨行批量付款账户名册", true})};
    return t;
}

} // namespace vlt::res
