/*
 * Turns a run's key presses into a pass-ordered list of press and release events, and applies each
 * event to the engine as front-panel input. ScheduleKeyEvents builds the list once. FrontPanelKeys
 * then receives the events in that order and records, per press, whether PressKey was called. That
 * record decides whether the later release reaches ReleaseKey.
 */
#include "KeyEvents.h"

#include "keypad/Keypad.h"

#include <algorithm>

namespace tq580::tool {

std::vector<KeyEvent> ScheduleKeyEvents(std::span<const KeyPress> presses, std::uint64_t lastPass) {
    std::vector<KeyEvent> events;
    for (std::size_t i = 0; i < presses.size(); ++i) {
        const KeyPress& p = presses[i];
        // A press at lastPass itself is kept. A release is kept only if pass + hold is also within
        // lastPass: pass 10, hold 5 and lastPass 14 yield the press alone.
        if (p.pass <= lastPass) {
            events.push_back({p.pass, i, true});
        }
        if (p.key != kOnKey && p.pass + p.hold <= lastPass) {
            events.push_back({p.pass + p.hold, i, false});
        }
    }
    // A stable sort keeps the push order among events before the same pass, so a press with hold 0
    // stays ahead of its own release.
    std::stable_sort(events.begin(), events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.pass < b.pass; });
    return events;
}

FrontPanelKeys::FrontPanelKeys(CEmuEngine& engine, std::span<const KeyPress> presses,
                               std::function<void()> restart)
    : engine_(engine), presses_(presses), restart_(std::move(restart)),
      pressed_(presses.size(), false) {}

void FrontPanelKeys::Apply(const KeyEvent& event) {
    const KeyPress& press = presses_[event.press];
    // "on" acts only on its press event and never touches pressed_.
    if (press.key == kOnKey) {
        if (event.down) {
            engine_.WakeCore();
            restart_();
        }
        return;
    }
    // The same two register/bit pairs of the key's matrix position are used for the press and for
    // the release.
    const KeyRow& row = Keypad()[static_cast<std::size_t>(press.key)].row;
    if (event.down) {
        engine_.WakeCore();
        // A stopped core only wakes and tests its wake-up condition against the ports as they
        // are; the key itself never reaches the matrix.
        if (engine_.GetRunState() != RunState::Stop) {
            engine_.PressKey(row.regA, row.bitA, row.regB, row.bitB, 0);
            pressed_[event.press] = true;
        }
        return;
    }
    // A press skipped because the core was stopped leaves pressed_ false, so its release is
    // dropped.
    if (pressed_[event.press]) {
        engine_.ReleaseKey(row.regA, row.bitA, row.regB, row.bitB);
    }
}

} // namespace tq580::tool
