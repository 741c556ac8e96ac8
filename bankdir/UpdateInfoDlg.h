#pragma once
// The bank-file update dialog "更新银行信息": runs the update on a worker thread of its own,
// shows the download's progress and offers to cancel it while it runs.

#include "bankdir/BankFileDownloader.h"
#include "bankdir/CancelGate.h"
#include "framework/Dialog.h"

#include <memory>
#include <thread>

namespace vlt {

class CVeltraneDoc;
struct UpdateContext;

class CUpdateInfoDlg : public CDialog {
    Q_OBJECT
public:
    CUpdateInfoDlg(CVeltraneDoc& doc, const DownloadEndpoint& endpoint, QWidget* parent = nullptr);
    // Stops the worker (a cancel, seen between two reads of the download) and waits for it.
    ~CUpdateInfoDlg() override;

    // The worker's result; -1 until it arrives (and after a confirmed cancel).
    int Result() const { return result_; }
    // The gate between the worker's reads, for a look at the worker.
    const CancelGate& Gate() const;

    LRESULT OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override; // the dialog has no OK command
    // "取消更新", Esc and the close box.
    void OnCancel() override;

private:
    void OnUpdateProgress(WPARAM wParam, int percent);
    void OnUpdateDone(int result);
    void FinishWithResult();
    void Close(int code);

    CVeltraneDoc& doc_;
    DownloadEndpoint endpoint_;
    std::unique_ptr<UpdateContext> context_;
    std::thread worker_;
    int result_ = -1;
    bool resultArrived_ = false;
    bool asking_ = false;
    bool closing_ = false;
};

// The menu command "更新文件": runs the update dialog modally and reports "更新银行信息文件失败"
// unless the update completed. True when it completed.
bool RunBankFileUpdate(QWidget* owner, CVeltraneDoc& doc);
bool RunBankFileUpdate(QWidget* owner, CVeltraneDoc& doc, const DownloadEndpoint& endpoint);

} // namespace vlt
