#pragma once
#include "shell/BaseDialog.h"

namespace vlt {

// The welcome page: a background picture, no controls; it can always be left.
class CWelcomeDlg : public CBaseDialog {
    Q_OBJECT
public:
    explicit CWelcomeDlg(QWidget* parent = nullptr);
    int CanLeavePage() override { return 0; }
    bool PreTranslateKey(QKeyEvent* event, QWidget* target) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// A page whose business is not offered yet: it holds nothing and can always be left.
class CPlaceholderPage : public CBaseDialog {
    Q_OBJECT
public:
    CPlaceholderPage(int pageCode, const QString& caption, QWidget* parent = nullptr);
    int CanLeavePage() override { return 0; }
    int PageCode() const { return code_; }

protected:
    bool OnInitDialog() override;

private:
    int code_;
    QString caption_;
};

} // namespace vlt
