/*
 * Drives the bank-file update dialog. OnInitDialog starts UpdateThreadEntry on a worker thread
 * with a heap UpdateContext that points back at the dialog. The worker's progress and done
 * messages arrive through OnMessage, and the dialog closes itself a second after the worker's
 * messages are shown. A cancel holds the context's gate, so the worker pauses while the clerk is
 * asked, then releases it with the answer. The flags resultArrived_, asking_ and closing_ order
 * these paths, and the destructor cancels and joins the worker, so RunBankFileUpdate reads the
 * result with the thread already ended.
 */
#include "bankdir/UpdateInfoDlg.h"

#include "bankdir/BankUpdate.h"
#include "bankdir/UpdateMessages.h"
#include "framework/Prompter.h"
#include "res/UpdateInfoTemplate.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <system_error>

namespace vlt {

CUpdateInfoDlg::CUpdateInfoDlg(CVeltraneDoc& doc, const DownloadEndpoint& endpoint, QWidget* parent)
    : CDialog(res::UpdateInfoTemplate(), parent), doc_(doc), endpoint_(endpoint) {}

CUpdateInfoDlg::~CUpdateInfoDlg() {
    // joinable only when a worker was started. Cancel comes first, so the worker stops at its next
    // check between reads instead of join waiting for the whole download.
    if (worker_.joinable()) {
        context_->gate.Cancel();
        worker_.join();
    }
}

const CancelGate& CUpdateInfoDlg::Gate() const {
    return context_->gate;
}

bool CUpdateInfoDlg::OnInitDialog() {
    if (auto* bar = Item<QProgressBar>(res::IDC_UPDATE_PROGRESS)) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    if (auto* cancel = Item<QPushButton>(IDCANCEL))
        connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // A second OnInitDialog must not start another worker: assigning to a joinable std::thread
    // would terminate the program.
    if (worker_.joinable())
        return true;
    // The context outlives the worker: the destructor body joins before the unique_ptr member is
    // destroyed.
    context_ = std::make_unique<UpdateContext>();
    context_->doc = &doc_;
    context_->target = this;
    context_->endpoint = endpoint_;
    try {
        // If the thread cannot be created, worker_ stays non-joinable, and OnCancel takes that as
        // the sign to close at once.
        worker_ = std::thread(UpdateThreadEntry, context_.get());
    } catch (const std::system_error&) {
        // No worker: "取消更新" then simply closes the dialog.
    }
    return true;
}

LRESULT CUpdateInfoDlg::OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
    if (closing_)
        return 0; // what arrives once the dialog is closing is dropped
    if (message == WM_UPDATE_PROGRESS)
        OnUpdateProgress(wParam, static_cast<int>(lParam));
    else if (message == WM_UPDATE_DONE)
        OnUpdateDone(static_cast<int>(lParam));
    return 0;
}

void CUpdateInfoDlg::OnUpdateProgress(WPARAM wParam, int percent) {
    // From here the cancel button stays disabled; OnCancel's Hold would refuse anyway.
    if (wParam == kDownloadComplete)
        EnableItem(IDCANCEL, false); // unpacking and importing run to their end
    if (auto* bar = Item<QProgressBar>(res::IDC_UPDATE_PROGRESS))
        bar->setValue(percent);
    SetDlgItemText(res::IDC_UPDATE_TEXT, QStringLiteral("正在更新：已下载%1%").arg(percent));
}

void CUpdateInfoDlg::OnUpdateDone(int result) {
    result_ = result;
    resultArrived_ = true;
    EnableItem(IDCANCEL, false);
    // While the cancel question is open, the result waits; OnCancel calls FinishWithResult once
    // the clerk answers.
    if (!asking_)
        FinishWithResult();
}

void CUpdateInfoDlg::FinishWithResult() {
    // What the worker had to say is shown here, on the user-interface thread.
    for (const QString& text : context_->TakeMessages())
        vlt::MessageBox(this, text);
    // The one-second delay leaves the final progress visible; Close ignores the call if the dialog
    // is already closing.
    QTimer::singleShot(1000, this, [this] { Close(IDOK); });
}

void CUpdateInfoDlg::OnOK() {}

void CUpdateInfoDlg::OnCancel() {
    // Esc or the close box during the question would otherwise open a second question.
    if (closing_ || resultArrived_ || asking_)
        return;
    if (!worker_.joinable()) {
        Close(IDCANCEL);
        return;
    }
    // The worker stops at its next pass between two reads while the clerk is asked; once the
    // download is complete there is nothing left to cancel.
    if (!context_->gate.Hold())
        return;
    asking_ = true;
    const Answer answer =
        vlt::MessageBox(this, QStringLiteral("是否取消更新？"), QStringLiteral("取消更新"),
                        Buttons::YesNo, Icon::Question);
    asking_ = false;
    // A result that arrived while the question was open wins over a "Yes": the update has already
    // finished.
    const bool cancel = answer == Answer::Yes && !resultArrived_;
    // Resumes the worker, or has it stop, according to the decision.
    context_->gate.Release(cancel);
    if (resultArrived_)
        FinishWithResult();
    else if (cancel)
        Close(IDCANCEL);
}

void CUpdateInfoDlg::Close(int code) {
    if (closing_)
        return;
    closing_ = true;
    EndDialog(code);
}

bool RunBankFileUpdate(QWidget* owner, CVeltraneDoc& doc) {
    return RunBankFileUpdate(owner, doc, BankDownloadEndpoint());
}

bool RunBankFileUpdate(QWidget* owner, CVeltraneDoc& doc, const DownloadEndpoint& endpoint) {
    bool completed = false;
    {
        CUpdateInfoDlg dialog(doc, endpoint, owner);
        const int code = dialog.DoModal();
        // 0 is the worker's success value; a dialog closed by cancel, or without a result, keeps
        // -1 and fails here.
        completed = code == IDOK && dialog.Result() == 0;
    } // the worker has ended here
    if (!completed)
        vlt::MessageBox(owner, QStringLiteral("更新银行信息文件失败"));
    return completed;
}

} // namespace vlt
