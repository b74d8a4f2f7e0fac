#!/usr/bin/env bash
# Takes the screenshots in docs/: the window at zoom 1 and at zoom 2.4 in each colour, and the
# gray one at zoom 1 on a desktop scaled twice, from the real program on a private X server
# (Xvfb) after typing 1 2 3 + 4 = on its keys; and the debugger beside the calculator, parked at
# the firmware's key handler (taken by the debugger's end-to-end test); and the window with its key
# log after the same sum (taken offscreen by the key log's window test).
# Usage: screenshots.sh [BUILD_DIR]   (default build/; builds what it needs there)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac

if [ -z "${TQ580_IN_XVFB:-}" ]; then
    bash "$root/scripts/setup.sh"
    [ -f "$build/CMakeCache.txt" ] || bash "$root/scripts/build.sh" "$build"
    cmake --build "$build" -j 2 --target TQ580_Emu demo_firmware tq580_e2e_probe KeyLogWindowTest
    # Tall enough for the window at zoom 2.4 (957 × 1608), wide enough for the debugger beside
    # the calculator.
    TQ580_IN_XVFB=1 exec xvfb-run -a -n 190 -s "-screen 0 1400x1700x24" bash "$0" "$build"
fi

E2E_EMU="$build/TQ580_Emu"
E2E_PROBE="$build/tests/e2e/tq580_e2e_probe"
E2E_WORK="$(mktemp -d)"
source "$root/tests/e2e/emulator_driver.sh"
trap e2e_cleanup EXIT
e2e_profile
cp -r "$build/demo" "$E2E_WORK/start"
mkdir -p "$root/docs"

# The saved window state ("state.ini", 1024 bytes): faceplate width and height, "Copy with
# Frame", colour and zoom step as little-endian 32-bit numbers, then zeros.
le32() {
    printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"
    printf "\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"
}
write_state() {
    local file="$E2E_WORK/data/TQ580/state.ini"
    { le32 399; le32 670; le32 1; le32 "$1"; le32 5; head -c 1004 /dev/zero; } >"$file"
}

# Types 1 2 3 + 4 = with clicks at the keys' centres, on a desktop scaled E2E_RATIO times.
type_sum() {
    local key
    e2e_wait_for 30 "         0"
    for key in 1 2 3 + 4 =; do
        e2e_click "$key"
    done
    e2e_wait_for 10 "       127"
}

colours=(pink blue green gray)
for index in 0 1 2 3; do
    colour="${colours[$index]}"
    write_state "$index"
    e2e_start "$E2E_WORK/start"
    [ "$WIDTH" -eq 399 ] || e2e_fail "the window starts ${WIDTH} wide, not at zoom 1"
    type_sum
    "$E2E_PROBE" grab "$X" "$Y" "$WIDTH" "$HEIGHT" "$root/docs/window-$colour-zoom1.png"

    # Five notches up the wheel: 1.0 → 1.4 → 1.8 → 2.0 → 2.2 → 2.4.
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 40)) click --repeat 5 --delay 200 4
    zoomed() { e2e_geometry && [ "$WIDTH" -eq 957 ] && [ "$HEIGHT" -eq 1608 ]; }
    e2e_poll 20 zoomed || e2e_fail "the window is ${WIDTH}x$HEIGHT after zooming, not 957x1608"
    sleep 0.5 # the last repaint after the resize
    "$E2E_PROBE" grab "$X" "$Y" "$WIDTH" "$HEIGHT" "$root/docs/window-$colour-zoom2.4.png"
    e2e_close
    echo "docs/window-$colour-zoom1.png, docs/window-$colour-zoom2.4.png"
done

# The gray faceplate at zoom 1 on a desktop scaled twice: 798 × 1340 screen pixels.
write_state 3
QT_SCALE_FACTOR=2 e2e_start "$E2E_WORK/start"
[ "$WIDTH" -eq 798 ] || e2e_fail "the scaled window starts ${WIDTH} wide, not 798"
E2E_RATIO=2 type_sum
"$E2E_PROBE" grab "$X" "$Y" "$WIDTH" "$HEIGHT" "$root/docs/window-gray-zoom1-scaled2.png"
e2e_close
echo "docs/window-gray-zoom1-scaled2.png"

# The debugger parked at the key handler, beside the calculator.
TQ580_DEBUGGER_SHOT="$root/docs/debugger.png" \
    bash "$root/tests/e2e/debugger_breakpoint.sh" "$E2E_EMU" "$build/demo" "$E2E_PROBE" >/dev/null
echo "docs/debugger.png"

# The key log's strip under the faceplate after 1 2 3 + 4 =.
TQ580_KEY_LOG_SHOT="$root/docs/key-log.png" QT_QPA_PLATFORM=offscreen \
    "$build/tests/frontend/KeyLogWindowTest" TheStripShowsTheKeysOfASum >/dev/null
echo "docs/key-log.png"
