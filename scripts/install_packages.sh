#!/usr/bin/env bash
# Installs with apt-get the Debian packages of the list that are missing, and nothing else.
# Usage: install_packages.sh WHO PACKAGE...   (WHO names the caller in the messages)
set -euo pipefail
who="$1"
shift

missing=()
for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "$who: installing ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "$who: run as root (or install these packages): ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
