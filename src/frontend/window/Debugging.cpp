// The main window's side of the debugger: the command that opens it, and the engine's stop
// notifications, which arrive on the worker thread and are handed to the debugger window on
// this one.
#include "engine/CEmuEngine.h"
#include "frontend/debugger/DebuggerWindow.h"
#include "frontend/window/CTQ580_EmuDlg.h"

namespace tq580 {

void CTQ580_EmuDlg::InstallStopHandler() {
    // Set before any worker starts. The worker must not wait for this thread, nor touch a
    // widget: the notification is posted and runs once the worker has parked.
    m_pEngine->Debug().SetStopHandler([this](StopReason reason) {
        QMetaObject::invokeMethod(
            this, [this, reason] { OnEngineStopped(reason); }, Qt::QueuedConnection);
    });
}

void CTQ580_EmuDlg::OnEngineStopped(StopReason reason) {
    if (m_bClosed) {
        return;
    }
    if (!m_debugger) {
        if (reason == StopReason::Ended) {
            return; // nothing to debug: the run ended by itself
        }
        // A stop with no debugger open (breakpoints outlive its window): the user sees why the
        // calculator stands still.
        OnDebugger();
    }
    m_debugger->OnStopped(reason);
}

DebuggerWindow* CTQ580_EmuDlg::Debugger() const {
    return m_debugger;
}

void CTQ580_EmuDlg::OnDebugger() {
    if (m_bClosed || !m_pEngine) {
        return;
    }
    if (!m_debugger) {
        m_debugger = new DebuggerWindow([this] { return m_pEngine.get(); }, this);
    }
    m_debugger->Open(m_imagePath);
}

} // namespace tq580
