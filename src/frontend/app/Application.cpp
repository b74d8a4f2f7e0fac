#include "frontend/app/Application.h"

#include "frontend/app/Folders.h"
#include "frontend/app/QuitSignals.h"
#include "frontend/app/SingleInstance.h"
#include "frontend/window/CTQ580_EmuDlg.h"

#include <QApplication>

namespace tq580 {

int RunApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    g_strAppName = AppNameFromProgramPath(QCoreApplication::applicationFilePath());
    QCoreApplication::setApplicationName(g_strAppName);
    const auto instance = ClaimSingleInstance();
    if (!instance) {
        return 0;
    }
    CTQ580_EmuDlg window;
    // Signals to end the program close the window as Exit does, also while it starts.
    QuitSignals quitSignals([&window] { window.OnExit(); });
    window.OnInitDialog();
    return QApplication::exec();
}

} // namespace tq580
