#!/usr/bin/env bash
# Runs the README's two commands on a really fresh machine: a minimal Debian 12 root made with
# debootstrap, the repository's HEAD cloned into it (with ../shared beside it, as CI lays out a
# checkout), then, as root inside it with a clean environment, the test command
# (scripts/test.sh) and the run command (scripts/run.sh, headless there). Prints each stage's
# wall time, and the last lines of a stage that fails.
# Usage: fresh_machine.sh [--reuse] [--keep-going]
#   --reuse       keep the root of an earlier run (with the packages the commands installed
#                 there) and only clone the repository afresh; without it the root is made anew
#   --keep-going  run the run command also when the test command failed
# TQ580_FRESH_ROOT names the root's folder (default /var/tmp/tq580-fresh-root); the mirror is
# the one this machine's apt sources name for Debian 12. Needs root (debootstrap, chroot,
# mount); debootstrap is installed with apt-get when missing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

reuse=0
keep_going=0
for arg in "$@"; do
    case "$arg" in
    --reuse) reuse=1 ;;
    --keep-going) keep_going=1 ;;
    *)
        echo "usage: scripts/fresh_machine.sh [--reuse] [--keep-going]" >&2
        exit 2
        ;;
    esac
done
if [ "$(id -u)" -ne 0 ]; then
    echo "fresh_machine: run as root (debootstrap, chroot and mount need it)" >&2
    exit 1
fi

fresh="$(realpath -m "${TQ580_FRESH_ROOT:-/var/tmp/tq580-fresh-root}")"
case "$fresh" in
/ | "$root" | "$root"/*)
    echo "fresh_machine: $fresh cannot hold the fresh root" >&2
    exit 2
    ;;
esac
logs="$fresh.logs"
mkdir -p "$logs"

# --- Stages: each one's output goes to its own log; its wall time is printed when it ends, and
# the log's last lines when it fails.
timings=()
run_stage() {
    local name="$1" log="$logs/$2.log"
    shift 2
    echo "== $name (log: $log)"
    local start status=0
    start=$(date +%s)
    # In the background and waited for, so that a signal to this script is taken at once (and
    # the clean-up ends what the stage started) instead of after the stage.
    "$@" >"$log" 2>&1 &
    stage_pid=$!
    wait "$stage_pid" || status=$?
    stage_pid=""
    local took=$(($(date +%s) - start))
    timings+=("$(printf '%5d s  %s%s' "$took" "$name" "$([ "$status" -eq 0 ] || echo "  FAILED ($status)")")")
    if [ "$status" -ne 0 ]; then
        echo "fresh_machine: $name failed with status $status after $took s; its last lines:" >&2
        tail -n 80 "$log" >&2
    else
        echo "   $took s"
    fi
    return "$status"
}

summary() {
    echo "== fresh machine summary ($fresh)"
    printf '%s\n' "${timings[@]}"
}

# --- Mounts: what the tests need inside the root, taken down on every exit path together with
# whatever the commands left running there (an X server, a browser).
mounted=()
mount_in_root() {
    local target="$fresh/$1"
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounted+=("$target")
}

# The stage that runs (a subshell of this script) and everything it started.
stage_pid=""
kill_tree() {
    local pid="$1" stat line child rest
    for stat in /proc/[0-9]*/stat; do
        line="$(cat "$stat" 2>/dev/null)" || continue
        child="${line%% *}"
        rest="${line##*) }" # after the command's name, which may hold spaces: state, parent
        rest="${rest#* }"
        [ "${rest%% *}" = "$pid" ] && kill_tree "$child"
    done
    kill -9 "$pid" 2>/dev/null || true
}

processes_in_root() {
    local link pid
    for link in /proc/[0-9]*/root; do
        pid="${link#/proc/}"
        pid="${pid%/root}"
        if [ "$(readlink "$link" 2>/dev/null)" = "$fresh" ]; then
            echo "$pid"
        fi
    done
}

cleanup() {
    local status=$? pids i
    trap - EXIT INT TERM
    [ -z "$stage_pid" ] || kill_tree "$stage_pid"
    pids="$(processes_in_root)"
    if [ -n "$pids" ]; then
        # shellcheck disable=SC2086
        kill -9 $pids 2>/dev/null || true
        sleep 1
    fi
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null ||
            echo "fresh_machine: could not unmount ${mounted[i]}" >&2
    done
    mounted=()
    if ((${#timings[@]})); then
        summary
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A root from an interrupted run may still have its file systems mounted: never delete through
# them.
unmount_leftovers() {
    local target
    for target in dev/shm dev/pts dev sys proc; do
        while mountpoint -q "$fresh/$target" 2>/dev/null; do
            umount "$fresh/$target" 2>/dev/null || umount -l "$fresh/$target"
        done
    done
}

# --- The Debian 12 mirror of this machine's apt sources (one-line and deb822 forms), and the
# entries for the suites a Debian 12 machine reads: bookworm, bookworm-updates,
# bookworm-security.
debian_sources() {
    local files=()
    [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
    for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && files+=("$f")
    done
    ((${#files[@]})) || return 0
    awk '
        function flush(   n, uris, suites, i, j) {
            if (types ~ /(^| )deb( |$)/ && uri_list != "" && suite_list != "") {
                n = split(uri_list, uris, " ")
                split(suite_list, suites, " ")
                for (i = 1; i <= n; i++)
                    for (j in suites)
                        print uris[i], suites[j]
            }
            types = ""; uri_list = ""; suite_list = ""
        }
        FNR == 1 { flush() }
        /^[[:space:]]*$/ { flush(); next }
        /^[[:space:]]*#/ { next }
        /^Types:/ { sub(/^Types:[[:space:]]*/, ""); types = $0; next }
        /^URIs:/ { sub(/^URIs:[[:space:]]*/, ""); uri_list = $0; next }
        /^Suites:/ { sub(/^Suites:[[:space:]]*/, ""); suite_list = $0; next }
        /^deb[[:space:]]/ {
            line = $0
            sub(/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?/, "", line)
            split(line, f, /[[:space:]]+/)
            print f[1], f[2]
        }
        END { flush() }
    ' "${files[@]}" | awk '$2 ~ /^bookworm(-updates|-security|\/updates)?$/' | sort -u
}

make_root() {
    bash "$root/scripts/install_packages.sh" fresh_machine debootstrap
    local sources mirror
    sources="$(debian_sources)"
    mirror="$(awk '$2 == "bookworm" { print $1; exit }' <<<"$sources")"
    if [ -z "$mirror" ]; then
        echo "fresh_machine: no Debian 12 (bookworm) mirror in this machine's apt sources" >&2
        return 1
    fi
    echo "mirror: $mirror"
    unmount_leftovers
    rm -rf "$fresh"
    debootstrap --variant=minbase bookworm "$fresh" "$mirror"
    # The suites a Debian 12 machine reads, from the same places as this machine.
    awk '{ print "deb " $1 " " $2 " main" }' <<<"$sources" >"$fresh/etc/apt/sources.list"
    cat "$fresh/etc/apt/sources.list"
    touch "$fresh/.tq580-fresh-root"
}

clone() {
    rm -rf "$fresh/work"
    mkdir -p "$fresh/work"
    git -C "$root" rev-parse HEAD
    git clone --quiet --no-hardlinks "$root" "$fresh/work/main"
    git -C "$fresh/work/main" checkout --quiet --detach "$(git -C "$root" rev-parse HEAD)"
    if [ -d "$root/../shared" ]; then
        cp -r "$root/../shared" "$fresh/work/shared"
    fi
    git -C "$fresh/work/main" log -1 --oneline
}

# The site's own certificate authorities (a network that inspects HTTPS signs with one): what
# this machine trusts beyond Debian's list is part of the network, not of the machine, so the
# root trusts it too, for npm (Node's extra certificates). Nothing else is taken over.
site_ca=""
trust_site_authorities() {
    local cas=()
    for ca in /usr/local/share/ca-certificates/*.crt /usr/local/share/ca-certificates/*/*.crt; do
        [ -f "$ca" ] && cas+=("$ca")
    done
    ((${#cas[@]})) || return 0
    cat "${cas[@]}" >"$fresh/etc/tq580-site-authorities.pem"
    site_ca=/etc/tq580-site-authorities.pem
    echo "fresh_machine: the root trusts this site's ${#cas[@]} certificate authorities (for npm)"
}

# A command as root inside the root, in the clone, with a clean environment.
in_root() {
    chroot "$fresh" /usr/bin/env -i HOME=/root TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        ${site_ca:+NODE_EXTRA_CA_CERTS=$site_ca} \
        /bin/bash -c 'cd /work/main && exec "$@"' bash "$@"
}

headless_run() {
    in_root bash scripts/run.sh | tee "$logs/run-output.txt"
    # Without a display the run command prints the calculator's display: 3 on the digit line.
    grep -Eq '^digits: \| +3\|$' "$logs/run-output.txt" || {
        echo "fresh_machine: the run command's display does not show 3" >&2
        return 1
    }
}

if [ "$reuse" -eq 1 ] && [ -f "$fresh/.tq580-fresh-root" ]; then
    echo "fresh_machine: reusing $fresh"
    unmount_leftovers
else
    [ "$reuse" -eq 0 ] || echo "fresh_machine: no root to reuse at $fresh; making one"
    run_stage "debootstrap (minimal Debian 12)" debootstrap make_root
fi
run_stage "clone of HEAD" clone clone

cp /etc/resolv.conf "$fresh/etc/resolv.conf"
trust_site_authorities
mount_in_root proc -t proc proc
mount_in_root sys -t sysfs sysfs
mount_in_root dev --bind /dev
mount_in_root dev/pts --bind /dev/pts
mount_in_root dev/shm -t tmpfs -o mode=1777 tmpfs

status=0
run_stage "test command: bash scripts/test.sh" test in_root bash scripts/test.sh || status=$?
if [ "$status" -eq 0 ] || [ "$keep_going" -eq 1 ]; then
    run_stage "run command: bash scripts/run.sh" run headless_run || status=$?
fi
if [ -f "$fresh/work/main/build/ctest-summary.log" ]; then
    grep -E "tests passed|tests failed" "$fresh/work/main/build/ctest-summary.log" || true
fi
sed -n '/^== summary/,$p' "$logs/test.log" || true
exit "$status"
