// The marks the debugger's panes paint cells with.
#pragma once

#include <QColor>

namespace tq580 {

// A value that changed since the previous refresh.
inline const QColor kChangedCellColour{255, 214, 102};
// A key the key matrix holds down.
inline const QColor kHeldKeyColour{140, 200, 255};

} // namespace tq580
