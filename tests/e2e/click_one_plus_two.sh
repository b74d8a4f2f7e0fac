#!/usr/bin/env bash
# Run under xvfb-run: starts the real emulator in a copy of the demo start folder, clicks
# 1 + 2 = on its faceplate with real pointer events and reads the 3 back from a screenshot,
# segment by segment at the places of the LCD segment table. Then closes the window the way a
# window manager would and checks that the program ends and cleans its temporary files.
# Usage: click_one_plus_two.sh PATH_TO_TQ580_Emu DEMO_START_FOLDER PATH_TO_tq580_e2e_probe
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/emulator_driver.sh" "$@"
demo="$E2E_DEMO"

cp -r "$demo" "$E2E_WORK/start"
e2e_profile
e2e_start "$E2E_WORK/start"
echo "window $E2E_WINDOW at $X,$Y size ${WIDTH}x$HEIGHT"
[ "$WIDTH" -eq 399 ] && [ "$HEIGHT" -eq 670 ] || e2e_fail "the window is ${WIDTH}x$HEIGHT, not 399x670"

# The firmware is up once its display shows 0.
e2e_wait_for 30 "         0"
for key in 1 + 2 =; do
    e2e_click "$key"
done
e2e_wait_for 10 "         3"
echo "$E2E_READING"
grep -qxF "rightmost: a=dark b=dark c=dark d=dark e=light f=light g=dark" <<<"$E2E_READING" ||
    e2e_fail "the rightmost digit is not a 3"

# Closing: the program stops its engine, deletes its temporary files and ends. While it runs,
# its artwork files are in the temporary profile's temp folder (so the profile is the one used).
[ -n "$(find "$E2E_WORK/data/TQ580/temp" -type f 2>/dev/null)" ] ||
    e2e_fail "no temporary files in the profile's temp folder while the program runs"
e2e_close
if xdotool search --name "^$(basename "$E2E_EMU")\$" >/dev/null 2>&1; then
    e2e_fail "the window is still there after the program ended"
fi
left="$(find "$E2E_WORK/data/TQ580/temp" -type f 2>/dev/null)"
[ -z "$left" ] || e2e_fail "temporary files left behind: $left"
echo "PASS: 1 + 2 = shows 3; the window closed and the program ended"
