// The debugger: a window of its own beside the calculator, on the engine's debugging operations.
// It reads the chip only while the worker is parked (or no worker runs); while the chip runs its
// views are greyed and the status line says "Running". The engine's stop handler runs on the
// worker thread, so it only posts OnStopped to this window's thread.
//
// Layout: the disassembly on the left; on the right a tab widget whose first tab is the
// registers. Views of other parts of the chip become further tabs (AddChipTab) and refresh on
// ChipParked.
#pragma once

#include "engine/StopReason.h"
#include "frontend/debugger/DebugSymbols.h"
#include "frontend/debugger/DebuggerControls.h"

#include <QMainWindow>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

class QLabel;
class QSplitter;
class QTabWidget;

namespace tq580 {

class CEmuEngine;
class DisassemblyView;
class RegistersView;

class DebuggerWindow : public QMainWindow {
    Q_OBJECT
public:
    // The engine the calculator window runs now (none while it closes): asked at every use, so
    // the debugger follows an engine that was restarted or replaced.
    using EngineSource = std::function<CEmuEngine*()>;
    // How long a pause or a step waits for the worker to park before the views show "Running"
    // and the stop notification is left to update them.
    static constexpr std::chrono::milliseconds kPauseWait{500};
    static constexpr std::chrono::milliseconds kStepWait{200};

    explicit DebuggerWindow(EngineSource engine, QWidget* calculator = nullptr);

    // Shows the window beside the calculator, or raises it; reads the symbols beside `image`.
    void Open(const std::filesystem::path& image);
    // Reads the symbol file beside the firmware image `image` (none: no symbols).
    void LoadSymbols(const std::filesystem::path& image);
    // The worker parked, or ended by itself. A stop while the window is closed opens it.
    void OnStopped(StopReason reason);
    // A restart selects the model again, which clears the engine's breakpoint table: this sets
    // the window's breakpoints again. Only between the model selection and the worker's start.
    void ReapplyBreakpoints();
    // The engine was stopped and started again, its firmware loaded again.
    void OnEngineRestarted(const std::filesystem::path& image);
    // Shows the chip in every view when it may be read; else greys them.
    void Refresh();

    // ---- Commands -----------------------------------------------------------------------------
    void RunOrPause();
    void PauseRun();
    void ResumeRun();
    void StepInstruction();
    void StepOver();
    void StepOut();
    void RunToCursor();
    void ToggleBreakpoint(std::uint32_t address);
    void ToggleBreakpointAtSelection();
    // Shows and selects the line at an address or label; false (and a note) when the text is
    // neither.
    bool GoTo(const QString& text);

    // ---- For the views and the tests ----------------------------------------------------------
    CEmuEngine* Engine() const { return m_engine(); }
    // True while the chip may be read: the worker is parked, or none runs.
    bool IsLive() const;
    void AddChipTab(QWidget* view, const QString& title);
    QTabWidget* Tabs() const { return m_tabs; }
    RegistersView* Registers() const { return m_registers; }
    DisassemblyView* Disassembly() const { return m_disassembly; }
    const DebuggerControls& Controls() const { return m_controls; }
    const DebugSymbols& Symbols() const { return m_symbols; }
    QString StatusText() const;
    QString SymbolNote() const;

signals:
    // The chip is parked and the views show it: further views read it now.
    void ChipParked();
    // The chip runs: nothing may read it.
    void ChipRunning();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ConnectControls();
    void ShowState(bool live);
    void ShowStatus(const QString& text);
    // After a command: wait a little for the park, so that a quick step does not flash.
    void AfterCommand(std::chrono::milliseconds wait);
    CEmuEngine* ParkedEngine() const;

    EngineSource m_engine;
    QWidget* m_calculator;
    DebuggerControls m_controls;
    QSplitter* m_views = nullptr;
    DisassemblyView* m_disassembly = nullptr;
    QTabWidget* m_tabs = nullptr;
    RegistersView* m_registers = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_note = nullptr;
    DebugSymbols m_symbols;
    std::set<std::uint32_t> m_breakpoints; // set through this window, kept across restarts
    std::optional<StopReason> m_lastStop;  // unknown after a command until its stop arrives
    std::optional<std::uint32_t> m_focus;  // "Go to"; else the program counter
    std::uint32_t m_shownFocus = 0;        // what the disassembly was last centred on
    bool m_placed = false;                 // put beside the calculator once
};

} // namespace tq580
