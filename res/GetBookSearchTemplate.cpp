/*
 * Defines the payee picker layout, built once in a function-local static on the first call and
 * returned by reference on every call.
 */
#include "res/GetBookSearchTemplate.h"

namespace vlt::res {

const DialogTemplate& GetBookSearchTemplate() {
    // The criteria labels end at x 67 and their edits run from 69 to 161, inside the 查询条件 frame
    // that ends at 166. The payee list and the result list take the same rectangle from y 84, with
    // the result list starting hidden over it.
    static const DialogTemplate tmpl{
        IDD_GET_BOOK_SEARCH,
        316,
        183,
        "选择收款人",
        9,
        {
            {-1, Ctl::Group, 3, 3, 163, 78, "查询条件"},
            {-1, Ctl::Static, 6, 19, 61, 10, "收款账号：", AlignRight},
            {-1, Ctl::Static, 6, 34, 61, 10, "收款方户名：", AlignRight},
            {-1, Ctl::Static, 6, 49, 61, 10, "开户银行：", AlignRight},
            {-1, Ctl::Static, 6, 64, 61, 10, "开户行行号：", AlignRight},
            {-1, Ctl::Static, 172, 22, 142, 10, "双击列表中的一行即可选定收款人"},
            {IDC_BOOK_ACCOUNT, Ctl::Edit, 69, 17, 92, 13},
            {IDC_BOOK_NAME, Ctl::Edit, 69, 32, 92, 13},
            {IDC_BOOK_BANK_NAME, Ctl::Edit, 69, 47, 92, 13},
            {IDC_BOOK_BANK_NO, Ctl::Edit, 69, 62, 92, 13},
            {IDC_BOOK_SEARCH, Ctl::Button, 202, 46, 50, 14, "查询"},
            {IDC_BOOK_RESET, Ctl::Button, 263, 46, 50, 14, "重置"},
            {IDC_BOOK_EXIT, Ctl::Button, 263, 65, 50, 14, "退出"},
            {IDC_BOOK_PAYEE_LIST, Ctl::List, 0, 84, 316, 98},
            {IDC_BOOK_RESULT_LIST, Ctl::List, 0, 84, 316, 98, "", Hidden},
        },
    };
    return tmpl;
}

} // namespace vlt::res
