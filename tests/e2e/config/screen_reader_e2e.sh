#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The configuration window as a screen reader finds it: under a private X server and session
# bus with the desktop's accessibility bus, the tree of the main window, of G1's assignment
# page and of the macro manager, read through that bus, names every control a user acts on and
# gives the roles and names a user hears.
#   screen_reader_e2e.sh BUNDLE_DIR
set -euo pipefail
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/../.." && pwd)/lsan.supp}
. "$(dirname "$0")/../x_session.sh"
here=$(cd "$(dirname "$0")" && pwd)

bundle_src=$(cd "$1" && pwd)
for tool in Xvfb openbox xdotool dbus-daemon; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
# The system's Python, which the distribution's bindings are installed for.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed"
work=$(mktemp -d /tmp/orvel-screen-reader-e2e-XXXXXX)
pids=()
cleanup() {
    local status=$?
    stop_started
    if [ $status -ne 0 ]; then
        for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $(basename "$f") (tail)"; tail -n 15 "$f"; }; done
    fi
    # To read what a screen reader found: ORVEL_KEEP_TREES=<folder>.
    if [ -n "${ORVEL_KEEP_TREES:-}" ]; then cp "$work"/tree-*.log "$ORVEL_KEEP_TREES"/ || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

cp -r "$bundle_src" "$work/bundle"
rm -f "$work/bundle/Config/"*
b=$work/bundle
use_private_world "$work"
start_xvfb "$work"
start_openbox
# A session bus of our own; the accessibility bus and its registry are started from it on
# demand, as on a desktop.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" >"$work/dbus.log" 2>&1 &
pids+=($!)
wait_for 5 test -S "$work/bus" || fail "dbus-daemon did not start"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

"$b/config" >"$work/config.log" 2>&1 &
config_pid=$!
pids+=($config_pid)
wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^Orvel$' | head -n1) ||
    fail "the window did not open"
xdotool windowactivate --sync "$wid" 2>/dev/null || true
sleep 0.5

# heard TITLE WINDOW_ROLES ROLE=NAME...: that window's tree, as atspi_tree.py reads it.
heard() {
    local log
    log=$work/tree-$(tr -c 'A-Za-z0-9\n' _ <<<"$1").log
    "$python" "$here/atspi_tree.py" "$config_pid" "$@" >"$log" ||
        fail "the tree of \"$1\" (in $log): $(grep -c . "$log") nodes"
    echo "$1: $(grep -c . "$log") nodes, $(grep -c 'push button' "$log") push buttons, all named"
}
# click_at SKIN KEY [X0 Y0]: a click on the centre of a control of the main window.
click_at() {
    local x y w h X Y
    read -r x y w h < <(sed -n "s/^$2=[^,]*,\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p" \
        "$b/skins/$1" | tr -d '\r')
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    xdotool mousemove --sync $((X + ${3:-0} + x + w / 2)) $((Y + ${4:-0} + y + h / 2)) click 1
}
visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# The window itself, its profiles as one choice, keys by their keycaps.
heard Orvel frame,window "radio button=Profile 1" "push button=Macros" \
    "push button=Minimise" "push button=G1" "push button=Esc" "push button=F12" \
    "push button=Backspace" "push button=Link program..." "label=Profile 1"

# G1's assignment page: the pages as tabs.
read -r page_x page_y < <(sed -n 's/^20=[^,]*,\([0-9]*\),\([0-9]*\),.*/\1 \2/p' \
    "$b/skins/skin_Config.ini" | tr -d '\r')
click_at skin_Main.ini 1 "$page_x" "$page_y"
wait_for 10 visible '^Key Assignment - G1$' || fail "G1's assignment page did not open"
heard "Key Assignment - G1" dialog,frame,window "page tab=Combination" "page tab=Macro" \
    "push button=Special keys" "push button=Cancel"
xdotool key Escape
wait_for 5 bash -c "! xdotool search --onlyvisible --name '^Key Assignment - G1$' >/dev/null 2>&1" ||
    fail "Escape did not close G1's page"

# The macro manager.
click_at skin_Config.ini 14
wait_for 10 visible '^Macro Manager$' || fail "the macro manager did not open"
heard "Macro Manager" dialog,frame,window "check box=Record delays" "push button=New macro" \
    "push button=Choose a macro" "text=Repeat"
