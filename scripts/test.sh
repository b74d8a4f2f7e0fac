#!/usr/bin/env bash
# Builds everything and runs every test: the normal build and its Debian package, the web page in
# a headless browser, then the chip library's tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer and the fuzz targets.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# Each stage's name and, when the next one starts, its wall time; all of them again at the end.
timings=()
stage_name=""
stage_start=$(date +%s)
stage() {
    local now
    now=$(date +%s)
    if [ -n "$stage_name" ]; then
        timings+=("$(printf '%5d s  %s' $((now - stage_start)) "$stage_name")")
    fi
    stage_name="$1"
    stage_start=$now
    [ -z "$1" ] || echo "== $1"
}

stage "set-up"
bash scripts/setup.sh

# The test builds keep line tables only (-g1): backtraces and sanitizer reports still name files
# and lines, and the compiler writes less (6 % less compile time, measured in a fresh root).
# The package strips its programs either way.
test_debug_flags="-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"

stage "build"
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$test_debug_flags"
stage "tests"
ctest --test-dir build --output-on-failure -j "$(nproc)" | tee build/ctest-summary.log

stage "package"
# The Debian package from the normal build, unpacked and checked as the desktop would see it.
bash scripts/check_package.sh build

stage "web page"
# The same chip built to WebAssembly: its interface and the shared calculator rows in Node, then
# the page in a headless Chromium.
bash scripts/web.sh --test

stage "build with AddressSanitizer and UndefinedBehaviorSanitizer"
# Assertions on, optimised a little: the firmware tests run the chip about four times faster than
# unoptimised, and the reports keep their files and lines.
TQ580_BUILD_TARGET=tq580_chip_tests bash scripts/build.sh build-sanitize -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" -DTQ580_SANITIZE=ON -DTQ580_BUILD_BENCH=OFF -DTQ580_CHIP_ONLY=ON
stage "tests under the sanitizers"
# A process per core, each running its share of the tests: much faster than a process per test
# under the sanitizers.
(source scripts/test_settings.sh &&
    bash scripts/sharded_tests.sh build-sanitize/tests/tq580_chip_tests --gtest_brief=1)

stage "build with ThreadSanitizer"
TQ580_BUILD_TARGET=tq580_thread_tests bash scripts/build.sh build-tsan \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "$test_debug_flags" -DTQ580_TSAN=ON -DTQ580_BUILD_BENCH=OFF \
    -DTQ580_CHIP_ONLY=ON
stage "threaded tests under ThreadSanitizer"
# The tests in which the worker thread and the user-interface side meet.
(source scripts/test_settings.sh &&
    build-tsan/tests/tq580_thread_tests --gtest_brief=1 --gtest_filter="$TQ580_THREADED_TESTS")

stage "fuzz targets (libFuzzer, a bounded number of inputs each)"
bash scripts/fuzz.sh

# The full run's summary again, last, for whoever reads the log's end.
stage ""
echo "== summary"
printf '%s\n' "${timings[@]}"
grep -E "tests passed|tests failed" build/ctest-summary.log
