# Drives the real emulator on an X server without a window manager; sourced by the end-to-end
# tests and by scripts/screenshots.sh. The caller sets E2E_EMU (the program), E2E_PROBE
# (tq580_e2e_probe) and E2E_WORK (an empty temporary folder it deletes afterwards), and traps
# EXIT to e2e_cleanup; or it sources this file with the test's three arguments
# (PATH_TO_TQ580_Emu DEMO_START_FOLDER PATH_TO_tq580_e2e_probe), which does all that and sets
# E2E_DEMO.
#
# After e2e_start the window is E2E_WINDOW at X,Y with WIDTH×HEIGHT (e2e_geometry refreshes
# them), and E2E_READING holds the last reading of the display (see tq580_e2e_probe digits).

E2E_PID=""
E2E_WINDOW=""
E2E_READING=""

e2e_cleanup() {
    if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then
        kill -9 "$E2E_PID" 2>/dev/null || true
        wait "$E2E_PID" 2>/dev/null || true
    fi
    rm -rf "$E2E_WORK"
}

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -s "$E2E_WORK/window.png" ]; then
        local kept="${TMPDIR:-/tmp}/tq580-e2e-failure.png"
        cp "$E2E_WORK/window.png" "$kept" && echo "the last screenshot is kept in $kept" >&2
    fi
    if [ -s "$E2E_WORK/emu.log" ]; then
        echo "--- the emulator's output:" >&2
        cat "$E2E_WORK/emu.log" >&2
    fi
    exit 1
}

# Runs a command every 0.1 s until it succeeds or SECONDS_ pass.
e2e_poll() {
    local seconds="$1"
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# A fresh per-user profile under E2E_WORK, never the real one; the emulator and the probe both
# use it.
e2e_profile() {
    mkdir -p "$E2E_WORK/home" "$E2E_WORK/data/TQ580" "$E2E_WORK/config" "$E2E_WORK/cache" \
        "$E2E_WORK/runtime"
    chmod 700 "$E2E_WORK/runtime"
    export HOME="$E2E_WORK/home" XDG_DATA_HOME="$E2E_WORK/data" \
        XDG_CONFIG_HOME="$E2E_WORK/config" XDG_CACHE_HOME="$E2E_WORK/cache" \
        XDG_RUNTIME_DIR="$E2E_WORK/runtime" QT_QPA_PLATFORM=xcb
}

e2e_geometry() {
    eval "$(xdotool getwindowgeometry --shell "$E2E_WINDOW")"
}

# Starts the emulator in START_FOLDER and waits for its window.
e2e_start() {
    local start="$1"
    (cd "$start" && exec "$E2E_EMU") >"$E2E_WORK/emu.log" 2>&1 &
    E2E_PID=$!
    local title
    title="$(basename "$E2E_EMU")"
    found() {
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the emulator ended before showing its window"
        E2E_WINDOW="$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)"
        [ -n "$E2E_WINDOW" ]
    }
    e2e_poll 30 found || e2e_fail "no window titled $title appeared"
    e2e_geometry
}

e2e_read() {
    E2E_READING="$("$E2E_PROBE" digits "$X" "$Y" "$WIDTH" "$HEIGHT" "$E2E_WORK/window.png")"
}

# True when the digit line reads TEXT (ten characters).
e2e_shows() {
    e2e_read || return 1
    grep -qxF "digits: |$1|" <<<"$E2E_READING"
}

e2e_wait_for() {
    e2e_poll "$1" e2e_shows "$2" ||
        e2e_fail "the display did not show \"$2\"; it reads:"$'\n'"$E2E_READING"
}

# What the keys have done to the display: the digit line and the dot matrix without the
# blinking cursor. A cursor that blinks is no echo of a key, and a digit line that changes is
# one (= leaves the matrix as it was, with the cursor gone).
e2e_echo_state() {
    grep -E '^(digits|typed): ' <<<"$E2E_READING" || true
}

# Clicks the key with CAPTION (at the window's zoom 1, on a screen scaled E2E_RATIO times) as a
# person does: the button is held down until the firmware has echoed the key on the display,
# however slow the machine, then let go, so that no key is pressed before the last one was
# taken.
e2e_click() {
    local caption="$1" ratio="${E2E_RATIO:-1}" centre cx cy before
    e2e_read || e2e_fail "cannot read the display"
    before="$(e2e_echo_state)"
    centre="$("$E2E_PROBE" centre "$caption")"
    read -r cx cy <<<"$centre"
    xdotool mousemove --sync $((X + ratio * cx)) $((Y + ratio * cy)) mousedown 1
    local echoed=0
    e2e_poll_echo "$before" && echoed=1
    xdotool mouseup 1
    ((echoed)) || e2e_fail "the key $caption was not echoed; the display reads:"$'\n'"$E2E_READING"
}

# Waits until the display's echo state differs from BEFORE (an earlier e2e_echo_state); false
# after 20 s.
e2e_poll_echo() {
    local before="$1"
    echoed() { e2e_read && [ "$(e2e_echo_state)" != "$before" ]; }
    e2e_poll 20 echoed
}

# Waits until the display's echo state differs from BEFORE: the firmware took the key named
# WHAT.
e2e_await_echo() {
    local before="$1" what="$2"
    e2e_poll_echo "$before" || e2e_fail "$what was not echoed; the display reads:"$'\n'"$E2E_READING"
}

# Types each xdotool key name in turn ("8", "shift+8", "plus") on the PC keyboard, with the
# window focused, and waits for each key's echo as e2e_click does. A name is a keysym that
# xdotool finds on the X server's current layout, so "shift+8" types whatever Shift+8 types
# there.
e2e_type() {
    local name before
    xdotool windowfocus --sync "$E2E_WINDOW"
    for name in "$@"; do
        e2e_read || e2e_fail "cannot read the display"
        before="$(e2e_echo_state)"
        # The window clicks the calculator key for a PC key: held for its minimum time.
        xdotool key "$name"
        e2e_await_echo "$before" "the PC key $name"
    done
}

# Asks the window to close as a window manager would, and waits for the program to end.
e2e_close() {
    "$E2E_PROBE" close "$E2E_WINDOW" || e2e_fail "could not ask the window to close"
    ended() { ! kill -0 "$E2E_PID" 2>/dev/null; }
    e2e_poll 20 ended || e2e_fail "the emulator still runs 20 s after its window was closed"
    local status=0
    wait "$E2E_PID" || status=$?
    E2E_PID=""
    [ "$status" -eq 0 ] || e2e_fail "the emulator ended with status $status"
}

# Sourced with the test's arguments: the program, the demo start folder and the probe.
if [ $# -eq 3 ]; then
    E2E_EMU="$1"
    E2E_DEMO="$2"
    E2E_PROBE="$3"
    E2E_WORK="$(mktemp -d)"
    trap e2e_cleanup EXIT
fi
