/*
 * Builds, once on the first call, the update dialog: a status line, a progress bar and a cancel
 * button whose id is vlt::IDCANCEL.
 */
#include "res/UpdateInfoTemplate.h"

#include "framework/Dialog.h"

namespace vlt::res {

const vlt::DialogTemplate& UpdateInfoTemplate() {
    static const vlt::DialogTemplate tmpl{
        IDD_UPDATE_INFO,
        238,
        109,
        "更新银行信息",
        9,
        {
            {IDC_UPDATE_TEXT, Ctl::Static, 29, 36, 180, 8, ""},
            {IDC_UPDATE_PROGRESS, Ctl::Progress, 29, 53, 184, 14, ""},
            {vlt::IDCANCEL, Ctl::Button, 93, 78, 50, 14, "取消更新"},
        },
    };
    return tmpl;
}

} // namespace vlt::res
