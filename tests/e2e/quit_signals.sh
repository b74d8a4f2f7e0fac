#!/usr/bin/env bash
# Run under xvfb-run: SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C in the terminal, a logout) end
# the real emulator the way Exit does: exit status 0, the window state saved, temp emptied.
# Usage: quit_signals.sh PATH_TO_TQ580_Emu DEMO_START_FOLDER PATH_TO_tq580_e2e_probe
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/emulator_driver.sh" "$@"
demo="$E2E_DEMO"

for signal in TERM INT HUP; do
    echo "== SIG$signal"
    rm -rf "$E2E_WORK/data" "$E2E_WORK/start"
    cp -r "$demo" "$E2E_WORK/start"
    e2e_profile
    e2e_start "$E2E_WORK/start"
    e2e_wait_for 30 "         0"
    kill -s "$signal" "$E2E_PID"
    ended() { ! kill -0 "$E2E_PID" 2>/dev/null; }
    e2e_poll 20 ended || e2e_fail "the emulator still runs 20 s after SIG$signal"
    status=0
    wait "$E2E_PID" || status=$?
    E2E_PID=""
    [ "$status" -eq 0 ] || e2e_fail "SIG$signal ended the emulator with status $status"
    [ -f "$E2E_WORK/data/TQ580/state.ini" ] || e2e_fail "SIG$signal: the window state was not saved"
    left="$(find "$E2E_WORK/data/TQ580/temp" -type f 2>/dev/null)"
    [ -z "$left" ] || e2e_fail "SIG$signal: temporary files left behind: $left"
done
echo "PASS: SIGTERM, SIGINT and SIGHUP run the closing sequence"
