// The key log: a strip under the faceplate with the last keys pressed, for a class watching the
// calculator on a projector. It belongs to the window, not to the display, so the display's
// copies and files never show it; and it is the user's setting, so Reset clears its keys but
// leaves it shown or hidden.
#include "frontend/app/Folders.h"
#include "frontend/keylog/KeyLogSetting.h"
#include "frontend/keylog/KeyLogStrip.h"
#include "frontend/layout/Layout.h"
#include "frontend/menu/ContextMenu.h"
#include "frontend/window/CTQ580_EmuDlg.h"

namespace tq580 {

void CTQ580_EmuDlg::OnKeyLog() {
    m_bKeyLog = !m_bKeyLog;
    m_menuPopup->SetKeyLogMark(m_bKeyLog);
    FitWindow();
    WriteKeyLogShown(g_userDir, m_bKeyLog);
}

// Once, before the window shows: the choice of the last run.
void CTQ580_EmuDlg::RestoreKeyLog() {
    m_bKeyLog = ReadKeyLogShown(g_userDir);
    m_menuPopup->SetKeyLogMark(m_bKeyLog);
    FitWindow();
}

int CTQ580_EmuDlg::KeyLogHeight() const {
    return m_bKeyLog ? KeyLogRectAt(FaceSize(), m_dZoom).height() : 0;
}

QSize CTQ580_EmuDlg::WindowSize() const {
    return {m_nFaceWidth, m_nFaceHeight + KeyLogHeight()};
}

void CTQ580_EmuDlg::FitWindow() {
    setFixedSize(WindowSize());
    if (m_pKeyLog == nullptr) {
        return;
    }
    m_pKeyLog->setGeometry(KeyLogRectAt(FaceSize(), m_dZoom));
    m_pKeyLog->setVisible(m_bKeyLog);
}

} // namespace tq580
