// The program: one instance per user, the main window with its pages, and its workers.

#include "app/Wiring.h"
#include "framework/LargePages.h"
#include "framework/Prompter.h"
#include "framework/SingleInstance.h"
#include "res/Pictures.h"
#include "shell/MainFrame.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

// Starts the program: sets up the heap, Qt and its translations, and refuses a second instance
// with a box. It then builds the Program and the main frame and runs the event loop.
int main(int argc, char** argv) {
    vlt::UseLargePagesForTheHeap(argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrane"));
    vlt::InstallQtTranslations();

    vlt::SingleInstanceLock instance(QStringLiteral("Veltrane.exe"));
    if (!instance.Acquire()) {
        vlt::MessageBox(nullptr, QStringLiteral("客户端已经启动"));
        return 0;
    }

    vlt::InstallProgramFont();
    QApplication::setWindowIcon(QIcon(vlt::res::ApplicationIcon(32)));

    vlt::app::Program program;
    vlt::CMainFrame frame(program.Hooks(), program.PageFactories());
    // A frame that fails to create ends the run with exit code 1.
    if (!frame.Create())
        return 1;
    frame.show();
    // InitialUpdate runs from the event loop just after the frame is first shown, not before exec.
    QTimer::singleShot(0, &frame, [&frame] { frame.InitialUpdate(); });
    const int code = QApplication::exec();
    // Workers are stopped before frame, and then program, are destroyed in reverse order of
    // declaration.
    program.StopWorkers();
    return code;
}
