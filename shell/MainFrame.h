#pragma once
#include "framework/Dialog.h"
#include "shell/BusinessView.h"
#include "shell/NavigationView.h"

#include <QMainWindow>

namespace vlt {

// What the main window's menu commands and shut-down call into.
struct ShellHooks {
    StartupHooks startup;
    // "更新文件": runs the bank-file update and reports its own outcome.
    std::function<void(QWidget* owner)> updateBankFiles;
    // "添加校验信息": runs the verification-code dialog.
    std::function<void(QWidget* owner)> addVerifyInfo;
    // Stops and joins the program's worker threads before it exits.
    std::function<void()> stopWorkers;
};

// The fixed divider between the two panes: it paints the bar and takes no drag.
class CMySplitter : public QWidget {
    Q_OBJECT
public:
    CMySplitter(QWidget* left, QWidget* right, QWidget* parent = nullptr);
    static constexpr int kBarWidth = 2;
    static constexpr int kLeftWidth = 100;
    QWidget* Bar() const { return bar_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* left_;
    QWidget* right_;
    QWidget* bar_;
};

class CAboutDlg : public CDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kLeft = 50;
    static constexpr int kTop = 50;
    static constexpr int kWidth = 905;
    static constexpr int kHeight = 670;

    CMainFrame(ShellHooks hooks, std::map<int, PageFactory> pages, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Creates the views and pages; false when the window cannot be created.
    bool Create();
    // The first showing of the navigation view (call once the window is shown).
    void InitialUpdate();

    CVeltraneView* navigationView = nullptr;
    CBusinessView* businessView = nullptr;

    void OnUpdateBankFiles();
    void OnAddVerifyInfo();
    void OnAbout();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ShellHooks hooks_;
    std::map<int, PageFactory> pages_;
    bool closing_ = false;
};

} // namespace vlt
