#!/usr/bin/env bash
# Builds the Debian package of the programs, the demo start folder, icon, desktop entry and
# manual pages from the normal build. Usage: package.sh [BUILD_DIR]  (default: build)
# Prints the package's path, e.g. build/tq580_0.1.0_amd64.deb. Install it with
#   sudo apt install ./build/tq580_0.1.0_amd64.deb
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"

# The normal build, as scripts/test.sh makes it; nothing is rebuilt when it is up to date. Its
# progress goes to standard error: standard output names the package only.
bash "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2

log="$build/cpack.log"
if ! (cd "$build" && cpack -G DEB --config CPackConfig.cmake) >"$log" 2>&1; then
    cat "$log" >&2
    echo "package: cpack failed" >&2
    exit 1
fi
package="$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$log" | tail -n 1)"
if [ -z "$package" ] || [ ! -f "$package" ]; then
    cat "$log" >&2
    echo "package: cpack named no package" >&2
    exit 1
fi
echo "$package"
