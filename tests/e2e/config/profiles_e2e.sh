#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The profile bar end to end: a name and a linked program set in the real window under a
# window manager, applied, used by the agent's foreground watcher, kept across a restart of
# the window; an unplug that keeps the window and its edits; keys the keyboard cannot remap.
#   profiles_e2e.sh BUNDLE_DIR RACING_GAME
set -euo pipefail
# Also when run by hand: the library leaks the sanitizers forgive without a session bus.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/../.." && pwd)/lsan.supp}
. "$(dirname "$0")/../x_session.sh"

bundle_src=$(cd "$1" && pwd)
game=$2
for tool in Xvfb xdotool openbox; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
work=$(mktemp -d /tmp/orvel-profiles-e2e-XXXXXX)
pids=()
cleanup() {
    local status=$?
    stop_started
    if [ $status -ne 0 ] && [ -f "$work/debug.txt" ]; then
        echo "--- debug output"; cat "$work/debug.txt"
        echo "--- kbdsim log (SET lines)"; grep '^SET 05' "$work/kbd.log" || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT


cp -r "$bundle_src" "$work/bundle"
rm -f "$work/bundle/Config/"*
b=$work/bundle
data=$b/Config/Config.data
use_private_world "$work"
block=$XDG_RUNTIME_DIR/orvel/shm.Orvel_Gaming_Keyboard_Share_Data

start_xvfb "$work"
start_openbox

start_kbdsim

profile_sets() { grep '^SET 05 04' "$work/kbd.log" 2>/dev/null || true; }
set_count() { grep -c '^SET ' "$work/kbd.log" 2>/dev/null || true; }
last_bar() { grep 'config: bar' "$work/debug.txt" | tail -n1; }
bar_says() { last_bar | grep -q -- "$1"; }
# text FILE OFFSET UNITS: the UTF-16LE text at OFFSET, up to its terminator.
text_at() {
    tail -c +$(($2 + 1)) "$1" | head -c $(($3 * 2)) | iconv -f UTF-16LE -t UTF-8 | tr -d '\0' |
        head -c 200
}
p2=$((756 + 20864))

"$b/Tessel" &
pids+=($!)
wait_for 10 "$b/winmsg" find Orvel_Gaming_Keyboard_Tessel || fail "the agent's window never appeared"
settle_log || fail "the agent's first send never ended"

"$game" >/dev/null 2>&1 &
pids+=($!)
game_wid=$(timeout 20 xdotool search --sync --name '^Racing Game$' | head -n1)
[ -n "$game_wid" ] || fail "the game's window never appeared"

open_config() {
    "$b/winmsg" post Orvel_Gaming_Keyboard_Tessel 273 6001 || fail "could not post 6001"
    wait_for 10 "$b/winmsg" find Orvel || fail "config's window never appeared"
    config_pid=$(pgrep -n -f "^$b/config" || true)
    [ -n "$config_pid" ] || fail "no config process"
    pids+=("$config_pid")
    wid=$(timeout 10 xdotool search --sync --name '^Orvel$' | head -n1)
    xdotool windowactivate --sync "$wid" 2>/dev/null || true
}
# Centre of a BUTTONPOS rectangle: rect_centre SKIN KEY [X0 Y0] (offset inside the window).
rect_centre() {
    local v
    v=$(sed -n "s/^$2=[^,]*,\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p" \
        "$b/skins/$1" | tr -d '\r')
    read -r x y w h <<< "$v"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    echo "$((X + ${3:-0} + x + w / 2)) $((Y + ${4:-0} + y + h / 2))"
}
click() {
    read -r cx cy <<< "$(rect_centre skin_Config.ini "$1")"
    xdotool mousemove --sync "$cx" "$cy" click 1
}
page_origin=$(sed -n 's/^20=[^,]*,\([0-9]*\),\([0-9]*\),.*/\1 \2/p' "$b/skins/skin_Config.ini" | tr -d '\r')
key_centre() { rect_centre skin_Main.ini "$1" $page_origin; }
# The first visible window that is neither Config's nor the game's.
other_window() {
    local w n
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        n=$(xdotool getwindowname "$w" 2>/dev/null) || continue
        [ "$n" != Orvel ] && [ "$n" != "Racing Game" ] && [ -n "$n" ] && { echo "$w"; return 0; }
    done
    return 1
}
no_other_window() { ! other_window >/dev/null; }
apply() {
    local mark; mark=$(debug_mark)
    click 6
    wait_for 10 since "$mark" 'config: idle' || fail "the busy state did not end ($1)"
    settle_log
}

open_config
wait_for 10 bar_says 'Keyboard connected' || fail "the bar does not say the keyboard is connected"
# The arrival's full send runs before the tray command is handled: let it end.
settle_log || fail "the agent's sends never ended"

# Profile 2 is named "Racing" and linked to the game chosen from the list.
click 10
click 18
sleep 0.3
xdotool type --delay 20 "Racing"
xdotool key Return
wait_for 5 bar_says 'Profile 1|Racing|Profile 3' || fail "the name did not reach the button: $(last_bar)"
mark=$(debug_mark)
click 21
wait_for 10 since "$mark" 'config: chooser lists' || fail "the chooser did not open"
wait_for 10 other_window >/dev/null || fail "the chooser's window is not shown"
chooser=$(other_window)
xdotool windowactivate --sync "$chooser" 2>/dev/null || true
sleep 0.3
xdotool type --delay 30 "racing"
xdotool key Return
wait_for 10 bar_says 'Linked program: racing_game' || fail "the link is not shown: $(last_bar)"

sets_before=$(set_count)
apply "name and link"
new=$(grep '^SET ' "$work/kbd.log" | tail -n +$((sets_before + 1)))
[ "$new" = "SET 05 04 01 05" ] || fail "name and link sent more than the profile selection: [$new]"
[ "$(text_at "$data" $p2 250)" = Racing ] || fail "the file holds no name"
[ "$(text_at "$data" $((p2 + 500)) 500)" = racing_game ] || fail "the file holds no link"
[ "$(text_at "$block" $((128 + p2)) 250)" = Racing ] || fail "the shared block holds no name"
[ "$(text_at "$block" $((128 + p2 + 500)) 500)" = racing_game ] || fail "the shared block holds no link"

# Profile 1 applied; the game to the front switches the keyboard to profile 2.
click 9
apply "profile 1"
[ "$(profile_sets | tail -n1)" = "SET 05 04 00 05" ] || fail "profile 1 was not selected"
xdotool windowactivate --sync "$game_wid" || fail "could not bring the game to the front"
wait_for 10 bash -c "grep '^SET 05 04' '$work/kbd.log' | tail -n1 | grep -q 'SET 05 04 01 05'" \
    || fail "the game in front did not switch the keyboard to profile 2"

# Closed and opened again, the button still reads "Racing".
click 5
wait_for 10 bash -c "! kill -0 $config_pid 2>/dev/null" || fail "Cancel did not close config"
mark=$(debug_mark)
open_config
wait_for 10 since "$mark" 'config: bar Profile 1|Racing|' || fail "the name is gone after reopening"

# Caps Lock (skin key 84, the 45th key of the map) opens nothing; A (85) opens its page.
read -r cx cy <<< "$(key_centre 84)"
xdotool mousemove --sync "$cx" "$cy" click 1
sleep 1.5
! other_window >/dev/null || fail "Caps Lock opened a window: $(xdotool getwindowname "$(other_window)")"
# An edit not applied yet: profile 3 chosen and named.
click 11
click 18
sleep 0.3
xdotool type --delay 20 "Kept"
xdotool key Return
wait_for 5 bar_says 'Racing|Kept|' || fail "the new name is not shown: $(last_bar)"
read -r cx cy <<< "$(key_centre 85)"
xdotool mousemove --sync "$cx" "$cy" click 1
wait_for 10 other_window >/dev/null || fail "A opened no page"

page=$(other_window)
# On the page, B pressed and OK: A now sends B, not yet applied.
page_click() {
    read -r x y w h <<< "$(sed -n "s/^$1=[^,]*,\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p" \
        "$b/skins/skin_Nkey_function.ini" | tr -d '\r')"
    eval "$(xdotool getwindowgeometry --shell "$page")"
    xdotool mousemove --sync $((X + x + w / 2)) $((Y + y + h / 2)) click 1
}
sleep 0.5
# A click on the page's field starts the capture (the field sits in the page area).
eval "$(xdotool getwindowgeometry --shell "$page")"
xdotool mousemove --sync $((X + 20 + 30 + 150)) $((Y + 112 + 44 + 16)) click 1
sleep 0.5
xdotool key b
sleep 0.3
page_click 3
wait_for 10 no_other_window || fail "the normal-key page did not close: $(xdotool getwindowname "$(other_window)")"

# Unplugged: the window stays and says so, and the unapplied edits are kept. Applied now,
# they reach the keyboard when it returns.
"$b/kbdsim" unplug >/dev/null
wait_for 10 bar_says 'Keyboard disconnected' || fail "the bar does not say disconnected: $(last_bar)"
kill -0 "$config_pid" || fail "config closed when the keyboard left"
wait_for 5 bar_says 'Racing|Kept|' || fail "the unapplied edit is gone after the unplug: $(last_bar)"
sets_before=$(set_count)
apply "while unplugged"
[ "$(set_count)" = "$sets_before" ] || fail "something was sent to an unplugged keyboard"
[ "$(text_at "$data" $((756 + 2 * 20864)) 250)" = Kept ] || fail "the file misses the edit"
[ "$(od -An -t d4 -N4 "$data" | tr -d ' ')" = 2 ] || fail "the file misses profile 3"
[ "$(od -An -t u1 -j $((756 + 2 * 20864 + 1800 + 45)) -N1 "$data" | tr -d ' ')" = 5 ] \
    || fail "the file misses the remap of A"
maps_before=$(grep -c '^SET 06 F0 02 ' "$work/kbd.log" || true)
# Counted before the plug: the full send may already be under way when the bar says connected.
selections_before=$(profile_sets | wc -l)
"$b/kbdsim" plug >/dev/null
wait_for 10 bar_says 'Keyboard connected' || fail "the bar does not say connected again"
wait_for 30 bash -c "grep '^SET 05 04' '$work/kbd.log' | tail -n +$((selections_before + 1)) | \
    grep -q 'SET 05 04 02 05'" || fail "the keyboard did not receive profile 3 after plugging"
# Profile 3's key map report, with B (05) where the matrix has A (byte 64 + 56).
wait_for 30 bash -c "grep '^SET 06 F0 02 ' '$work/kbd.log' | tail -n +$((maps_before + 1)) | \
    awk '{ print \$122 }' | grep -qx 05" || fail "the keyboard did not receive the remap of A"
kill -0 "$config_pid" || fail "config ended"
echo "PASS"
