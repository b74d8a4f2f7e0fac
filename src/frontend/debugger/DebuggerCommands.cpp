// The debugger window's commands: run, pause, the steps, breakpoints and "Go to". Every command
// but a pause needs a parked worker; the engine ignores it otherwise.
#include "engine/CEmuEngine.h"
#include "frontend/debugger/DebuggerWindow.h"
#include "frontend/debugger/DisassemblyView.h"

#include <QLineEdit>

namespace tq580 {

// The commands all go through ParkedEngine, which is non-null only while a worker runs and is
// parked. Pause is the exception: it needs a running worker instead. Each step-like command issues
// one engine call and then AfterCommand, which forgets the last stop reason and the "Go to" focus,
// waits a bounded time for the worker to park again, and refreshes. Breakpoint toggles change the
// engine's table and are mirrored in m_breakpoints, so ReapplyBreakpoints can restore them after a
// restart. GoTo sets m_focus so that Refresh centres the listing there.
void DebuggerWindow::RunOrPause() {
    if (ParkedEngine() != nullptr) {
        ResumeRun();
    } else {
        PauseRun();
    }
}

// Sets Paused only if the park arrives within kPauseWait. Otherwise m_lastStop stays as it was,
// Refresh shows "Running", and the stop notification updates the views later.
void DebuggerWindow::PauseRun() {
    CEmuEngine* engine = m_engine();
    if (engine == nullptr || engine->IsWorkerIdle()) {
        return;
    }
    engine->Pause();
    if (engine->Debug().WaitUntilParked(kPauseWait)) {
        m_lastStop = StopReason::Paused;
        // Without a "Go to" focus, Refresh centres the listing on the program counter where the
        // chip stopped.
        m_focus.reset();
    }
    Refresh();
}

void DebuggerWindow::ResumeRun() {
    if (CEmuEngine* engine = ParkedEngine()) {
        engine->Resume();
        Refresh();
    }
}

void DebuggerWindow::AfterCommand(std::chrono::milliseconds wait) {
    // With no reason, Refresh's status reads "Parked" until OnStopped delivers the real one.
    m_lastStop.reset();
    m_focus.reset();
    if (CEmuEngine* engine = m_engine()) {
        // The result is ignored. If the park is late, Refresh shows "Running" and OnStopped
        // redraws once the stop arrives.
        engine->Debug().WaitUntilParked(wait);
    }
    Refresh();
}

void DebuggerWindow::StepInstruction() {
    if (CEmuEngine* engine = ParkedEngine()) {
        engine->StepInstruction();
        AfterCommand(kStepWait);
    }
}

void DebuggerWindow::StepOver() {
    if (CEmuEngine* engine = ParkedEngine()) {
        engine->StepOver();
        AfterCommand(kStepWait);
    }
}

void DebuggerWindow::StepOut() {
    if (CEmuEngine* engine = ParkedEngine()) {
        engine->StepOut();
        AfterCommand(kStepWait);
    }
}

void DebuggerWindow::RunToCursor() {
    CEmuEngine* engine = ParkedEngine();
    // There is no target when no disassembly row is current, and then the command does nothing.
    const std::optional<std::uint32_t> target = m_disassembly->SelectedAddress();
    if (engine != nullptr && target) {
        engine->RunTo(*target);
        AfterCommand(kStepWait);
    }
}

void DebuggerWindow::ToggleBreakpoint(std::uint32_t address) {
    CEmuEngine* engine = m_engine();
    if (engine == nullptr || !IsLive()) {
        return; // the table is the chip's: not while it runs
    }
    // The direction of the toggle comes from the engine's table, not from m_breakpoints.
    const bool enabled = engine->RomBreakpoints().Entry(address)[CRomBPM::kEnabled] != 0;
    engine->Debug().SetBreakpoint(address, !enabled);
    if (enabled) {
        m_breakpoints.erase(address);
    } else {
        m_breakpoints.insert(address);
    }
    // Refresh centres on m_focus when it is set, so without this a toggle after a scroll or "Go
    // to" would jump back to the program counter.
    m_focus = m_shownFocus; // the listing stays where it is
    Refresh();
    // Six upper-case hex digits, for example 0x1A2B gives "001A2B".
    QString where = QStringLiteral("%1").arg(address, 6, 16, QLatin1Char('0')).toUpper();
    if (const QString label = m_symbols.NameAt(address); !label.isEmpty()) {
        where += QStringLiteral(" (%1)").arg(label);
    }
    // StatusText is the line Refresh just wrote, for example "Paused at PC ... (main); breakpoint
    // set at 001A2B".
    ShowStatus(
        QStringLiteral("%1; breakpoint %2 at %3")
            .arg(StatusText(), enabled ? QStringLiteral("cleared") : QStringLiteral("set"), where));
}

void DebuggerWindow::ReapplyBreakpoints() {
    CEmuEngine* engine = m_engine();
    // This acts only while no worker runs, so it never writes the table under a running chip.
    if (engine == nullptr || !engine->IsWorkerIdle()) {
        return;
    }
    // A std::set applies each address once, in ascending order.
    for (const std::uint32_t address : m_breakpoints) {
        engine->Debug().SetBreakpoint(address, true);
    }
}

void DebuggerWindow::ToggleBreakpointAtSelection() {
    if (const std::optional<std::uint32_t> address = m_disassembly->SelectedAddress()) {
        ToggleBreakpoint(*address);
    }
}

bool DebuggerWindow::GoTo(const QString& text) {
    // This yields nothing when the text is neither an address nor a known label.
    const std::optional<std::uint32_t> address = ResolveLocation(text, m_symbols);
    if (!address) {
        ShowStatus(QStringLiteral("Go to: \"%1\" is no address or label").arg(text.trimmed()));
        return false;
    }
    // The focus is set before Refresh so the target's line is among the rows that SelectAddress
    // then searches.
    m_focus = address;
    Refresh();
    m_disassembly->SelectAddress(*address);
    m_disassembly->setFocus();
    return true;
}

} // namespace tq580
