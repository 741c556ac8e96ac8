/*
 * The main window: fixed in size and place, with a File and a Help menu, and a navigation view and
 * business view side by side in a fixed splitter. Create builds the menus and views, publishes the
 * views in AppWindows and then creates the pages. InitialUpdate, called once the window is shown,
 * hands the startup hooks to the navigation view. Closing needs the clerk's confirmation and the
 * current page's leave check before the worker threads are stopped. The move, resize and
 * state-change handlers put the window back when anything shifts it.
 */
#include "shell/MainFrame.h"

#include "framework/Prompter.h"
#include "res/Pictures.h"
#include "res/ShellTemplates.h"
#include "shell/AppWindows.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace vlt {

namespace {

// The bar fills its whole rectangle with one colour, which is why it is marked as painting
// opaquely.
class SplitterBar : public QWidget {
public:
    explicit SplitterBar(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(3, 102, 73));
    }
    // No tracking of the bar: the panes never change width.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
};

} // namespace

// Both panes are reparented to the splitter, so the splitter holds the panes and the bar as
// children.
CMySplitter::CMySplitter(QWidget* left, QWidget* right, QWidget* parent)
    : QWidget(parent), left_(left), right_(right), bar_(new SplitterBar(this)) {
    left_->setParent(this);
    right_->setParent(this);
}

// Fixed layout: a splitter 905 wide puts the bar at x 100, and the right pane at x 102 with a
// width of 803.
void CMySplitter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int h = height();
    left_->setGeometry(0, 0, kLeftWidth, h);
    bar_->setGeometry(kLeftWidth, 0, kBarWidth, h);
    right_->setGeometry(kLeftWidth + kBarWidth, 0, width() - kLeftWidth - kBarWidth, h);
}

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(res::AboutBoxTemplate(), parent) {}

bool CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The icon is at most 32 pixels and never larger than the label that holds it.
    if (auto* icon = Item<QLabel>(2000)) {
        icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        icon->setPixmap(res::ApplicationIcon(std::min({32, icon->width(), icon->height()})));
    }
    if (auto* ok = Item<QPushButton>(IDOK))
        connect(ok, &QPushButton::clicked, this, &CAboutDlg::OnOK, Qt::UniqueConnection);
    return true;
}

CMainFrame::CMainFrame(ShellHooks hooks, std::map<int, PageFactory> pages, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                              Qt::CustomizeWindowHint),
      hooks_(std::move(hooks)), pages_(std::move(pages)) {}

// The globals are cleared only while they still point at this frame's views.
CMainFrame::~CMainFrame() {
    if (AppWindows::navigationView == navigationView)
        AppWindows::navigationView = nullptr;
    if (AppWindows::businessView == businessView)
        AppWindows::businessView = nullptr;
}

bool CMainFrame::Create() {
    setWindowTitle(QStringLiteral("欢迎使用澄湾银行批量转账和代发工具V1.1"));

    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(QStringLiteral("更新文件"), this, &CMainFrame::OnUpdateBankFiles);
    file->addAction(QStringLiteral("添加校验信息"), this, &CMainFrame::OnAddVerifyInfo);
    file->addSeparator();
    file->addAction(QStringLiteral("退出(&X)"), this, &QWidget::close);
    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(QStringLiteral("关于 Veltrane(&A)..."), this, &CMainFrame::OnAbout);

    // The navigation view is created without a parent; the splitter reparents it. If it fails,
    // Create returns before the business view exists.
    navigationView = new CVeltraneView();
    if (!navigationView->Create(nullptr))
        return false;
    navigationView->ShowWindow(true);
    businessView = new CBusinessView(pages_);
    auto* splitter = new CMySplitter(navigationView, businessView, this);
    setCentralWidget(splitter);
    // The views are published before businessView->OnCreate, so they are already set while the
    // pages are being created.
    AppWindows::navigationView = navigationView;
    AppWindows::businessView = businessView;
    if (!businessView->OnCreate())
        return false;

    // Fixed size and place; moveEvent and resizeEvent hold the window to them.
    setFixedSize(kWidth, kHeight);
    move(kLeft, kTop);
    return true;
}

void CMainFrame::InitialUpdate() {
    navigationView->OnInitialUpdate(hooks_.startup);
}

// Without an update hook, the command only reports failure.
void CMainFrame::OnUpdateBankFiles() {
    if (hooks_.updateBankFiles)
        hooks_.updateBankFiles(this);
    else
        MessageBox(this, QStringLiteral("更新银行信息文件失败"));
}

void CMainFrame::OnAddVerifyInfo() {
    if (hooks_.addVerifyInfo)
        hooks_.addVerifyInfo(this);
}

void CMainFrame::OnAbout() {
    CAboutDlg about(this);
    about.DoModal();
}

// Once one close has been accepted, any later close event passes without questions.
void CMainFrame::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    if (MessageBox(this, QStringLiteral("确定要退出批量转账和代发工具吗？"),
                   QStringLiteral("退出程序"), Buttons::OkCancel, Icon::Question) != Answer::Ok) {
        event->ignore();
        return;
    }
    // A page with rows not yet exported asks its own leave question; its Cancel keeps the
    // program running.
    if (CBaseDialog* page = businessView ? businessView->CurrentPage() : nullptr) {
        // The leave check comes after the exit confirmation, so a page's Cancel still keeps the
        // program running.
        if (page->CanLeavePage() < 0) {
            event->ignore();
            return;
        }
    }
    // closing_ is set before the workers are stopped, so a close raised while they stop is
    // accepted at once.
    closing_ = true;
    if (hooks_.stopWorkers)
        hooks_.stopWorkers();
    event->accept();
}

// The move back is deferred to the event loop, and minimization is checked again when it runs.
void CMainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // The window stays where it was put.
    if (!isMinimized() && pos() != QPoint(kLeft, kTop))
        QTimer::singleShot(0, this, [this] {
            if (!isMinimized())
                move(kLeft, kTop);
        });
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Without a window manager nothing holds the window to its fixed size: it is put back.
    if (!isMinimized() && size() != QSize(kWidth, kHeight))
        QTimer::singleShot(0, this, [this] {
            if (!isMinimized() && size() != QSize(kWidth, kHeight))
                resize(kWidth, kHeight);
        });
}

// A maximize is undone by a deferred showNormal, so the fixed size holds.
void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        QTimer::singleShot(0, this, [this] { showNormal(); });
}

} // namespace vlt
