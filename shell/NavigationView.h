#pragma once
#include "framework/Dialog.h"

#include <QPushButton>
#include <array>
#include <functional>

namespace vlt {

// A button that draws only its two pictures: up (also when focused), and pressed (also when
// disabled).
class CBitmapButton : public QPushButton {
    Q_OBJECT
public:
    explicit CBitmapButton(QWidget* parent = nullptr);
    void LoadBitmaps(const QPixmap& up, const QPixmap& down);
    void SizeToContent();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap up_;
    QPixmap down_;
};

// What the first showing of the navigation view starts.
struct StartupHooks {
    // Both run on the user-interface thread; `owner` is the window that owns their boxes.
    std::function<void(QWidget* owner)> openBankDatabase;
    std::function<void(QWidget* owner)> startLoader; // starts the start-up worker
};

// The navigation view: one button per business. A button disables itself, enables the others
// and asks the business view for its page.
class CVeltraneView : public CDialog {
    Q_OBJECT
public:
    explicit CVeltraneView(QWidget* parent = nullptr);

    // The first showing: pictures, the bank directory, the start-up worker.
    void OnInitialUpdate(const StartupHooks& hooks);
    LRESULT OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

    // The button ids in the member order and their page codes.
    static const std::array<int, 9>& ButtonIds();
    static int PageCodeOfButton(int buttonId);
    static int ButtonOfPageCode(int pageCode);
    CBitmapButton* Button(int buttonId) const;

protected:
    QWidget* CreateControl(const ControlTemplate& tmpl, QWidget* parent) override;
    // The "编辑" popup: cut, copy and paste, none of which this view carries out.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnNavigate(int buttonId);
    void OnPageRestored(int pageCode);
    bool initialised_ = false;
};

} // namespace vlt
