#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs each
# for a bounded number of inputs, starting from the checked-in seeds. Fails on any finding: a
# crash, a sanitizer report, a broken invariant, a leak or an input that runs too long.
# Usage: fuzz.sh [BUILD_DIR]   (default build-fuzz)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$root/build-fuzz}"
cd "$root"

cmake -S fuzz -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$dir" -j 2

# Inputs per target: about a minute for all three on a two-core machine. The image target runs
# the chip on every input and is by far the slowest.
declare -A runs=([config]=400000 [state]=1000000 [image]=4000)

status=0
for target in config state image; do
    # New inputs go to a scratch corpus, so the checked-in seeds stay as they are.
    work="$dir/work/$target"
    artifacts="$dir/artifacts/$target/"
    rm -rf "$work" "$artifacts"
    mkdir -p "$work" "$artifacts"
    echo "== fuzz_$target: ${runs[$target]} inputs"
    if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$dir/fuzz_$target" -runs="${runs[$target]}" -timeout=10 -print_final_stats=0 \
        -artifact_prefix="$artifacts" "$work" "fuzz/corpus/$target" >"$dir/fuzz_$target.log" 2>&1; then
        echo "fuzz_$target: finding; log in $dir/fuzz_$target.log, inputs in $artifacts" >&2
        tail -n 40 "$dir/fuzz_$target.log" >&2
        status=1
    else
        grep -E "^Done|DONE" "$dir/fuzz_$target.log" | tail -n 1
    fi
done
exit "$status"
