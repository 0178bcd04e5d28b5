#!/usr/bin/env bash
# Takes a picture of the Config window as a user sees it, for the README: the program runs
# from a temporary copy of the bundle under a private X server, and the window alone is saved.
#   scripts/screenshot-config.sh [BUNDLE_DIR] [OUTPUT_PNG]
# Needs Xvfb, xdotool and ImageMagick's `import`.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bundle=$(cd "${1:-$here/build/bundle}" && pwd)
out=${2:-$here/docs/config-window.png}

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "screenshot-config: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d /tmp/orvel-screenshot-XXXXXX)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cp -r "$bundle" "$work/bundle"
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

exec 5> "$work/display"
Xvfb -displayfd 5 -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 5>&-
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")

"$work/bundle/config" >/dev/null 2>&1 &
pids+=($!)
wid=$(timeout 20 xdotool search --sync --name '^Orvel$' | head -n1)
# Let it paint, with the pointer resting off the window.
xdotool mousemove 1279 719
sleep 1
mkdir -p "$(dirname "$out")"
import -window "$wid" "$out"
echo "screenshot-config: wrote $out"
