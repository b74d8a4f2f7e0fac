// The key presses of a run as a timeline of events, and the front panel's protocol that turns
// each event into engine calls.
#pragma once

#include "RunOptions.h"
#include "engine/CEmuEngine.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tq580::tool {

struct KeyEvent {
    std::uint64_t pass = 0; // applied before this pass
    std::size_t press = 0;  // index into the presses
    bool down = true;
};

// Every press and release before pass `lastPass` or at it, ordered by pass; events before the
// same pass keep the command-line order of their presses, each press before its own release.
// "on" has no release: it never enters the key matrix.
std::vector<KeyEvent> ScheduleKeyEvents(std::span<const KeyPress> presses, std::uint64_t lastPass);

// Applies events as the front panel's buttons do: every press wakes the core; a key other than
// "on" is pressed only when the core is not stopped, and only a key that was pressed is
// released; "on" restarts the engine.
class FrontPanelKeys {
public:
    FrontPanelKeys(CEmuEngine& engine, std::span<const KeyPress> presses,
                   std::function<void()> restart);

    void Apply(const KeyEvent& event);

private:
    CEmuEngine& engine_;
    std::span<const KeyPress> presses_;
    std::function<void()> restart_;
    std::vector<bool> pressed_; // per press: PressKey was called, so a release follows
};

} // namespace tq580::tool
