#!/usr/bin/env bash
# Run under xvfb-run: the debugger window on the demo calculator, driven as a user drives it.
# F12 opens it, F5 pauses, "Go to" handle_key and F9 set a breakpoint there, F5 runs on; a click
# on the calculator's 1 parks the chip at the key handler, which the debugger's status line (and
# its title) shows with the program counter from its registers view. F11 steps once, the
# breakpoint is cleared the same way it was set, F5 runs on, and 1 + 2 = still shows 3.
# With TQ580_DEBUGGER_SHOT set, the picture of both windows at the breakpoint is copied there.
# Usage: debugger_breakpoint.sh PATH_TO_TQ580_Emu DEMO_START_FOLDER PATH_TO_tq580_e2e_probe
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/emulator_driver.sh" "$@"
demo="$E2E_DEMO"

cp -r "$demo" "$E2E_WORK/start"
handle_key="$(awk '$2 == "handle_key" { print toupper($1) }' "$E2E_WORK/start/ZR907.sym")"
[ -n "$handle_key" ] || e2e_fail "no handle_key in the demo's symbol file"
e2e_profile
e2e_start "$E2E_WORK/start"
e2e_wait_for 30 "         0"

DEBUGGER=""
TITLE=""
debugger_title() {
    TITLE="$(xdotool getwindowname "$DEBUGGER" 2>/dev/null)" || return 1
}
# Waits until the debugger's title (its status line) starts with TEXT.
debugger_wait_for() {
    titled() { debugger_title && [[ "$TITLE" == "TQ580 Debugger - $1"* ]]; }
    e2e_poll "$2" titled "$1" || e2e_fail "the debugger did not show \"$1\"; its title: $TITLE"
    echo "debugger: $TITLE"
}
debugger_keys() {
    xdotool windowfocus --sync "$DEBUGGER"
    xdotool key --delay 100 "$@"
}
# Ctrl+G, the label, Enter (twice: the first may only close the completion list).
debugger_go_to() {
    debugger_keys ctrl+g
    xdotool type --delay 50 "$1"
    xdotool key --delay 300 Return Return
}

# F12 on the calculator opens the debugger beside it; the calculator runs on.
xdotool windowfocus --sync "$E2E_WINDOW"
xdotool key F12
opened() {
    DEBUGGER="$(xdotool search --onlyvisible --name '^TQ580 Debugger' 2>/dev/null | head -n 1)"
    [ -n "$DEBUGGER" ]
}
e2e_poll 10 opened || e2e_fail "F12 opened no debugger window"
debugger_wait_for "Running" 5

debugger_keys F5
debugger_wait_for "Paused at PC " 5
debugger_go_to handle_key
debugger_keys F9
debugger_wait_for "Paused at PC " 5
[[ "$TITLE" == *"breakpoint set at $handle_key (handle_key)" ]] ||
    e2e_fail "F9 after Go to handle_key did not set the breakpoint there; title: $TITLE"
debugger_keys F5
debugger_wait_for "Running" 5

# A click on 1: the firmware takes the key and calls its handler, where the chip parks.
eval "$(xdotool getwindowgeometry --shell "$DEBUGGER" | sed 's/^/DBG_/')"
read -r cx cy <<<"$("$E2E_PROBE" centre 1)"
e2e_read || e2e_fail "cannot read the display"
before_one="$(e2e_echo_state)"
xdotool mousemove --sync $((X + cx)) $((Y + cy)) mousedown 1 sleep 0.1 mouseup 1
debugger_wait_for "Breakpoint at PC $handle_key (handle_key)" 10

if [ -n "${TQ580_DEBUGGER_SHOT:-}" ]; then
    sleep 0.5 # the last repaint of the views
    right=$((DBG_X + DBG_WIDTH))
    bottom=$(((DBG_Y + DBG_HEIGHT) > (Y + HEIGHT) ? (DBG_Y + DBG_HEIGHT) : (Y + HEIGHT)))
    "$E2E_PROBE" grab "$X" "$Y" $((right - X)) $((bottom - Y)) "$TQ580_DEBUGGER_SHOT" ||
        e2e_fail "could not take the picture of both windows"
fi

# One step: the chip parks at the next instruction of the handler.
debugger_keys F11
debugger_wait_for "Step at PC " 5
[[ "$TITLE" != *"PC $handle_key "* ]] || e2e_fail "the step did not move the program counter"

# The breakpoint off again, and the calculator runs on from where it stood.
debugger_go_to handle_key
debugger_keys F9
debugger_wait_for "Step at PC " 5
[[ "$TITLE" == *"breakpoint cleared at $handle_key (handle_key)" ]] ||
    e2e_fail "F9 did not clear the breakpoint; title: $TITLE"
debugger_keys F5
debugger_wait_for "Running" 5

# The 1 was taken while parked: its echo comes now. The rest of the sum goes as usual.
e2e_await_echo "$before_one" "the key 1"
for key in + 2 =; do
    e2e_click "$key"
done
e2e_wait_for 10 "         3"
e2e_close
echo "PASS: the debugger parked at handle_key ($handle_key), stepped, ran on; 1 + 2 = shows 3"
