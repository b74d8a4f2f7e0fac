// The debugger's chip-state pane: the three timers (counter, reload, prescale, running, interrupt
// enable and flag, a pending overflow), the clock (run state, clock select, cycles, passes), the
// interrupt registers and the key matrix with the keys held down.
//
// Threads. Refresh reads the chip on the user-interface thread while the engine's worker is
// parked or none runs; between refreshes the pane shows what the last one read.
#pragma once

#include <QWidget>

class QLabel;
class QTableWidget;

namespace tq580 {

class CEmuEngine;
class KeyMatrixGrid;

class ChipStateView : public QWidget {
    Q_OBJECT
public:
    // Columns of the timer table, one row a timer.
    enum TimerColumn {
        kCounter,
        kReload,
        kPrescale,
        kRunning,
        kIrqEnable,
        kIrqFlag,
        kOverflow,
        kTimerColumns
    };

    explicit ChipStateView(CEmuEngine& engine, QWidget* parent = nullptr);

    void Refresh();
    // The pane only shows the chip: timers, clock and keys are changed through the memory pane's
    // registers, the keypad and the run commands, so there is nothing to make editable here.
    void SetEditable(bool editable);

private:
    void RefreshTimers();
    void RefreshClock();
    void RefreshInterrupts();

    CEmuEngine& engine;
    QTableWidget* timers;
    QLabel* runState;
    QLabel* clockSelect;
    QLabel* totalCycles;
    QLabel* passes;
    QLabel* gie;
    QLabel* tie;
    QLabel* tif;
    QLabel* pie;
    QLabel* pif;
    KeyMatrixGrid* keys;
};

} // namespace tq580
