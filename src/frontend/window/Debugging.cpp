// The main window's side of the debugger: the command that opens it, and the engine's stop
// notifications, which arrive on the worker thread and are handed to the debugger window on
// this one.
#include "engine/CEmuEngine.h"
#include "frontend/debugger/ChipStateView.h"
#include "frontend/debugger/DebuggerWindow.h"
#include "frontend/debugger/MemoryView.h"
#include "frontend/window/CTQ580_EmuDlg.h"

namespace tq580 {
namespace {

// The memory and chip-state panes, as tabs after the registers. They read the chip only when the
// window says it may be read, and take edits only while it is parked. The engine outlives the
// debugger window: the main window deletes the window before it stops the engine.
template <typename Pane>
void AddChipPane(DebuggerWindow& window, CEmuEngine& engine, const QString& title) {
    auto* pane = new Pane(engine);
    window.AddChipTab(pane, title);
    QObject::connect(&window, &DebuggerWindow::ChipParked, pane, [pane] {
        pane->Refresh();
        pane->SetEditable(true);
    });
    QObject::connect(&window, &DebuggerWindow::ChipRunning, pane,
                     [pane] { pane->SetEditable(false); });
}

} // namespace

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
        // Only a breakpoint or watchpoint stops a calculator whose debugger is closed (they
        // outlive its window): the debugger opens, so the user sees why the calculator stands
        // still. A run that ended by itself has nothing to debug, and the short park of "Save
        // State…" and "Load State…" is over before this arrives.
        if (reason != StopReason::Breakpoint && reason != StopReason::Watchpoint) {
            return;
        }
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
        AddChipPane<MemoryView>(*m_debugger, *m_pEngine, QStringLiteral("Memory"));
        AddChipPane<ChipStateView>(*m_debugger, *m_pEngine, QStringLiteral("Timers and Keys"));
    }
    m_debugger->Open(m_imagePath);
}

} // namespace tq580
