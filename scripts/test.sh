#!/usr/bin/env bash
# Builds everything and runs every test: the normal build and its Debian package, then the chip
# library's tests under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/setup.sh

echo "== build"
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== tests"
ctest --test-dir build --output-on-failure -j "$(nproc)" | tee build/ctest-summary.log

echo "== package"
# The Debian package from the normal build, unpacked and checked as the desktop would see it.
bash scripts/check_package.sh build

echo "== build with AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/build.sh build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTQ580_SANITIZE=ON \
    -DTQ580_BUILD_BENCH=OFF -DTQ580_CHIP_ONLY=ON
echo "== tests under the sanitizers"
# One process for all tests: much faster than a process per test under the sanitizers.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build-sanitize/tests/tq580_chip_tests --gtest_brief=1

echo "== build with ThreadSanitizer"
bash scripts/build.sh build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ580_TSAN=ON \
    -DTQ580_BUILD_BENCH=OFF -DTQ580_CHIP_ONLY=ON
echo "== threaded tests under ThreadSanitizer"
# The tests in which the worker thread and the user-interface side meet.
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    build-tsan/tests/tq580_chip_tests --gtest_brief=1 \
    --gtest_filter='Worker*:*SleepingWorker*:EndToEnd*:*Thread*:*Concurren*:Debug*:*/DebugWorker*'

echo "== fuzz targets (libFuzzer, a bounded number of inputs each)"
bash scripts/fuzz.sh

# The full run's summary again, last, for whoever reads the log's end.
echo "== summary"
grep -E "tests passed|tests failed" build/ctest-summary.log
