#pragma once
// "添加/修改加密校验信息": enters the verification code that the encrypted export appends.

#include "framework/Dialog.h"

namespace vlt {

class CVerifyInforDlg : public CDialog {
    Q_OBJECT
public:
    explicit CVerifyInforDlg(QWidget* parent = nullptr);

    QString newCode; // the code typed in, shown as typed

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
};

} // namespace vlt
