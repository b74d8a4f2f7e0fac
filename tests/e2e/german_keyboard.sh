#!/usr/bin/env bash
# Run under xvfb-run: switches the X server to the German layout and types sums on the PC
# keyboard as a German user would. There Shift+8 and Shift+9 type "(" and ")", Shift+7 "/",
# Shift+0 "=", Shift+6 "&", and "+" has a key of its own. Then Shift with the "-" key
# (right of ".", "_") and the "." key (":"), which only the X server's keyboard mapping tells
# apart from the US keys at those places ("/" and ".").
# Usage: german_keyboard.sh PATH_TO_TQ580_Emu DEMO_START_FOLDER PATH_TO_tq580_e2e_probe
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/emulator_driver.sh" "$@"

setxkbmap de || e2e_fail "setxkbmap could not switch the X server to the German layout"
setxkbmap -query | grep -qE '^layout: +de$' || e2e_fail "the layout is not German"

cp -r "$E2E_DEMO" "$E2E_WORK/start"
e2e_profile
e2e_start "$E2E_WORK/start"
e2e_wait_for 30 "         0"

# "(6+6)/4=": Shift+6 "&" is the 6 key, not the US 7.
e2e_type shift+8 shift+6 plus 6 shift+9 shift+7 4 shift+0
e2e_wait_for 10 "         3"
echo "(6+6)/4= shows 3"

# "9-1.5-1.5=": Shift+"-" "_" is minus (not "/" as at the US place, which would give 4),
# Shift+"." ":" is the point.
e2e_type space 9 shift+minus 1 shift+period 5 shift+minus 1 shift+period 5 shift+0
e2e_wait_for 10 "         6"
echo "9-1.5-1.5= shows 6"

e2e_close
echo "PASS: the German layout's keys reach the calculator's buttons"
