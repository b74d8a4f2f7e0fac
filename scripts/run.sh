#!/usr/bin/env bash
# Builds the program and runs it. Until the front panel exists this runs the command-line
# tool, which loads a firmware image into the chip library (arguments are passed on).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if (($#)); then
    exec build/tools/tq580/tq580 "$@"
fi
exec build/tools/tq580/tq580 info
