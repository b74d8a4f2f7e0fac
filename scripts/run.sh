#!/usr/bin/env bash
# Sets up, builds and starts the emulator in the bundled start folder of the demo firmware
# (build/demo: ZR907.sim, config.cfg and the manuals). Without a display it says so and runs
# the same firmware headless with the command-line tool instead: 1 + 2 = and the display as
# text. Arguments, when given, go to the command-line tool instead (e.g. `run.sh info`).
# TQ580_BUILD_DIR chooses the build folder (default build).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build="${TQ580_BUILD_DIR:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
bash scripts/setup.sh
bash scripts/build.sh "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
tool="$build/tools/tq580/tq580"
if (($#)); then
    exec "$tool" "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: no display (DISPLAY and WAYLAND_DISPLAY are empty); running the demo firmware" \
        "headless instead: keys 1 + 2 =" >&2
    exec "$tool" run "$build/demo/ZR907.sim" --keys "1 + 2 =" --hold 210000 --gap 210000 \
        --lcd-text
fi
# The emulator runs in its start folder: it reads ZR907.sim and config.cfg from there.
cd "$build/demo"
exec "$build/TQ580_Emu"
