#!/usr/bin/env bash
# Runs the tests that involve threads, a real X server or a browser several times in a row while
# a second tree is built with every core, as on a CI machine that is busy with other work: the
# threaded chip tests (plain, under AddressSanitizer and under ThreadSanitizer), the end-to-end
# tests and the web page's tests. Any failure ends the run with its output.
# Usage: loaded_tests.sh [RUNS]   (default 5)
# Expects the trees of scripts/test.sh (build, build-sanitize, build-tsan, build/web); the load
# tree is build-load, deleted at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
runs="${1:-5}"

# A script of its own: nothing after it runs with the sanitizers' options.
source scripts/test_settings.sh
threaded="$TQ580_THREADED_TESTS"
for needed in build/tests/tq580_chip_tests build-sanitize/tests/tq580_chip_tests \
    build-tsan/tests/tq580_thread_tests build/web/tq580-chip.js; do
    [ -e "$needed" ] || {
        echo "loaded_tests: $needed is missing: run scripts/test.sh first" >&2
        exit 1
    }
done

# The load: the chip library and its tests built from scratch, over and over, with every core.
load_pid=""
stop_load() {
    if [ -n "$load_pid" ]; then
        kill -- "-$load_pid" 2>/dev/null || kill "$load_pid" 2>/dev/null || true
        wait "$load_pid" 2>/dev/null || true
    fi
    rm -rf "$root/build-load"
}
trap stop_load EXIT
set -m # the load in a process group of its own, so that it ends with all its compilers
(
    while true; do
        rm -rf "$root/build-load"
        cmake -S "$root" -B "$root/build-load" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DTQ580_CHIP_ONLY=ON -DTQ580_BUILD_BENCH=OFF >/dev/null
        cmake --build "$root/build-load" -j "$(nproc)" >/dev/null 2>&1 || true
    done
) &
load_pid=$!
set +m
sleep 20 # the compilers are running

for ((run = 1; run <= runs; run++)); do
    echo "== run $run of $runs (load: $(cut -d' ' -f1-3 /proc/loadavg))"
    build/tests/tq580_chip_tests --gtest_brief=1 --gtest_filter="$threaded:ChipTime*"
    build-sanitize/tests/tq580_chip_tests --gtest_brief=1 --gtest_filter="$threaded:ChipTime*"
    build-tsan/tests/tq580_thread_tests --gtest_brief=1 --gtest_filter="$threaded"
    ctest --test-dir build --output-on-failure -R '^e2e\.' | grep -E "tests passed|tests failed|Failed|\*\*\*"
    node web/test/api.mjs build/web/tq580-chip.js build/web/ZR907.sim | grep -E "^# (pass|fail)"
    node web/test/run_rows.mjs build/web/tq580-chip.js build/web/ZR907.sim \
        tests/firmware/calculator_rows.tsv | tail -n 1
    node web/test/keyboard.mjs | grep -E "^# (pass|fail)"
    node web/test/page.mjs build/web build/web/loaded-run.png |
        grep -E "^# (pass|fail)|^not ok"
done
echo "loaded_tests: $runs runs passed"
