#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the user set in the real window under a window manager is what gets stored, or they are
# told why not: OK on a macro tab where nothing was chosen, a tab switch and back, unplugging
# the keyboard while a key's dialog and the macro manager are open and recording, moving an
# event through the last row, and OK when the disk is full.
#   edits_e2e.sh BUNDLE_DIR
set -euo pipefail
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/../.." && pwd)/lsan.supp}
. "$(dirname "$0")/../x_session.sh"

bundle_src=$(cd "$1" && pwd)
for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
work=$(mktemp -d /tmp/orvel-edits-e2e-XXXXXX)
pids=()
mounted=
cleanup() {
    local status=$?
    stop_started
    [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
    if [ $status -ne 0 ] && [ -f "$work/debug.txt" ]; then
        echo "--- debug output (tail)"; tail -n 60 "$work/debug.txt"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

cp -r "$bundle_src" "$work/bundle"
rm -f "$work/bundle/Config/"*
b=$work/bundle
data=$b/Config/Config.data
use_private_world "$work"
start_xvfb "$work"
start_openbox

start_kbdsim
bar_says() { grep 'config: bar' "$work/debug.txt" | tail -n1 | grep -q -- "$1"; }

"$b/Tessel" &
pids+=($!)
wait_for 10 "$b/winmsg" find Orvel_Gaming_Keyboard_Tessel || fail "the agent's window never appeared"
wait_for 20 test -s "$data" || fail "the agent wrote no settings file"
settle_log || fail "the agent's first send never ended"

"$b/winmsg" post Orvel_Gaming_Keyboard_Tessel 273 6001 || fail "could not post 6001"
wait_for 10 "$b/winmsg" find Orvel || fail "config's window never appeared"
config_pid=$(pgrep -n -f "^$b/config" || true)
[ -n "$config_pid" ] || fail "no config process"
pids+=("$config_pid")
wid=$(timeout 10 xdotool search --sync --name '^Orvel$' | head -n1)
wait_for 10 bar_says 'Keyboard connected' || fail "the bar never said the keyboard is there"
settle_log || fail "the agent's sends never ended"

# skin_rect SKIN KEY: x y w h of a BUTTONPOS rectangle.
skin_rect() {
    sed -n "s/^$2=[^,]*,\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p" \
        "$b/skins/$1" | tr -d '\r'
}
window_xy() { eval "$(xdotool getwindowgeometry --shell "$1")"; echo "$X $Y"; }
# click_at WINDOW SKIN KEY [X0 Y0]: the centre of that rectangle, offset inside the window.
click_at() {
    local x y w h wx wy
    read -r x y w h <<< "$(skin_rect "$2" "$3")"
    read -r wx wy <<< "$(window_xy "$1")"
    xdotool mousemove --sync $((wx + ${4:-0} + x + w / 2)) $((wy + ${5:-0} + y + h / 2)) click 1
}
click() { click_at "$wid" skin_Config.ini "$1"; }
read -r page_x page_y _ _ <<< "$(skin_rect skin_Config.ini 20)"
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 | grep .; }
# open_key N: G<N>'s assignment dialog; its window id in `dlg`.
# capturing MARK: keystroke capture has started since MARK (the start is posted).
capturing() { wait_for 10 since "$1" 'keystroke capture: ' || fail "keystroke capture never started"; }
open_key() {
    local mark; mark=$(debug_mark)
    click_at "$wid" skin_Main.ini "$1" "$page_x" "$page_y"
    wait_for 10 visible "^Key Assignment - G$1\$" >/dev/null || fail "G$1's dialog never appeared"
    dlg=$(visible "^Key Assignment - G$1\$")
}
read -r area_x area_y _ _ <<< "$(skin_rect skin_function.ini 9)"
# listen: a click on the combination page's field starts the capture there.
listen() {
    local mark; mark=$(debug_mark)
    click_at "$dlg" skin_shortcut.ini 2 "$area_x" "$area_y"
    capturing "$mark"
}
tab() { click_at "$dlg" skin_function.ini $((5 + $1)); sleep 0.2; }  # 0 single .. 3 combination
dialog_ok() {
    click_at "$dlg" skin_function.ini 3
    wait_for 5 bash -c "! xdotool search --onlyvisible --name '^Key Assignment' >/dev/null" ||
        fail "the dialog did not close on OK"
}
apply() {
    local mark; mark=$(debug_mark)
    click 6
    wait_for 10 since "$mark" 'config: idle' || fail "the busy state did not end ($1)"
    settle_log
}
# key_bytes N: G<N>'s 948-byte entry of profile 1 in the settings file, as hex.
key_bytes() { od -An -v -tx1 -j $((756 + 1904 + ($1 - 1) * 948)) -N 948 "$data" | tr -d ' \n'; }
# byte HEX OFFSET: one byte of such an entry.
byte() { echo "${1:$(($2 * 2)):2}"; }

# OK on the macro tab with nothing chosen changes nothing: G3 keeps its factory Ctrl+3,
# caption and all, byte for byte.
g3=$(key_bytes 3)
[ "$(byte "$g3" 14)$(byte "$g3" 16)" = e020 ] || fail "G3 does not hold its factory Ctrl+3: $g3"
open_key 3
tab 1
dialog_ok
apply "G3"
[ "$(key_bytes 3)" = "$g3" ] || fail "OK on an untouched macro tab changed G3: $(key_bytes 3)"

# A key pressed on G1's combination page, another tab and back: OK stores that key.
open_key 1
listen
xdotool key b
sleep 0.3
tab 2
tab 3
xdotool mousemove 0 0
import -window root "$work/combination.png" 2>/dev/null || true
dialog_ok
apply "G1"
g1=$(key_bytes 1)
[ "$(byte "$g1" 2)" = 08 ] && [ "$(byte "$g1" 14)" = 05 ] && [ "$(byte "$g1" 16)" = 00 ] ||
    fail "a tab switch and back lost the combination B: G1 group $(byte "$g1" 2), codes $(byte "$g1" 14) $(byte "$g1" 16)"

# G5's dialog survives the keyboard's leaving, and what was chosen on it is stored.
open_key 5
tab 2  # the media page's first function
"$b/kbdsim" unplug >/dev/null
wait_for 10 bar_says 'Keyboard disconnected' || fail "the bar does not say the keyboard left"
sleep 0.5
visible '^Key Assignment - G5$' >/dev/null || fail "unplugging closed G5's dialog"
dialog_ok
apply "G5"
[ "$(byte "$(key_bytes 5)" 2)" = 04 ] || fail "G5's media function was not stored: $(key_bytes 5)"

# The macro manager records on while the keyboard comes and goes: a new macro, A, then the
# keyboard leaves (it arrives first, and settles), then B.
"$b/kbdsim" plug >/dev/null
wait_for 20 bar_says 'Keyboard connected' || fail "the bar does not say the keyboard is back"
click 14
wait_for 10 visible '^Macro Manager$' >/dev/null || fail "the macro manager never appeared"
mm=$(visible '^Macro Manager$')
click_at "$mm" skin_macro2.ini 2  # new: M1
sleep 0.3
mark=$(debug_mark)
click_at "$mm" skin_macro2.ini 4  # record
capturing "$mark"
xdotool key a
sleep 0.3
"$b/kbdsim" unplug >/dev/null
wait_for 10 bar_says 'Keyboard disconnected' || fail "the bar does not say the keyboard left again"
sleep 0.5
visible '^Macro Manager$' >/dev/null || fail "unplugging closed the macro manager"
xdotool key b
sleep 0.3
click_at "$mm" skin_macro2.ini 4  # stop
sleep 0.3

# sequence.dat: the struct of macro 0 as 818 hex digits; event i at byte 208 + 4 i.
macro0() { sed -n 's/^0=\([0-9A-F]*\).*/\1/p' "$b/Config/sequence.dat" | tr -d '\r'; }
le16() { echo $((16#${1:2:2}${1:0:2})); }
event() {  # event I: "code action delay"
    local m; m=$(macro0)
    local at=$(((208 + 4 * $1) * 2))
    echo "${m:$at:2} ${m:$((at + 2)):2} $(le16 "${m:$((at + 4)):4}")"
}
count() { local m; m=$(macro0); echo $((16#${m:414:2}${m:412:2}${m:410:2}${m:408:2})); }
[ "$(count)" = 4 ] || fail "the recording holds $(count) events, not A and B pressed and released"
[ "$(event 0)" = "04 01 50" ] && [ "$(event 2)" = "05 01 50" ] ||
    fail "recorded: $(event 0) / $(event 1) / $(event 2) / $(event 3)"

# The first event (A pressed, 50 ms) to the bottom and back to the top keeps its delay.
read -r gx gy _ _ <<< "$(skin_rect skin_macro2.ini 1)"
read -r mx my <<< "$(window_xy "$mm")"
xdotool mousemove --sync $((mx + gx + 20)) $((my + gy + 25 + 10)) click 1  # row 1
sleep 0.2
click_at "$mm" skin_macro2.ini 10  # to the bottom
sleep 0.3
[ "$(event 3)" = "04 01 50" ] || fail "at the bottom the event became $(event 3)"
click_at "$mm" skin_macro2.ini 7  # to the top
sleep 0.3
[ "$(event 0)" = "04 01 50" ] || fail "back at the top the event became $(event 0)"
click_at "$mm" skin_macro2.ini 14  # OK
wait_for 5 bash -c "! xdotool search --onlyvisible --name '^Macro Manager$' >/dev/null" ||
    fail "the macro manager did not close on OK"

# OK with the settings folder full: the window stays, with the failure box, and the file is
# as it was; once there is room, OK again saves and closes.
"$b/kbdsim" plug >/dev/null
wait_for 20 bar_says 'Keyboard connected' || fail "the bar does not say the keyboard is back"
settle_log
if [ "$(id -u)" = 0 ] && mkdir -p "$work/saved" && cp -a "$b/Config/." "$work/saved/" &&
    mount -t tmpfs -o size=256k tmpfs "$b/Config" 2>/dev/null; then
    mounted=$b/Config
    cp -a "$work/saved/." "$b/Config/"
    dd if=/dev/zero of="$b/Config/filler" bs=4k 2>/dev/null || true
    make_room() { rm -f "$b/Config/filler"; }
    reason='The disk is full.'
else
    # Without a mount of our own: every write of config past 100 kB fails, as on a full disk.
    prlimit --pid "$config_pid" --fsize=100000: || fail "could not limit config's file size"
    make_room() { prlimit --pid "$config_pid" --fsize=unlimited:; }
    reason='larger than the system allows'
fi
before=$(od -An -v -tx1 "$data" | md5sum)
click 18
sleep 0.3
xdotool type --delay 20 "Night"
xdotool key Return
mark=$(debug_mark)
click 4
wait_for 10 visible '^Orvel - not saved$' >/dev/null || fail "no failure box after OK on a full disk"
since "$mark" "save failure shown: The settings could not be saved:.*$reason.*The previous file is unchanged." ||
    fail "the failure box does not say why: $(grep 'save failure shown' "$work/debug.txt" | tail -n1)"
wait_for 10 since "$mark" 'config: idle' || fail "the busy state did not end after OK"
sleep 0.5
visible '^Orvel$' >/dev/null && kill -0 "$config_pid" || fail "the window closed although nothing was saved"
[ "$(od -An -v -tx1 "$data" | md5sum)" = "$before" ] || fail "the settings file changed"
import -window root "$work/failure.png" 2>/dev/null || true
make_room
click 4
wait_for 10 bash -c "! kill -0 $config_pid 2>/dev/null" || fail "OK after making room did not close the window"
name=$(dd if="$data" bs=1 skip=756 count=10 status=none | iconv -f UTF-16LE -t UTF-8)
[ "$name" = Night ] || fail "the name saved by the second OK is [$name]"
[ -n "${ORVEL_E2E_SHOTS:-}" ] && cp "$work"/*.png "$ORVEL_E2E_SHOTS"/ 2>/dev/null
echo "PASS"
