#!/usr/bin/env bash
# Installs, with apt-get and only when missing, every Debian package the build and tests need
# (the package stage: dpkg-dev, and `file` for the libraries' dependencies).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
    g++ cmake ninja-build pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-svg-dev qt6-qpa-plugins qt6-image-formats-plugins libgif-dev libgl-dev
    xvfb xauth xdotool xclip x11-xkb-utils libxcb1-dev
    clang libclang-rt-dev
    python3
    dpkg-dev file desktop-file-utils appstream
)

bash "$root/scripts/install_packages.sh" setup "${packages[@]}"
