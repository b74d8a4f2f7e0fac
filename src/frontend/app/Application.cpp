#include "frontend/app/Application.h"

#include "frontend/app/Folders.h"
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
    window.OnInitDialog();
    return QApplication::exec();
}

} // namespace tq580
