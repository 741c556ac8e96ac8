// Leaving the batch page: the leave question, clearing the page, "退出".
#include "batchpage/BatchPage.h"

#include "framework/Prompter.h"
#include "shell/AppWindows.h"
#include "shell/TextRecords.h"

namespace vlt {

using namespace bp;

void CBatchPageDlg::ClearPage() {
    MarkBatchEmpty();
    LeaveSearchView();
    LeaveModifyMode();
    settingUp_ = true;
    MainList()->show();
    MainList()->DeleteAllItems();
    SearchList()->hide();
    SearchList()->DeleteAllItems();
    settingUp_ = false;
    ClearInputs(ClearOnReset);
    for (int id : spec_.input.keptOnLeave) {
        if (GetDlgItem(id))
            values_[id] = GetDlgItemText(id);
    }
    values_[IDC_SEARCH_FROM].clear();
    values_[IDC_SEARCH_TO].clear();
    rowCount = QStringLiteral("0");
    totalAmount = QStringLiteral("0.00");
    UpdateData(false);
}

int CBatchPageDlg::CanLeavePage() {
    auto clear = [this] {
        ClearPage();
        ResetPage(spec_.outputs.clearResetsInputs);
    };
    if (!HasUnsavedRows()) {
        clear();
        return 0;
    }
    const Answer answer =
        MessageBox(this, QStringLiteral("信息尚未保存，是否导出保存?"), spec_.outputs.leaveCaption,
                   Buttons::YesNoCancel, Icon::Question);
    if (answer == Answer::Yes) {
        // A batch that its own import would not take back is not written: the clerk corrects
        // it first.
        if (!CheckTextExportRows(MainList())) {
            PostPageRestored(spec_.pageCode);
            return -1;
        }
        // The file is chosen first: a cancelled choice keeps the page without calling it a
        // failure.
        const std::optional<QString> path =
            TextExportPath(this, spec_.outputs.leaveExportTitle, true);
        // The batch is the main list, whichever list is shown.
        if (path && ExportText(MainList(), *path, false)) {
            MessageBox(this, QStringLiteral("导出文本成功"));
            clear();
            return IDYES;
        }
        if (path)
            MessageBox(this, QStringLiteral("导出文本文件失败"));
        PostPageRestored(spec_.pageCode);
        return -1;
    }
    if (answer == Answer::No) {
        clear();
        return IDNO;
    }
    PostPageRestored(spec_.pageCode);
    return -1;
}

void CBatchPageDlg::OnBnClickedExit() {
    if (CanLeavePage() < 0)
        return;
    PostSwitchPage(PAGE_WELCOME);
    // A tab page stays shown inside its container, which the business view hides.
    if (!container_)
        ShowWindow(false);
}

} // namespace vlt
