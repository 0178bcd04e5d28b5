#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The configuration application end to end with real processes under a private X server:
# kbdsim, Tessel and config in a temporary copy of the bundle with its own runtime folder,
# driven by xdotool at the skin's rectangles; with WM "openbox", under that window manager
# (which reparents every window into a frame), else with none.
#   config_e2e.sh BUNDLE_DIR [WM]
set -euo pipefail
# Also when run by hand: the library leaks the sanitizers forgive without a session bus.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/../.." && pwd)/lsan.supp}
. "$(dirname "$0")/../x_session.sh"

bundle_src=$(cd "$1" && pwd)
wm=${2:-none}
if [ "$wm" = openbox ] && ! command -v openbox >/dev/null; then
    echo "SKIP: openbox is not installed"
    exit 77
fi
work=$(mktemp -d /tmp/orvel-config-e2e-XXXXXX)
pids=()
cleanup() {
    local status=$?
    stop_started
    if [ $status -ne 0 ] && [ -f "$work/debug.txt" ]; then
        echo "--- debug output"; cat "$work/debug.txt"
        echo "--- kbdsim log (tail)"; tail -n 5 "$work/kbd.log" || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

step() { echo "$(date +%T.%N | cut -c1-12) $*" >> "$work/debug.txt"; }

cp -r "$bundle_src" "$work/bundle"
rm -f "$work/bundle/Config/"*
b=$work/bundle
use_private_world "$work"

start_xvfb "$work"

if [ "$wm" = openbox ]; then
    openbox >/dev/null 2>&1 &
    pids+=($!)
    wait_for 30 wm_managing || fail "openbox did not take the screen"
fi

start_kbdsim

set_lines() { grep -c '^SET ' "$work/kbd.log" 2>/dev/null || true; }
shown() { grep -q "config: profile $1 shown" "$work/debug.txt"; }
since_mark() { tail -n +"$(($1 + 1))" "$work/debug.txt"; }

# A first run of the agent writes the default settings file; profile 4 then gets a remapped
# key and a linked program, so that copying it to another profile changes what is sent.
"$b/Tessel" &
first_agent=$!
pids+=("$first_agent")
wait_for 20 test -s "$b/Config/Config.data" || fail "the agent wrote no settings file"
kill "$first_agent"
wait "$first_agent" 2>/dev/null || true
data=$b/Config/Config.data
p4=$((756 + 3 * 20864))
printf '\x04' | dd of="$data" bs=1 seek=$((p4 + 1800 + 30)) conv=notrunc status=none   # keyMap[30]
printf 'g\0a\0m\0e\0.\0b\0i\0n\0\0\0' |
    dd of="$data" bs=1 seek=$((p4 + 500)) conv=notrunc status=none                   # linkedProgram

# The agent starts and sends everything.
"$b/Tessel" &
pids+=($!)
wait_for 10 "$b/winmsg" find Orvel_Gaming_Keyboard_Tessel || fail "the agent's window never appeared"
if ! wait_for 5 test -e "$XDG_RUNTIME_DIR/orvel/shm.Orvel_Gaming_Keyboard_Share_Data"; then
    echo "SKIP: this agent publishes no shared block"
    exit 77
fi
settle_log || fail "the agent's first send never ended"

# Config starts from the tray command and shows the agent's record (profile 1).
"$b/winmsg" post Orvel_Gaming_Keyboard_Tessel 273 6001 || fail "could not post 6001"
wait_for 10 "$b/winmsg" find Orvel || fail "config's window never appeared"
config_pid=$(pgrep -n -f "^$b/config" || true)
[ -n "$config_pid" ] || fail "no config process"
pids+=("$config_pid")
wid=$(timeout 20 xdotool search --sync --name '^Orvel$' | head -n1)
wait_for 5 shown 1 || fail "config did not show profile 1"
# The keyboard's arrival holds the agent for a while and then sends everything once more;
# the tray command is handled after that, so once Config is up the log only has to settle.
settle_log || fail "the agent's sends never ended"

# Centre of a BUTTONPOS rectangle of skin_Config.ini, in screen coordinates.
rect_centre() {
    local v
    v=$(sed -n "s/^$1=[^,]*,\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p" \
        "$b/skins/skin_Config.ini" | tr -d '\r')
    read -r x y w h <<< "$v"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    echo "$((X + x + w / 2)) $((Y + y + h / 2))"
}
click() {
    read -r cx cy <<< "$(rect_centre "$1")"
    xdotool mousemove --sync "$cx" "$cy" click 1
}

# A pop-up opens under its button wherever its window is: G1's assignment dialog is dragged by
# its background, then the media page's menu opens. Its place is worked out from the skins.
skin_rect() {
    sed -n "s/^$2=[^,]*,\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p" \
        "$b/skins/$1" | tr -d '\r'
}
window_xy() { eval "$(xdotool getwindowgeometry --shell "$1")"; echo "$X $Y"; }
read -r px py _ _ <<< "$(skin_rect skin_Config.ini 20)"
read -r gx gy gw gh <<< "$(skin_rect skin_Main.ini 1)"
read -r wx wy <<< "$(window_xy "$wid")"
xdotool mousemove --sync $((wx + px + gx + gw / 2)) $((wy + py + gy + gh / 2)) click 1
wait_for 10 bash -c "xdotool search --onlyvisible --name '^Key Assignment - G1$' >/dev/null" \
    || fail "G1's assignment dialog never appeared"
dlg=$(xdotool search --onlyvisible --name '^Key Assignment - G1$' | head -n1)
read -r dx dy <<< "$(window_xy "$dlg")"
xdotool mousemove --sync $((dx + 8)) $((dy + 200)) mousedown 1
xdotool mousemove --sync $((dx + 38)) $((dy + 215))
xdotool mousemove --sync $((dx + 68)) $((dy + 240)) mouseup 1
moved() { [ "$(window_xy "$dlg")" = "$((dx + 60)) $((dy + 40))" ]; }
wait_for 5 moved || fail "the dialog was not dragged: at $(window_xy "$dlg"), from $dx $dy"
dx=$((dx + 60)); dy=$((dy + 40))
read -r tx ty tw th <<< "$(skin_rect skin_function.ini 7)"
xdotool mousemove --sync $((dx + tx + tw / 2)) $((dy + ty + th / 2)) click 1
read -r ax ay _ _ <<< "$(skin_rect skin_function.ini 9)"
read -r mx my mw mh <<< "$(skin_rect skin_media.ini 1)"
# The menu is Config's one mapped window named after the program itself (or its desktop entry).
menu_at() {
    xwininfo -root -tree | sed -n 's/.*"\(orvel-\)\{0,1\}config": ("[^"]*" "[^"]*") *[0-9]*x[0-9]*+[-0-9]*+[-0-9]* *+\([-0-9]*\)+\([-0-9]*\)$/\2 \3/p' |
        head -n1 | grep .
}
# On a loaded machine the media page may not be up yet when its button is clicked: click
# again until the menu opens.
for _ in 1 2 3 4 5; do
    xdotool mousemove --sync $((dx + ax + mx + mw / 2)) $((dy + ay + my + mh / 2)) click 1
    wait_for 2 menu_at >/dev/null && break
done
menu_at >/dev/null || fail "the media menu never opened"
[ "$(menu_at)" = "$((dx + ax + mx)) $((dy + ay + my + mh))" ] \
    || fail "the media menu opened at $(menu_at), not under its button at $((dx + ax + mx)) $((dy + ay + my + mh))"
xdotool key Escape
read -r cx cy cw ch <<< "$(skin_rect skin_function.ini 4)"
xdotool mousemove --sync $((dx + cx + cw / 2)) $((dy + cy + ch / 2)) click 1
wait_for 5 bash -c "! xdotool search --onlyvisible --name '^Key Assignment - G1$' >/dev/null" \
    || fail "the assignment dialog did not close on Cancel"

# Profile 3, then Apply: exactly the profile selection goes to the keyboard.
before=$(set_lines)
step "apply profile 3 from line $before"
mark=$(debug_mark)
click 11
wait_for 5 shown 3 || fail "profile 3 not shown after its button"
click 6
wait_for 10 bash -c "tail -n +$((mark + 1)) '$work/debug.txt' | grep -q 'config: idle'" \
    || fail "the busy state did not end"
settle_log
new=$(grep '^SET ' "$work/kbd.log" | tail -n +$((before + 1)))
[ "$new" = "SET 05 04 02 05" ] || fail "apply of profile 3 sent: [$new]"
[ "$(stat -c %s "$data")" = 105076 ] || fail "the settings file has the wrong size"
[ "$(od -An -t d4 -N4 "$data" | tr -d ' ')" = 2 ] || fail "the settings file does not hold profile 3"
since_mark "$mark" | grep -q 'config: busy' || fail "config was never busy"

# Profile 4 chosen on the keyboard is shown at once.
"$b/kbdsim" event 0x1000 4 >/dev/null
wait_for 10 shown 4 || fail "profile 4 from the keyboard not shown"

# Export profile 4 from the menu, import it into profile 2, apply: the two are identical
# and the keyboard gets profile 2's key map and key functions.
profile_file=$work/exported.gkp
# The visible top-level window that is not Config's own: the file dialog.
dialog_window() {
    local w
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        [ "$(xdotool getwindowname "$w")" != Orvel ] && { echo "$w"; return 0; }
    done
    return 1
}
menu_file() {  # menu_file DOWNS PATH: a menu item by its place, then a file name typed in
    click 3
    sleep 0.5
    for ((i = 0; i < $1; i++)); do xdotool key Down; done
    xdotool key Return
    wait_for 10 dialog_window >/dev/null || return 1
    # Without a window manager the keyboard follows the pointer.
    eval "$(xdotool getwindowgeometry --shell "$(dialog_window)")"
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    sleep 0.3
    xdotool key ctrl+a
    xdotool type --delay 5 "$2"
    xdotool key Return
    if [ "${3:-}" = confirm ]; then
        # An import names the profile it brings and asks first: OK.
        wait_for 10 bash -c "xdotool search --onlyvisible --name '^Import Profile$' | grep -q ." \
            || return 1
        eval "$(xdotool getwindowgeometry --shell \
            "$(xdotool search --onlyvisible --name '^Import Profile$' | head -n1)")"
        xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
        sleep 0.3
        xdotool key Return
    fi
    wait_for 10 bash -c "! xdotool search --onlyvisible --name . | while read -r w; do \
        [ \"\$(xdotool getwindowname \$w)\" != Orvel ] && echo \$w; done | grep -q ." || return 1
}
menu_file 2 "$profile_file" || fail "the export dialog never opened or closed"
wait_for 10 test -s "$profile_file" || fail "export wrote nothing"
[ "$(stat -c %s "$profile_file")" = 20864 ] || fail "exported file has the wrong size"

click 10
wait_for 5 bash -c "grep 'config: profile' '$work/debug.txt' | tail -n1 | grep -q 'profile 2 shown'" \
    || fail "profile 2 not selected"
menu_file 1 "$profile_file" confirm || fail "the import dialog never opened"
wait_for 5 grep -q "config: import .* done" "$work/debug.txt" || fail "the import did not happen"
before=$(set_lines)
mark=$(debug_mark)
click 6
wait_for 10 bash -c "tail -n +$((mark + 1)) '$work/debug.txt' | grep -q 'config: idle'" \
    || fail "the busy state did not end after the import's apply"
settle_log
profile_bytes() { tail -c +$((756 + $1 * 20864 + 1)) "$data" | head -c 20864; }
cmp -s <(profile_bytes 1) <(profile_bytes 3) || fail "profiles 2 and 4 differ after export and import"
sent=$(grep '^SET ' "$work/kbd.log" | tail -n +$((before + 1)))
echo "$sent" | grep -q '^SET 06 F0 01 ' || fail "profile 2's new key map did not reach the keyboard: [$sent]"

# A second start ends at once and brings the first one forward.
"$b/config" || fail "a second start failed"
wait_for 5 grep -q "config: raised" "$work/debug.txt" || fail "the first Config was not raised"
kill -0 "$config_pid" || fail "the first Config ended"

# Unplugging the keyboard leaves Config open; its bar says the keyboard has gone.
"$b/kbdsim" unplug >/dev/null
wait_for 10 bash -c "grep 'config: bar' '$work/debug.txt' | tail -n1 | grep -q 'Keyboard disconnected'" \
    || fail "config does not show the keyboard as disconnected"
kill -0 "$config_pid" || fail "config ended when the keyboard left"
echo "PASS"
