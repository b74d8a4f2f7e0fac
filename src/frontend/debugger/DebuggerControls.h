// The debugger window's run controls: toolbar buttons with their keyboard shortcuts (active
// while the debugger window has the focus), and the "Go to" field.
#pragma once

class QAction;
class QLineEdit;
class QMainWindow;

namespace tq580 {

struct DebuggerControls {
    QAction* runPause = nullptr;    // F5: runs when parked, pauses when running
    QAction* pause = nullptr;       // the Pause key: pauses only
    QAction* step = nullptr;        // F11
    QAction* stepOver = nullptr;    // F10
    QAction* stepOut = nullptr;     // Shift+F11
    QAction* runToCursor = nullptr; // Ctrl+F10, to the selected disassembly line
    QAction* breakpoint = nullptr;  // F9, on the selected disassembly line
    QAction* goTo = nullptr;        // Ctrl+G: into the "Go to" field
    QLineEdit* goToField = nullptr; // a hex address or a label; Enter goes there
};

// Builds the toolbar of `window` and adds the actions to it.
DebuggerControls BuildDebuggerControls(QMainWindow& window);

} // namespace tq580
