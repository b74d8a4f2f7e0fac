#!/usr/bin/env bash
# The built front panel's command line: --help and --version without any display, usage errors,
# start folders that cannot be used, and --start-folder starting the calculator in the demo
# folder from another current directory.
# Usage: command_line.sh PATH_TO_TQ580_Emu DEMO_START_FOLDER VERSION
set -euo pipefail
emu="$1"
demo="$2"
version="$3"
work="$(mktemp -d)"
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for f in out err; do
        [ -s "$work/$f" ] && { echo "--- std$f:" >&2; cat "$work/$f" >&2; }
    done
    exit 1
}

# Runs the program with ARGS, no display at all; sets status, out and err.
run() {
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$emu" "$@" >"$work/out" 2>"$work/err" ||
        status=$?
    out="$(cat "$work/out")"
    err="$(cat "$work/err")"
}

expect_usage_error() {
    local problem="$1"
    shift
    run "$@"
    [ "$status" -eq 2 ] || fail "$* exited $status, not 2"
    [ -z "$out" ] || fail "$* printed on standard output"
    [ "$err" = "TQ580_Emu: $problem (TQ580_Emu --help lists the options)" ] ||
        fail "$*: unexpected message"
}

expect_folder_refused() {
    local folder="$1" problem="$2"
    run --start-folder "$folder"
    [ "$status" -eq 1 ] || fail "--start-folder $folder exited $status, not 1"
    [ "$err" = "TQ580_Emu: cannot start in '$folder': $problem" ] ||
        fail "--start-folder $folder: unexpected message"
}

for option in --help -h; do
    run "$option"
    [ "$status" -eq 0 ] || fail "$option exited $status"
    [ -z "$err" ] || fail "$option wrote to standard error"
    grep -q '^Usage: TQ580_Emu \[--start-folder DIR\]$' <<<"$out" || fail "$option: no usage line"
    grep -q '^  --start-folder DIR$' <<<"$out" || fail "$option does not list --start-folder"
done

run --version
[ "$status" -eq 0 ] || fail "--version exited $status"
[ "$out" = "TQ580_Emu $version" ] || fail "--version printed '$out'"
[ -z "$err" ] || fail "--version wrote to standard error"

expect_usage_error "unknown option '--frobnicate'" --frobnicate
expect_usage_error "unknown option '-x'" -x --help
expect_usage_error "option --start-folder needs a folder" --start-folder
expect_usage_error "unexpected argument 'demo'" demo

touch "$work/plain-file"
expect_folder_refused "$work/missing" "no such folder"
expect_folder_refused "$work/plain-file" "not a folder"

# A fresh per-user folder: the real user's emulator and its lock stay out of the way.
mkdir -p "$work/data" "$work/home" "$work/empty" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen

# Without a configuration file the window closes at once: started in an empty folder, the
# program ends by itself...
(cd "$work/empty" && exec "$emu") >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "started in an empty folder, the program did not end"
wait "$pid" || true
pid=""

# ...while --start-folder with the demo folder, from the same empty folder, keeps it running.
(cd "$work/empty" && exec "$emu" --start-folder "$demo") >"$work/out" 2>"$work/err" &
pid=$!
sleep 4
kill -0 "$pid" 2>/dev/null || fail "with --start-folder $demo the program ended"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "SIGTERM ended the program with status $status"
[ -f "$work/data/TQ580/state.ini" ] || fail "the window closed without saving its state"
echo "PASS: the command line"
