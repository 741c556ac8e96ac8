// The program: one instance per user, the main window with its pages, and its workers.

#include "app/Wiring.h"
#include "framework/Prompter.h"
#include "framework/SingleInstance.h"
#include "shell/MainFrame.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrane"));
    vlt::InstallQtTranslations();

    vlt::SingleInstanceLock instance(QStringLiteral("Veltrane.exe"));
    if (!instance.Acquire()) {
        vlt::MessageBox(nullptr, QStringLiteral("客户端已经启动"));
        return 0;
    }

    const QStringList families = QFontDatabase::families();
    for (const QString& name :
         {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("WenQuanYi Zen Hei Sharp")}) {
        if (families.contains(name)) {
            QFont f(name);
            f.setPixelSize(12);
            QApplication::setFont(f);
            break;
        }
    }

    vlt::app::Program program;
    vlt::CMainFrame frame(program.Hooks(), program.PageFactories());
    if (!frame.Create())
        return 1;
    frame.show();
    QTimer::singleShot(0, &frame, [&frame] { frame.InitialUpdate(); });
    const int code = QApplication::exec();
    program.StopWorkers();
    return code;
}
