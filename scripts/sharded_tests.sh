#!/usr/bin/env bash
# Runs one googletest binary as one shard per core, side by side: the sanitizer builds spend most
# of their time in single-threaded firmware tests, so a second process halves the wall time. Each
# shard's output goes to a log beside the binary; a failing shard's log is printed.
# Usage: sharded_tests.sh BINARY [GTEST_ARGS...]   (shards: TQ580_SHARDS, default the core count)
set -uo pipefail
binary="$1"
shift
shards="${TQ580_SHARDS:-$(nproc)}"
logs="$(dirname "$binary")"

pids=()
for ((i = 0; i < shards; i++)); do
    GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$i" "$binary" "$@" \
        >"$logs/shard-$i.log" 2>&1 &
    pids+=("$!")
done

status=0
for ((i = 0; i < shards; i++)); do
    if wait "${pids[$i]}"; then
        # The shard's own count line: "[  PASSED  ] N tests."
        echo "shard $((i + 1)) of $shards: $(grep -E '^\[  PASSED  \]' "$logs/shard-$i.log" | tail -n 1)"
    else
        echo "shard $((i + 1)) of $shards failed; its log ($logs/shard-$i.log) ends:" >&2
        tail -n 80 "$logs/shard-$i.log" >&2
        status=1
    fi
done
exit "$status"
