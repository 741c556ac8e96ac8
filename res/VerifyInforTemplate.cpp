/*
 * Builds, once on the first call, the dialog for adding or changing the verification code. It
 * holds a hint on the code's allowed form, the stored code shown in a bordered static rather than
 * an edit, and an edit for the new code. It ends with OK and Cancel buttons, and its labels all
 * take id -1.
 */
#include "res/VerifyInforTemplate.h"

#include "framework/Dialog.h"

namespace vlt::res {

const DialogTemplate& VerifyInforTemplate() {
    static const DialogTemplate tmpl{
        IDD_VERIFY_INFOR,
        294,
        162,
        "添加/修改加密校验信息",
        8,
        {
            {-1, Ctl::Static, 40, 22, 220, 12, "口令长度为6位纯数字或6位数字与字母混合"},
            {-1, Ctl::Static, 40, 52, 70, 12, "已有校验信息：", AlignRight},
            {IDC_VERIFY_CURRENT_CODE, Ctl::Static, 115, 51, 130, 14, "", Border},
            {-1, Ctl::Static, 40, 82, 70, 12, "新校验信息：", AlignRight},
            {IDC_VERIFY_NEW_CODE, Ctl::Edit, 115, 80, 130, 14, ""},
            {IDOK, Ctl::DefButton, 70, 126, 60, 16, "确定"},
            {IDCANCEL, Ctl::Button, 164, 126, 60, 16, "取消"},
        },
    };
    return tmpl;
}

} // namespace vlt::res
