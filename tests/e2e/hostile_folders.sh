#!/usr/bin/env bash
# Run under xvfb-run: the real emulator where a careless or hostile user has put links, FIFOs,
# odd folder names or a second copy of the program. Nothing of the user's may be written or
# deleted, nothing may hang, and a second copy must be refused whatever its environment.
# Usage: hostile_folders.sh PATH_TO_TQ580_Emu DEMO_START_FOLDER PATH_TO_tq580_e2e_probe
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/emulator_driver.sh" "$@"
demo="$E2E_DEMO"
title="$(basename "$E2E_EMU")"

# A fresh profile and start folder for each case.
fresh_case() {
    echo "== $1"
    rm -rf "$E2E_WORK/home" "$E2E_WORK/data" "$E2E_WORK/cache" "$E2E_WORK/config" \
        "$E2E_WORK/runtime" "$E2E_WORK/start"
    cp -r "$demo" "$E2E_WORK/start"
    e2e_profile
}

# The windows titled like the program, one "ID HEIGHT" a line.
program_windows() {
    local w
    for w in $(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        echo "$w $HEIGHT"
    done
}

# Waits for a message box of the program (a window of its title, far lower than the faceplate)
# and closes it as a window manager would.
close_box() {
    local box=""
    found_box() {
        box="$(program_windows | awk '$2 < 600 { print $1; exit }')"
        [ -n "$box" ]
    }
    e2e_poll 30 found_box || e2e_fail "no message box appeared"
    "$E2E_PROBE" close "$box" || e2e_fail "could not close the message box"
}

# --- temp is a link to the user's own folder: refused with one box, nothing there touched.
fresh_case "temp folder that is a symbolic link"
mkdir -p "$E2E_WORK/home/mywork"
echo "my drawing" >"$E2E_WORK/home/mywork/src.svg"
echo "my bitmap" >"$E2E_WORK/home/mywork/svg-btn.bmp"
ln -s "$E2E_WORK/home/mywork" "$E2E_WORK/data/TQ580/temp"
(cd "$E2E_WORK/start" && exec "$E2E_EMU") >"$E2E_WORK/emu.log" 2>&1 &
E2E_PID=$!
close_box
main_window() {
    E2E_WINDOW="$(program_windows | awk '$2 >= 600 { print $1; exit }')"
    [ -n "$E2E_WINDOW" ]
}
e2e_poll 30 main_window || e2e_fail "no window after the box"
e2e_geometry
e2e_wait_for 30 "         0"
e2e_close
[ "$(cat "$E2E_WORK/home/mywork/src.svg")" = "my drawing" ] || e2e_fail "src.svg was overwritten"
[ "$(cat "$E2E_WORK/home/mywork/svg-btn.bmp")" = "my bitmap" ] ||
    e2e_fail "svg-btn.bmp was overwritten"
[ "$(ls -A "$E2E_WORK/home/mywork" | wc -l)" -eq 2 ] || e2e_fail "files were added to mywork"

# --- links planted inside a real temp folder, and an old temp folder open to others.
fresh_case "links in temp, temp open to others"
mkdir -m 755 "$E2E_WORK/data/TQ580/temp"
echo "my report" >"$E2E_WORK/home/report.doc"
echo "my icon" >"$E2E_WORK/home/icon.txt"
ln -s "$E2E_WORK/home/report.doc" "$E2E_WORK/data/TQ580/temp/svg-btn.bmp"
ln -s "$E2E_WORK/home/icon.txt" "$E2E_WORK/data/TQ580/temp/i_a.bmp"
e2e_start "$E2E_WORK/start"
[ "$HEIGHT" -eq 670 ] || e2e_fail "the faceplate is not shown (height $HEIGHT)"
e2e_wait_for 30 "         0"
[ "$(stat -c %a "$E2E_WORK/data/TQ580/temp")" = 700 ] || e2e_fail "temp was left open to others"
e2e_close
[ "$(cat "$E2E_WORK/home/report.doc")" = "my report" ] || e2e_fail "report.doc was overwritten"
[ "$(cat "$E2E_WORK/home/icon.txt")" = "my icon" ] || e2e_fail "icon.txt was overwritten"
left="$(find "$E2E_WORK/data/TQ580/temp" -mindepth 1 2>/dev/null)"
[ -z "$left" ] || e2e_fail "left in temp: $left"

# --- a FIFO where the state file belongs: the close must not hang on it.
fresh_case "FIFO as state.ini"
mkfifo "$E2E_WORK/data/TQ580/state.ini"
e2e_start "$E2E_WORK/start"
e2e_wait_for 30 "         0"
e2e_close
[ -p "$E2E_WORK/data/TQ580/state.ini" ] || e2e_fail "the FIFO was replaced"
left="$(find "$E2E_WORK/data/TQ580/temp" -type f 2>/dev/null)"
[ -z "$left" ] || e2e_fail "temporary files left behind: $left"

# --- the symbol file beside the image is a device, then a FIFO: F12 opens the debugger at once
# (without the symbols), and the window stays responsive and closes.
debugger_opens() {
    xdotool windowfocus --sync "$E2E_WINDOW"
    xdotool key F12
    opened() { xdotool search --onlyvisible --name '^TQ580 Debugger' >/dev/null 2>&1; }
    e2e_poll 30 opened || e2e_fail "F12 opened no debugger window ($1)"
}
fresh_case "symbol file that is a link to /dev/zero"
rm -f "$E2E_WORK/start/ZR907.sym"
ln -s /dev/zero "$E2E_WORK/start/ZR907.sym"
e2e_start "$E2E_WORK/start"
e2e_wait_for 30 "         0"
debugger_opens "/dev/zero"
e2e_click 7
e2e_close
fresh_case "symbol file that is a FIFO"
rm -f "$E2E_WORK/start/ZR907.sym"
mkfifo "$E2E_WORK/start/ZR907.sym"
e2e_start "$E2E_WORK/start"
e2e_wait_for 30 "         0"
debugger_opens "FIFO"
e2e_click 7
e2e_close
[ -p "$E2E_WORK/start/ZR907.sym" ] || e2e_fail "the FIFO was replaced"

# --- Load State... on a FIFO: refused with one box, without waiting for a writer.
fresh_case "Load State on a FIFO"
mkfifo "$E2E_WORK/start/pipe.tq580state"
e2e_start "$E2E_WORK/start"
e2e_wait_for 30 "         0"
xdotool windowfocus --sync "$E2E_WINDOW"
xdotool key ctrl+shift+o
dialog_open() {
    DIALOG="$(xdotool search --onlyvisible --name '^Load State' 2>/dev/null | head -n 1)"
    [ -n "$DIALOG" ]
}
e2e_poll 30 dialog_open || e2e_fail "Ctrl+Shift+O opened no file dialog"
xdotool windowfocus --sync "$DIALOG" # its name field has the focus
xdotool type --delay 50 "$E2E_WORK/start/pipe.tq580state"
xdotool key Return
close_box
e2e_click 7
e2e_close
[ -p "$E2E_WORK/start/pipe.tq580state" ] || e2e_fail "the FIFO was replaced"

# --- a second copy with another (or no) runtime folder but the same per-user folder.
fresh_case "second copy in another environment"
e2e_start "$E2E_WORK/start"
e2e_wait_for 30 "         0"
for runtime in "$E2E_WORK/other-runtime" ""; do
    mkdir -p -m 700 "$E2E_WORK/other-runtime"
    (cd "$E2E_WORK/start" && XDG_RUNTIME_DIR="$runtime" exec "$E2E_EMU") \
        >"$E2E_WORK/second.log" 2>&1 &
    second=$!
    close_box
    ended() { ! kill -0 "$second" 2>/dev/null; }
    e2e_poll 10 ended || e2e_fail "the second copy still runs after its box"
    wait "$second" || e2e_fail "the second copy ended with status $?"
    [ "$(program_windows | wc -l)" -eq 1 ] || e2e_fail "more than one window"
done
e2e_wait_for 5 "         0"
e2e_close

# --- a firmware image of 4 GB (sparse): read only as far as program memory reaches.
fresh_case "4 GB firmware image"
truncate -s 4G "$E2E_WORK/start/ZR907.sim"
e2e_start "$E2E_WORK/start"
[ "$HEIGHT" -eq 670 ] || e2e_fail "the faceplate is not shown (height $HEIGHT)"
e2e_close
left="$(find "$E2E_WORK/data/TQ580/temp" -type f 2>/dev/null)"
[ -z "$left" ] || e2e_fail "temporary files left behind: $left"
rm -f "$E2E_WORK/start/ZR907.sim"

# --- folder names that are not UTF-8: the start folder and the user's data folder.
fresh_case "start and data folders named with bytes that are not UTF-8"
odd_start="$E2E_WORK/start-"$'\xff'
odd_data="$E2E_WORK/data-"$'\xfe'
mv "$E2E_WORK/start" "$odd_start"
export XDG_DATA_HOME="$odd_data"
e2e_start "$odd_start"
e2e_wait_for 30 "         0"
e2e_click 7
e2e_close
[ -f "$odd_data/TQ580/state.ini" ] || e2e_fail "no state file in the data folder"
others="$(find "$E2E_WORK" -maxdepth 1 -name 'data-*' ! -name "data-"$'\xfe')"
[ -z "$others" ] || e2e_fail "another data folder was made: $others"
rm -rf "$odd_start" "$odd_data"

echo "PASS: links, FIFOs, devices, a second copy, a huge image and odd folder names are handled"
