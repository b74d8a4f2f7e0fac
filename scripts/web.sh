#!/usr/bin/env bash
# The calculator in a browser: builds the chip's WebAssembly module and the page (web/) with
# emscripten into build/web/, with the demo firmware beside them, and serves that folder.
# Usage: web.sh [--build-only | --test]
#   (no flag)     build, then serve build/web on http://127.0.0.1:PORT/ (PORT from
#                 TQ580_WEB_PORT, default 8580) until interrupted
#   --build-only  build and say where it is
#   --test        build, then run its tests (web/test/) on the demo firmware image: the
#                 module's interface and the firmware rows it shares with the native tests in
#                 Node, then the page in a headless Chromium (keys clicked and typed, the
#                 display's pixels, the idle main thread, firmware files refused or warned of,
#                 the colour chosen last shown), leaving a screenshot of the page in
#                 build/web/web-page.png (TQ580_WEB_SCREENSHOT names another file)
# The demo image comes from the normal build (build/demo/ZR907.sim), made here when missing;
# TQ580_DEMO_IMAGE names another.
# TQ580_JOBS sets the build's parallel jobs (default: the processor count).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

mode="${1:-}"
case "$mode" in
"" | --build-only | --test) ;;
*)
    echo "usage: scripts/web.sh [--build-only|--test]" >&2
    exit 2
    ;;
esac
jobs="${TQ580_JOBS:-$(nproc)}"

# Packages, with apt-get and only when missing, as setup.sh installs the desktop's.
# The demo image is assembled by the desktop build's tool.
packages=(emscripten nodejs cmake ninja-build python3 g++ libgif-dev libgtest-dev)
if [ "$mode" = "--test" ]; then
    # The page's browser, and npm for its driver (nodejs from elsewhere may bring its own).
    packages+=(chromium)
    if ! command -v npm >/dev/null; then
        packages+=(npm)
    fi
fi
bash "$root/scripts/install_packages.sh" web "${packages[@]}"

out="$root/build/web"
mkdir -p "$out"
# emscripten's JavaScript passes need acorn from the Debian Node modules, also when the default
# node comes from elsewhere.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# Debian ships emscripten's system libraries prebuilt in a frozen cache that only root may
# lock: a cache of our own in the build folder takes the lock and uses those libraries.
if [ -z "${EM_CACHE:-}" ]; then
    system_cache="$(em-config CACHE 2>/dev/null || true)"
    if [ -n "$system_cache" ] && [ -d "$system_cache/sysroot" ]; then
        mkdir -p "$out/em-cache"
        ln -sfn "$system_cache/sysroot" "$out/em-cache/sysroot"
        if [ -f "$system_cache/sysroot_install.stamp" ]; then
            cp "$system_cache/sysroot_install.stamp" "$out/em-cache/"
        fi
        export EM_CACHE="$out/em-cache"
    fi
fi

echo "== web module"
start=$(date +%s)
emcmake cmake -S web -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out" -j "$jobs"
module="$out/tq580-chip.js"
echo "web: module $module ($(($(date +%s) - start)) s)"

image="${TQ580_DEMO_IMAGE:-$root/build/demo/ZR907.sim}"
if [ ! -f "$image" ]; then
    # The normal build's tree when there is one; else a chip-only tree of its own, so that
    # the normal tree is not configured without its front panel.
    native="$root/build"
    if [ ! -f "$native/CMakeCache.txt" ]; then
        native="$out/native"
        cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DTQ580_CHIP_ONLY=ON -DTQ580_BUILD_BENCH=OFF >/dev/null
    fi
    cmake --build "$native" -j "$jobs" --target demo_firmware
    image="$native/demo/ZR907.sim"
fi
# The page loads the demo firmware from its own folder.
cp "$image" "$out/ZR907.sim"
port="${TQ580_WEB_PORT:-8580}"

case "$mode" in
--build-only)
    echo "web: the page is $out/index.html (serve the folder, e.g. scripts/web.sh)"
    ;;
"")
    echo "web: serving $out on http://127.0.0.1:$port/ (Ctrl+C stops)"
    exec python3 -m http.server --bind 127.0.0.1 --directory "$out" "$port"
    ;;
--test)
    echo "== the web module's interface"
    node web/test/api.mjs "$module" "$image" | grep -E "^(not )?ok|^# (pass|fail)"
    echo "== firmware rows through the web module"
    node web/test/run_rows.mjs "$module" "$image" tests/firmware/calculator_rows.tsv
    echo "== the page's keyboard map"
    node web/test/keyboard.mjs | grep -E "^(not )?ok|^# (pass|fail)"
    echo "== the page in a browser"
    # The browser driver, from npm into the build folder (a version that runs on Node 18+).
    if [ ! -f "$out/node_modules/puppeteer-core/package.json" ]; then
        npm install --prefix "$out" --no-audit --no-fund --loglevel=error puppeteer-core@24.43.1
    fi
    node web/test/page.mjs "$out" "${TQ580_WEB_SCREENSHOT:-$out/web-page.png}"
    ;;
esac
