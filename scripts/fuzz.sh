#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs each
# for a bounded number of inputs, starting from the checked-in seeds. Fails on any finding: a
# crash, a sanitizer report, a broken invariant, a leak, or an input that runs too long or takes
# too much memory.
# Usage: fuzz.sh [BUILD_DIR]   (default build-fuzz)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$root/build-fuzz}"
cd "$root"

cmake -S fuzz -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$dir" -j 2

# Inputs per target: about a minute for the first three together on a two-core machine, and
# about a minute for the assembler. The image target runs the chip on every input and is by far
# the slowest of the first three; the snapshot target selects the model and runs the chip too.
# The symbol-file target assembles a small program's source form on every accepted input: some
# 175 inputs a second with both cores busy, a few hundred on an idle machine.
declare -A runs=([config]=400000 [state]=1000000 [image]=4000 [asm]=45000 [snapshot]=4000
                 [symbols]=10000)
# A ceiling on each target's seconds as well: the assembler's speed depends on how large the
# inputs it happens to grow become (80 s to over 200 s for the same count), and the test command
# has a time budget. The symbol-file target gets a short one of its own.
declare -A max_seconds=([config]=120 [state]=120 [image]=120 [asm]=120 [snapshot]=120
                        [symbols]=30)

# Seconds an input may take before it counts as a hang. A hostile source may run the assembler
# to its limits (src/asm/Limits.h): about a second in a release build, ten times that under the
# sanitizers.
declare -A timeouts=([config]=10 [state]=10 [image]=10 [asm]=30 [snapshot]=10 [symbols]=10)

# Words of the language, for the mutations to build statements from.
declare -A dictionaries=([asm]=fuzz/asm.dict)

# One target per core at a time, the longest first, so that the assembler's minute and a half
# overlaps the others.
fuzz_one() {
    local target="$1"
    # New inputs go to a scratch corpus, so the checked-in seeds stay as they are.
    local work="$dir/work/$target" artifacts="$dir/artifacts/$target/"
    rm -rf "$work" "$artifacts"
    mkdir -p "$work" "$artifacts"
    # Memory per process and per allocation: anything near these is a runaway, not work.
    local options=(-runs="${runs[$target]}" -max_total_time="${max_seconds[$target]}"
                   -timeout="${timeouts[$target]}" -rss_limit_mb=2048 -malloc_limit_mb=512
                   -print_final_stats=0 -artifact_prefix="$artifacts")
    if [[ -n "${dictionaries[$target]:-}" ]]; then
        options+=(-dict="${dictionaries[$target]}")
    fi
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$dir/fuzz_$target" "${options[@]}" "$work" "fuzz/corpus/$target" \
        >"$dir/fuzz_$target.log" 2>&1
}

lanes="$(nproc)"
declare -A pid_of=()
for target in asm snapshot image symbols config state; do
    while (($(jobs -rp | wc -l) >= lanes)); do
        wait -n || true # each target's status is read below, by its own pid
    done
    echo "== fuzz_$target: ${runs[$target]} inputs"
    fuzz_one "$target" &
    pid_of[$target]=$!
done

status=0
for target in asm snapshot image symbols config state; do
    if ! wait "${pid_of[$target]}"; then
        echo "fuzz_$target: finding; log in $dir/fuzz_$target.log, inputs in $dir/artifacts/$target/" >&2
        tail -n 40 "$dir/fuzz_$target.log" >&2
        status=1
    else
        echo "fuzz_$target: $(grep -E "^Done|DONE" "$dir/fuzz_$target.log" | tail -n 1)"
    fi
done
exit "$status"
