#!/usr/bin/env bash
# Run under xvfb-run: the real emulator on a desktop scaled twice (QT_SCALE_FACTOR=2). The window
# is the zoom table's size in the desktop's units, so twice as many screen pixels; its faceplate
# and display are drawn at those pixels, not blown up from a picture of half the size; the
# calculator works and zooms as on a plain screen.
# Usage: scaled_screen.sh PATH_TO_TQ580_Emu DEMO_START_FOLDER PATH_TO_tq580_e2e_probe
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/emulator_driver.sh" "$@"

cp -r "$E2E_DEMO" "$E2E_WORK/start"
e2e_profile
# Only the emulator runs scaled; the probe reads the screen's own pixels.
QT_SCALE_FACTOR=2 e2e_start "$E2E_WORK/start"
export E2E_RATIO=2
echo "window $E2E_WINDOW at $X,$Y size ${WIDTH}x$HEIGHT"
[ "$WIDTH" -eq 798 ] && [ "$HEIGHT" -eq 1340 ] ||
    e2e_fail "the window is ${WIDTH}x$HEIGHT screen pixels, not 798x1340 (399x670 twice)"

e2e_wait_for 30 "         0"
for key in 1 + 2 =; do
    e2e_click "$key" # at twice the key's place: E2E_RATIO
done
e2e_wait_for 10 "         3"

# Sharp: the keypad and the display have edges inside 2x2 blocks of screen pixels; a picture
# blown up from 399x670 has none. At least one edge block in PER is split (the display's dot
# matrix is pixel art, doubled on purpose; its digits and marks are drawn sharp).
sharp() {
    local name="$1" per="$2" x="$3" y="$4" w="$5" h="$6" reading edges split
    reading="$("$E2E_PROBE" sharpness $((X + x)) $((Y + y)) "$w" "$h" 2)"
    read -r _ edges _ split <<<"$reading"
    echo "$name: $edges blocks at edges, $split of them split"
    [ "$edges" -gt 100 ] || e2e_fail "$name: hardly any edges ($reading)"
    [ $((split * per)) -ge "$edges" ] ||
        e2e_fail "$name: only $split of $edges edge blocks are split; the picture is blown up"
}
sharp keypad 4 0 700 798 620
sharp display 10 76 244 648 288

# One notch of the wheel zooms to the next step, still twice the table's size.
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 80)) click 4
read -r fw fh <<<"$("$E2E_PROBE" facesize 6)"
zoomed() { e2e_geometry && [ "$WIDTH" -eq $((2 * fw)) ] && [ "$HEIGHT" -eq $((2 * fh)) ]; }
e2e_poll 20 zoomed ||
    e2e_fail "after one zoom step the window is ${WIDTH}x$HEIGHT, not $((2 * fw))x$((2 * fh))"
e2e_close
echo "PASS: twice the pixels, sharp faceplate and display, 1 + 2 = 3, zoom follows the table"
