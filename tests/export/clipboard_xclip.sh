#!/usr/bin/env bash
# Run under xvfb-run: while our program owns the clipboard, xclip lists the copied display's
# formats and reads a PNG that decodes to the display.
# Usage: clipboard_xclip.sh PATH_TO_tq580_clipboard_owner
set -euo pipefail
owner="$1"
work="$(mktemp -d)"
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

"$owner" "$work/copies" "$work/ready" &
pid=$!
for _ in $(seq 100); do
    [ -e "$work/ready" ] && break
    sleep 0.1
done
[ -e "$work/ready" ] || { echo "the owner did not take the clipboard" >&2; exit 1; }

targets="$(xclip -selection clipboard -t TARGETS -o)"
for format in CF_DIB PNG "HTML Format" image/png image/bmp text/html; do
    if ! grep -qxF "$format" <<<"$targets"; then
        echo "missing clipboard format: $format; offered:" >&2
        echo "$targets" >&2
        exit 1
    fi
done

xclip -selection clipboard -t image/png -o >"$work/pasted.png"
xclip -selection clipboard -t PNG -o >"$work/pasted-named.png"
cmp "$work/pasted.png" "$work/pasted-named.png"
"$owner" --check "$work/pasted.png"

# The HTML form points at the PNG file written for the copy.
html="$(xclip -selection clipboard -t "HTML Format" -o)"
file="$(grep -o 'file://[^"]*' <<<"$html")"
cmp "${file#file://}" "$work/pasted.png"
echo "clipboard seen by xclip: $(tr '\n' ' ' <<<"$targets")"
