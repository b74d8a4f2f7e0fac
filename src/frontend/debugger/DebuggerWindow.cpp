/*
 * Builds the debugger window and decides on each Refresh whether the chip may be read. The engine
 * is fetched through m_engine at every use. IsLive and ParkedEngine sort it into three states: no
 * worker (readable), parked (readable, and commands accepted) and running (views greyed). Refresh
 * shows the registers and the disassembly centred on m_focus or the program counter, writes the
 * status line and window title, and emits ChipParked or ChipRunning so further tabs follow it.
 * OnStopped and OnEngineRestarted reset the stop reason and focus before refreshing.
 */
#include "frontend/debugger/DebuggerWindow.h"

#include "engine/CEmuEngine.h"
#include "frontend/debugger/DisassemblyView.h"
#include "frontend/debugger/RegistersView.h"
#include "frontend/debugger/ShownName.h"
#include "frontend/debugger/StopText.h"

#include <QAction>
#include <QCloseEvent>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>

namespace tq580 {
namespace {

const QString kTitle = QStringLiteral("TQ580 Debugger");
// Pixels between the calculator's frame and this window's left edge.
constexpr int kGapToCalculator = 8;
// OnStopped sleeps 1 ms per poll, so it blocks the GUI thread for at most about this many
// milliseconds.
constexpr int kEndWaitMs = 100;

} // namespace

DebuggerWindow::DebuggerWindow(EngineSource engine, QWidget* calculator)
    : QMainWindow(calculator, Qt::Window), m_engine(std::move(engine)), m_calculator(calculator) {
    setObjectName(QStringLiteral("debugger"));
    setWindowTitle(kTitle);
    // The controls must exist before ConnectControls and before LoadSymbols attaches a completer
    // to the "Go to" field.
    m_controls = BuildDebuggerControls(*this);

    m_views = new QSplitter(Qt::Horizontal, this);
    m_disassembly = new DisassemblyView(m_views);
    m_tabs = new QTabWidget(m_views);
    m_registers = new RegistersView(m_tabs);
    m_tabs->addTab(m_registers, QStringLiteral("Registers"));
    m_views->addWidget(m_disassembly);
    m_views->addWidget(m_tabs);
    // Extra width is shared 3:2, so the disassembly gets three fifths of it.
    m_views->setStretchFactor(0, 3);
    m_views->setStretchFactor(1, 2);
    setCentralWidget(m_views);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("debuggerStatus"));
    m_note = new QLabel(this);
    m_note->setTextFormat(Qt::PlainText); // it quotes file names and symbol files
    // Stretch 1 gives the status label the free width, while the symbol note stays at the right
    // end.
    statusBar()->addWidget(m_status, 1);
    statusBar()->addPermanentWidget(m_note);
    resize(980, 640); // the disassembly and three tabs side by side
    // This must follow the views' creation, because it connects the disassembly's signal.
    ConnectControls();
}

void DebuggerWindow::ConnectControls() {
    connect(m_controls.runPause, &QAction::triggered, this, &DebuggerWindow::RunOrPause);
    connect(m_controls.pause, &QAction::triggered, this, &DebuggerWindow::PauseRun);
    connect(m_controls.step, &QAction::triggered, this, &DebuggerWindow::StepInstruction);
    connect(m_controls.stepOver, &QAction::triggered, this, &DebuggerWindow::StepOver);
    connect(m_controls.stepOut, &QAction::triggered, this, &DebuggerWindow::StepOut);
    connect(m_controls.runToCursor, &QAction::triggered, this, &DebuggerWindow::RunToCursor);
    connect(m_controls.breakpoint, &QAction::triggered, this,
            &DebuggerWindow::ToggleBreakpointAtSelection);
    connect(m_controls.goToField, &QLineEdit::returnPressed, this,
            [this] { GoTo(m_controls.goToField->text()); });
    connect(m_disassembly, &DisassemblyView::BreakpointToggleAsked, this,
            &DebuggerWindow::ToggleBreakpoint);
}

void DebuggerWindow::Open(const std::filesystem::path& image) {
    LoadSymbols(image);
    // The window is placed beside the calculator only on the first Open, so later moves by the
    // user are kept.
    if (!m_placed && m_calculator != nullptr) {
        const QRect beside = m_calculator->frameGeometry();
        // For example, a calculator frame whose right edge is at x=500 puts this window at x=508,
        // level with the calculator's top.
        move(beside.right() + kGapToCalculator, beside.top());
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
    Refresh();
}

void DebuggerWindow::LoadSymbols(const std::filesystem::path& image) {
    SymbolLoad load = LoadSymbolsBeside(image);
    m_symbols = std::move(load.symbols);
    m_note->setText(load.note);
    // The completer offers names as the views show them: `addresses` holds a long name both
    // whole and shortened, and a shortened one still goes there.
    QStringList names;
    for (const auto& [name, address] : m_symbols.addresses) {
        if (ShownName(name).size() == name.size()) {
            names << QString::fromStdString(name);
        }
    }
    auto* completer = new QCompleter(names, m_controls.goToField);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    connect(completer, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& name) { GoTo(name); });
    // QLineEdit::setCompleter does not delete the old completer, which would otherwise stay alive
    // as a child of the field after each reload.
    delete m_controls.goToField->completer();
    m_controls.goToField->setCompleter(completer);
}

void DebuggerWindow::OnStopped(StopReason reason) {
    // Only an end needs this wait. It polls IsWorkerIdle at most kEndWaitMs times; if the worker
    // is still not idle, Refresh shows "Running".
    if (CEmuEngine* engine = m_engine(); engine != nullptr && reason == StopReason::Ended) {
        // The worker reports its end just before it returns: once it has, the chip may be read.
        for (int waited = 0; waited < kEndWaitMs && !engine->IsWorkerIdle(); ++waited) {
            QThread::msleep(1);
        }
    }
    m_lastStop = reason;
    m_focus.reset();
    // An end never opens the window, but any other stop does.
    if (!isVisible() && reason != StopReason::Ended) {
        // A breakpoint kept from an earlier session: the chip waits for the user.
        show();
        raise();
    }
    Refresh();
}

void DebuggerWindow::OnEngineRestarted(const std::filesystem::path& image) {
    LoadSymbols(image);
    m_lastStop.reset();
    m_focus.reset();
    Refresh();
}

bool DebuggerWindow::IsLive() const {
    CEmuEngine* engine = m_engine();
    // A parked flag counts only while a worker exists; with no worker the chip is readable anyway.
    return engine != nullptr && (engine->IsWorkerIdle() || engine->Debug().IsParked());
}

CEmuEngine* DebuggerWindow::ParkedEngine() const {
    CEmuEngine* engine = m_engine();
    // This requires both a running worker and a park, so the commands never act when no worker
    // runs.
    return engine != nullptr && !engine->IsWorkerIdle() && engine->Debug().IsParked() ? engine
                                                                                      : nullptr;
}

void DebuggerWindow::Refresh() {
    CEmuEngine* engine = m_engine();
    const bool live = IsLive();
    ShowState(live);
    if (!live) {
        ShowStatus(QStringLiteral("Running"));
        emit ChipRunning();
        return;
    }
    // The chip is read only after the live check above.
    const CCpu& cpu = engine->Chip();
    const std::uint32_t pc = cpu.GetPC();
    m_registers->ShowChip(cpu, engine->Passes());
    // m_shownFocus is recorded so that ToggleBreakpoint can keep the listing centred where it is.
    m_shownFocus = m_focus.value_or(pc);
    m_disassembly->ShowChip(cpu, engine->RomBreakpoints(), m_shownFocus, m_symbols);
    // The status line names the program counter as the registers view shows it.
    QString where = QStringLiteral("PC ") + m_registers->ValueOf(QStringLiteral("PC"));
    if (const QString label = m_symbols.NameAt(pc); !label.isEmpty()) {
        where += QStringLiteral(" (%1)").arg(label);
    }
    // An idle worker means no worker runs, so there is no stop reason to name.
    if (engine->IsWorkerIdle()) {
        ShowStatus(QStringLiteral("Not running, at %1").arg(where));
    } else {
        // After a command and before its stop arrives, m_lastStop is empty and the status reads
        // "Parked".
        const QString why = m_lastStop ? StopReasonName(*m_lastStop) : QStringLiteral("Parked");
        ShowStatus(QStringLiteral("%1 at %2").arg(why, where));
    }
    emit ChipParked();
}

// Running gives live=false and parked=false: the views are greyed, and only Run/Pause (labelled
// "Pause") and Pause stay enabled. No worker gives live=true and parked=false: both run actions
// and the steps are disabled, while breakpoints and "Go to" work. Parked enables everything except
// Pause.
void DebuggerWindow::ShowState(bool live) {
    const bool parked = ParkedEngine() != nullptr;
    m_views->setEnabled(live);
    m_controls.runPause->setText(parked ? QStringLiteral("Run") : QStringLiteral("Pause"));
    m_controls.runPause->setEnabled(parked || !live);
    m_controls.pause->setEnabled(!live);
    for (QAction* command :
         {m_controls.step, m_controls.stepOver, m_controls.stepOut, m_controls.runToCursor}) {
        command->setEnabled(parked);
    }
    m_controls.breakpoint->setEnabled(live);
    m_controls.goToField->setEnabled(live);
}

void DebuggerWindow::ShowStatus(const QString& text) {
    m_status->setText(text);
    // The title carries the state too, for a glance at the task bar.
    setWindowTitle(QStringLiteral("%1 - %2").arg(kTitle, text));
}

QString DebuggerWindow::StatusText() const {
    return m_status->text();
}

QString DebuggerWindow::SymbolNote() const {
    return m_note->text();
}

void DebuggerWindow::AddChipTab(QWidget* view, const QString& title) {
    m_tabs->addTab(view, title);
}

void DebuggerWindow::closeEvent(QCloseEvent* event) {
    // Closing gives the calculator back: a parked chip runs on. Breakpoints stay set; one that
    // is hit opens the debugger again.
    if (CEmuEngine* engine = ParkedEngine()) {
        // The chip is resumed only when a worker is parked; a running or absent worker is left as
        // it is.
        engine->Resume();
    }
    event->accept();
}

void DebuggerWindow::keyPressEvent(QKeyEvent* event) {
    // Only a bare Escape closes the window; a modified Escape goes on to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // F12 hands the keyboard back to the calculator window without closing this one.
    if (event->key() == Qt::Key_F12 && m_calculator != nullptr) {
        m_calculator->raise();
        m_calculator->activateWindow();
        return;
    }
    // The other keys reach QMainWindow, which lets the window's action shortcuts work.
    QMainWindow::keyPressEvent(event);
}

} // namespace tq580
