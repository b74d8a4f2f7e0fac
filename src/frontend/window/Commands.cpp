// The commands of the context menu and the keyboard (copy, save, reset), the saved window state
// and the configuration file. These are the places where the menus, the state file, the
// configuration reader and the login join the window; until they do, each leaves the window as
// it is.
#include "frontend/window/CTQ580_EmuDlg.h"

#include <QMouseEvent>

namespace tq580 {

void CTQ580_EmuDlg::OnCommand(int /*commandId*/) {}

void CTQ580_EmuDlg::ShowContextMenu(const QPoint& /*globalPos*/) {}

void CTQ580_EmuDlg::OnCopyDisplay() {}

void CTQ580_EmuDlg::OnResetCommand() {}

void CTQ580_EmuDlg::OnSaveDisplay() {}

void CTQ580_EmuDlg::OnLogin() {}

void CTQ580_EmuDlg::RestoreWindowState() {}

void CTQ580_EmuDlg::SaveWindowState() {}

// True while no configuration is required; the configuration file's check joins here.
bool CTQ580_EmuDlg::ReadConfiguration() {
    return true;
}

// A right click on the faceplate, the display or a key opens the context menu.
void CTQ580_EmuDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        ShowContextMenu(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace tq580
