#!/usr/bin/env bash
# Checks the Debian package as a desktop would see it once installed: unpacks it into a fresh
# folder and checks that every file is where the desktop and man look for it, validates the
# desktop entry and the software centres' description, lets ldd find every library of both
# programs and starts the unpacked emulator once without a display.
# Usage: check_package.sh [PACKAGE.deb | BUILD_DIR]   (default: build; a build folder is
# packaged first with scripts/package.sh)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if ! command -v dpkg-deb >/dev/null; then
    echo "check_package: SKIPPED: dpkg-deb is not installed (apt-get install dpkg-dev)"
    exit 0
fi

target="${1:-$root/build}"
if [[ "$target" == *.deb ]]; then
    package="$(realpath "$target")"
else
    package="$(bash "$root/scripts/package.sh" "$target")"
fi
echo "check_package: $package"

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
    echo "check_package: FAIL: $*" >&2
    exit 1
}

# The package's fields: run-time dependencies only.
version="$(dpkg-deb -f "$package" Version)"
depends="$(dpkg-deb -f "$package" Depends)"
[ -n "$(dpkg-deb -f "$package" Maintainer)" ] || fail "no maintainer"
for needed in libqt6widgets6 libqt6svg6 qt6-image-formats-plugins libgif7 libc6; do
    grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
if grep -Eq -- '-dev( |,|$)' <<<"$depends"; then
    fail "Depends names a build dependency: $depends"
fi

tree="$work/root"
dpkg-deb -x "$package" "$tree"
usr="$tree/usr"
id="org.tq580.emulator"
demo="$usr/share/tq580/demo"

for program in TQ580_Emu tq580; do
    [ -x "$usr/bin/$program" ] || fail "usr/bin/$program is missing or not executable"
    [ -s "$usr/share/man/man1/$program.1" ] || fail "no manual page $program(1)"
    grep -q '^\.TH ' "$usr/share/man/man1/$program.1" || fail "$program.1 is no manual page"
done
for file in ZR907.sim ZR907.sym config.cfg Calculator_Manual.html Emulator_Manual.html; do
    [ -s "$demo/$file" ] || fail "the demo folder lacks $file"
done
desktop="$usr/share/applications/$id.desktop"
metainfo="$usr/share/metainfo/$id.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry $desktop"
[ -f "$metainfo" ] || fail "no metainfo $metainfo"
[ -s "$usr/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
    png="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -s "$png" ] || fail "no ${size}x${size} icon"
    python3 - "$png" "$size" <<'PY' || fail "$png is not a ${size}x${size} PNG"
import struct, sys
data = open(sys.argv[1], "rb").read(24)
size = int(sys.argv[2])
sys.exit(0 if data[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", data[16:24]) == (size, size)
         else 1)
PY
done

# The desktop entry starts the emulator in the installed demo folder.
grep -qxF "Exec=TQ580_Emu --start-folder /usr/share/tq580/demo" "$desktop" ||
    fail "unexpected Exec line: $(grep '^Exec=' "$desktop")"
grep -qxF "Path=/usr/share/tq580/demo" "$desktop" || fail "unexpected Path line"
grep -qxF "Icon=$id" "$desktop" || fail "unexpected Icon line"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate refused the desktop entry"
else
    echo "check_package: desktop-file-validate not installed; desktop entry not validated"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refused the metainfo"
else
    echo "check_package: appstreamcli not installed; metainfo not validated"
fi

# Every library the programs need is found on this system.
for program in TQ580_Emu tq580; do
    libraries="$(ldd "$usr/bin/$program")" || fail "ldd failed on $program"
    if grep -q "not found" <<<"$libraries"; then
        fail "$program needs libraries that are not found:"$'\n'"$libraries"
    fi
done

[ "$("$usr/bin/tq580" --version)" = "tq580 $version" ] || fail "tq580 --version is not $version"
[ "$(env -u DISPLAY "$usr/bin/TQ580_Emu" --version)" = "TQ580_Emu $version" ] ||
    fail "TQ580_Emu --version is not $version"

# The unpacked emulator once, headless, in a fresh per-user folder (its own instance lock), from
# another current folder: it must still be running a few seconds later.
mkdir -p "$work/home" "$work/data" "$work/runtime" "$work/elsewhere"
chmod 700 "$work/runtime"
(
    cd "$work/elsewhere"
    export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/home/.config" \
        XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
    exec "$usr/bin/TQ580_Emu" --start-folder "$demo"
) >"$work/emu.log" 2>&1 &
pid=$!
sleep 4
if ! kill -0 "$pid" 2>/dev/null; then
    status=0
    wait "$pid" || status=$?
    pid=""
    cat "$work/emu.log" >&2
    fail "the installed TQ580_Emu ended within 4 s (status $status)"
fi
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the installed TQ580_Emu ended with status $status after SIGTERM"

echo "check_package: PASS: $(basename "$package") installs every file where the desktop expects it"
