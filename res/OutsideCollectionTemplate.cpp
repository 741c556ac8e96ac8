#include "res/OutsideCollectionTemplate.h"

namespace vlt::res {

using namespace bp;

const DialogTemplate& OutsideCollectionTemplate() {
    static const DialogTemplate t{
        IDD_OUTSIDE_COLLECTION,
        552,
        407,
        "",
        8,
        BatchPageControls(
            {
                {0, Ctl::Group, 5, 2, 542, 144, "付款信息"},
                {0, Ctl::Static, 8, 16, 64, 8, "付款账号：", AlignRight},
                {IDC_OC_ACCOUNT, Ctl::ComboDrop, 74, 14, 200, 100, "", Sort},
                {IDC_OC_SEARCH_ACCOUNT, Ctl::Button, 278, 13, 30, 14, "查找"},
                {0, Ctl::Static, 8, 32, 64, 8, "付款账户名称：", AlignRight},
                {IDC_OC_NAME, Ctl::ComboDrop, 74, 30, 200, 100, "", Sort},
                {IDC_OC_SEARCH_NAME, Ctl::Button, 278, 29, 30, 14, "查找"},
                {0, Ctl::Static, 8, 48, 64, 8, "付款银行名称：", AlignRight},
                {IDC_OC_BANK_NAME, Ctl::ComboDrop, 74, 46, 234, 100, "", Sort},
                {0, Ctl::Static, 8, 64, 64, 8, "付款银行行号：", AlignRight},
                {IDC_OC_BANK_NO, Ctl::Edit, 74, 62, 234, 12, ""},
                {0, Ctl::Static, 8, 80, 64, 8, "金额：", AlignRight},
                {IDC_AMOUNT, Ctl::Edit, 74, 78, 120, 12, ""},
                {0, Ctl::Static, 200, 80, 40, 8, "协议号：", AlignRight},
                {IDC_OC_AGREEMENT_NO, Ctl::Edit, 242, 78, 200, 12, ""},
                {0, Ctl::Static, 8, 96, 64, 8, "大写金额：", AlignRight},
                {IDC_AMOUNT_WORDS, Ctl::Static, 74, 96, 368, 8, ""},
                {0, Ctl::Static, 8, 112, 64, 8, "用途：", AlignRight},
                {IDC_PURPOSE, Ctl::ComboDrop, 74, 110, 120, 100, ""},
                {0, Ctl::Static, 8, 128, 64, 8, "附言：", AlignRight},
                {IDC_REMARK, Ctl::Edit, 74, 126, 368, 12, ""},
            },
            150, BatchPageLayout{"帐号", 542, 403, true, "打开跨行批量收款账户名册", true})};
    return t;
}

} // namespace vlt::res
