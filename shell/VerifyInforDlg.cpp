/*
 * Dialog that shows, masked, whether a verification code is stored, and stores a new one typed by
 * the clerk once CheckNewVerifyCode accepts it.
 */
#include "shell/VerifyInforDlg.h"

#include "framework/Prompter.h"
#include "res/VerifyInforTemplate.h"
#include "shell/VerifyCode.h"

#include <QPushButton>

namespace vlt {

CVerifyInforDlg::CVerifyInforDlg(QWidget* parent) : CDialog(res::VerifyInforTemplate(), parent) {}

bool CVerifyInforDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // UniqueConnection keeps a repeated OnInitDialog from wiring the buttons twice.
    if (auto* ok = Item<QPushButton>(IDOK))
        connect(ok, &QPushButton::clicked, this, &CVerifyInforDlg::OnOK, Qt::UniqueConnection);
    if (auto* cancel = Item<QPushButton>(IDCANCEL))
        connect(cancel, &QPushButton::clicked, this, &CVerifyInforDlg::OnCancel,
                Qt::UniqueConnection);

    // The stored code is a secret: the dialog only tells that one is there, masked.
    QString shown;
    // One asterisk per stored character, even when the text is not a valid code; with no file at
    // all an empty one is created and the field stays blank.
    if (const std::optional<QString> stored = ReadVerifyCodeFileText())
        shown = QString(stored->toUcs4().size(), QLatin1Char('*'));
    else
        CreateEmptyVerifyCodeFile();
    SetDlgItemText(res::IDC_VERIFY_CURRENT_CODE, shown);
    newCode.clear();
    UpdateData(false);
    return true;
}

void CVerifyInforDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, res::IDC_VERIFY_NEW_CODE, newCode);
}

void CVerifyInforDlg::OnOK() {
    // Pulls the typed text into newCode before it is checked.
    UpdateData(true);
    const QString refusal = CheckNewVerifyCode(newCode);
    if (!refusal.isEmpty()) {
        // A refused code leaves the dialog open for another try.
        MessageBox(this, refusal);
        return;
    }
    QString error;
    if (!StoreVerifyCode(newCode, &error)) {
        MessageBox(this, QStringLiteral("校验信息保存失败：%1").arg(error));
        return;
    }
    MessageBox(this, QStringLiteral("校验信息添加成功。"));
    EndDialog(IDOK);
}

} // namespace vlt
