#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window worked with the keyboard alone, under a window manager: from the profile button
# the focus starts on, Tab reaches G2, Enter opens it, Enter on the field and Ctrl+Tab assign
# Ctrl+Tab, Shift+Tab reaches OK and Enter leaves; the same gives G3 the Escape key, Escape
# leaves a page as Cancel, and Apply sends both to the keyboard.
#   keyboard_only_e2e.sh BUNDLE_DIR
set -euo pipefail
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/../.." && pwd)/lsan.supp}
. "$(dirname "$0")/../x_session.sh"

bundle_src=$(cd "$1" && pwd)
for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
work=$(mktemp -d /tmp/orvel-keyboard-e2e-XXXXXX)
pids=()
cleanup() {
    local status=$?
    stop_started
    if [ $status -ne 0 ] && [ -f "$work/debug.txt" ]; then
        echo "--- debug output (tail)"; tail -n 40 "$work/debug.txt"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

cp -r "$bundle_src" "$work/bundle"
rm -f "$work/bundle/Config/"*
b=$work/bundle
use_private_world "$work"
start_xvfb "$work"
start_openbox

start_kbdsim
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 | grep .; }
gone() { wait_for 5 bash -c "! xdotool search --onlyvisible --name '$1' >/dev/null"; }
# keys KEY...: each pressed and let go, as a keyboard does.
keys() { xdotool key --delay 80 "$@"; sleep 0.3; }

"$b/Tessel" &
pids+=($!)
wait_for 10 "$b/winmsg" find Orvel_Gaming_Keyboard_Tessel || fail "the agent's window never appeared"
"$b/winmsg" post Orvel_Gaming_Keyboard_Tessel 273 6001 || fail "could not post 6001"
wait_for 10 "$b/winmsg" find Orvel || fail "config's window never appeared"
pids+=("$(pgrep -n -f "^$b/config")")
wid=$(timeout 10 xdotool search --sync --name '^Orvel$' | head -n1)
wait_for 10 bash -c "grep -q 'config: bar.*Keyboard connected' '$work/debug.txt'" ||
    fail "the bar never said the keyboard is there"
xdotool windowactivate --sync "$wid" 2>/dev/null || true
sleep 0.5

# assign N TABS KEYS...: from the focused control, TABS times Tab to GN, Enter opens its
# page (on the combination field), Enter starts the capture, KEYS are pressed and let go,
# seven Shift+Tabs reach OK and Enter leaves.
assign() {
    local n=$1 tabs=$2; shift 2
    for ((i = 0; i < tabs; i++)); do keys Tab; done
    keys Return
    wait_for 10 visible "^Key Assignment - G$n\$" >/dev/null || fail "Enter on G$n opened nothing"
    local mark; mark=$(debug_mark)
    keys Return
    wait_for 5 since "$mark" 'capture field listening' || fail "Enter on G$n's field did not start the capture"
    keys "$@"
    wait_for 5 since "$mark" 'capture field idle' || fail "letting go of $* did not end the capture"
    for ((i = 0; i < 7; i++)); do keys shift+Tab; done
    keys Return
    gone "^Key Assignment - G$n\$" || fail "Enter on OK did not leave G$n's page"
}
# From profile 1: profiles 2 to 5, Macros, rename, the link, G1, G2.
assign 2 9 ctrl+Tab
assign 3 1 Escape

# Escape leaves a page as Cancel, and the macro manager as Close.
keys Return
wait_for 10 visible '^Key Assignment - G3$' >/dev/null || fail "G3 did not open again"
keys Escape
gone '^Key Assignment - G3$' || fail "Escape did not leave G3's page"
# Back from G3: G2, G1, the link, rename, Macros.
for ((i = 0; i < 5; i++)); do keys shift+Tab; done
keys space
wait_for 10 visible '^Macro Manager$' >/dev/null || fail "Space on Macros opened nothing"
keys Escape
gone '^Macro Manager$' || fail "Escape did not close the macro manager"
visible '^Orvel$' >/dev/null || fail "a key closed the main window"

# Apply: back from Macros over profiles 5 to 1, reset and restore.
mark=$(debug_mark)
for ((i = 0; i < 8; i++)); do keys shift+Tab; done
keys Return
wait_for 10 since "$mark" 'config: idle' || fail "Enter on Apply applied nothing"
sleep 1
state=$("$b/kbdsim" state)
g2=$(sed -n '/^profile 1:/,/^profile 2:/p' <<< "$state" | grep '^    key 2:')
g3=$(sed -n '/^profile 1:/,/^profile 2:/p' <<< "$state" | grep '^    key 3:')
echo "kbdsim: $g2 | $g3"
grep -q 'Ctrl' <<< "$g2" && grep -q 'Tab' <<< "$g2" || fail "the keyboard did not get Ctrl+Tab on G2: $g2"
grep -qi 'Esc' <<< "$g3" || fail "the keyboard did not get Escape on G3: $g3"
grep -q '^SET' "$work/kbd.log" || fail "nothing reached the keyboard's log"
echo "keyboard-only walk: ok"
