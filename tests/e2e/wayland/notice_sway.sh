#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The notice under sway, headless: after a profile is chosen on the (simulated) keyboard, a
# layer surface at the bottom right in the notice colour, above the focused window without
# taking the focus, gone after its two seconds.
# Then keys captured in the application's own window: sway passes its shortcuts on to it.
#   notice_sway.sh BUNDLE_DIR SHORTCUTS_PROBE
set -euo pipefail
. "$(dirname "$0")/wayland_common.sh"
need sway swaymsg grim foot convert

make_sway_runtime
private_session_bus
copy_bundle "$1"

width=1024 height=768
start_sway "$width" "$height"

# The id of the focused node: in sway's tree each node's "id" comes before its "focused".
focused() {
    swaymsg -t get_tree | awk '/"id":/ { id = $2 } /"focused": true/ { sub(",", "", id); print id }'
}
foot sleep 120 >"$work/foot.log" 2>&1 &
pids+=($!)
wait_for 10 sh -c "swaymsg -t get_tree | grep -q '\"app_id\": \"foot\"'" || fail "foot did not open"
wait_for 5 sh -c "test \"\$(swaymsg -t get_tree | grep -c '\"focused\": true')\" -ge 1"
before=$(focused)
foot_id=$(swaymsg -t get_tree | awk '/"id":/ { id = $2 } /"app_id": "foot"/ { sub(",", "", id); print id }')
[ -n "$before" ] && [ "$before" = "$foot_id" ] || fail "foot ($foot_id) is not focused ($before)"

# The agent with the simulated keyboard; the agent starts osd.
export FEATLINK_BACKEND=sim
"$b/kbdsim" serve --log "$work/kbd.log" >/dev/null 2>&1 &
pids+=($!)
wait_for 5 test -S "$XDG_RUNTIME_DIR/orvel/kbdsim.socket" || fail "kbdsim did not start"
QT_QPA_PLATFORM=offscreen "$b/Tessel" >"$work/agent.log" 2>&1 &
pids+=($!)
wait_for 10 "$b/winmsg" find Orvel_Gaming_Keyboard_OSD || fail "the agent did not start osd"
osd_pid=$(pgrep -n -f "^$b/osd" || true)
[ -n "$osd_pid" ] || fail "no osd process"
pids+=($osd_pid)
wait_for 5 grep -q "notices through" "$work/debug.txt" || fail "osd chose no surface"
grep -q "notices through layer-shell" "$work/debug.txt" || fail "osd did not take the layer shell"

# Inside the strip, 4 pixels left of its right edge and half way up: background, no text.
margin=10
inside_x=$((width - margin - 4)) inside_y=$((height - margin - 28))
beside_x=$((width - margin / 2)) # in the margin, right of the strip
grim "$work/before.png"
under=$(pixel "$work/before.png" $inside_x $inside_y)
beside_before=$(pixel "$work/before.png" $beside_x $inside_y)

# Profile 3 chosen on the keyboard: the agent asks osd for the notice "M3".
"$b/kbdsim" event 0x1000 3
sent=$SECONDS
# The notice colour RGB(1, 94, 171) at the default alpha 125 over what lies below.
expected=$(blend "1 94 171" "$under" 125)
shown() { grim "$work/shown.png" && near "$(pixel "$work/shown.png" $inside_x $inside_y)" "$expected" 3; }
wait_for 2 shown || fail "no notice at the bottom right: $(pixel "$work/shown.png" $inside_x $inside_y), expected $expected over $under"
near "$(pixel "$work/shown.png" $beside_x $inside_y)" "$beside_before" 0 ||
    fail "the strip reaches into the margin at the corner"
[ "$(focused)" = "$before" ] || fail "the focus moved from '$before' to '$(focused)'"
swaymsg -t get_tree | grep -q '"app_id": "osd"\|"name": "osd"' && fail "osd made a window of its own"

# Gone once its two seconds are over (and not before the first of them is).
sleep 0.5
grim "$work/still.png"
near "$(pixel "$work/still.png" $inside_x $inside_y)" "$expected" 3 || fail "the notice ended early"
gone() { grim "$work/gone.png" && near "$(pixel "$work/gone.png" $inside_x $inside_y)" "$under" 2; }
sleep 1.8
wait_for 2 gone || fail "the notice is still shown after its time"
[ $((SECONDS - sent)) -ge 2 ] || fail "gone too soon"
[ "$(focused)" = "$before" ] || fail "the focus moved when the notice ended"
kill -0 "$osd_pid" || fail "osd ended"

# A message notice is placed at a fixed width first and sized to its text at the first tick:
# the surface changes size before the compositor has configured it.
"$b/winmsg" post Orvel_Gaming_Keyboard_OSD 1324 50 0
wait_for 2 shown || fail "no message notice: $(pixel "$work/shown.png" $inside_x $inside_y)"
sleep 0.3
grim "$work/message.png"
near "$(pixel "$work/message.png" $((width - 236)) $inside_y)" "$under" 2 ||
    fail "the message strip kept its first width"
kill -0 "$osd_pid" || fail "osd ended"
echo "notice shown over foot at ($inside_x, $inside_y) as $expected and gone after its time"

# Keys captured in the application's own window: the compositor is asked to pass every key on,
# and says it does; asked again after the first inhibitor ended, without a protocol error.
probe_shortcuts "$2"
[ "$probe_said" = inhibitor ] || fail "the probe got '$probe_said'"
grep -q "the desktop passes its shortcuts on" "$work/debug.txt" || fail "sway did not grant it"
# libwayland's trace names an object `@N` up to 1.22 and `#N` from 1.23.
[ "$(grep -c 'zwp_keyboard_shortcuts_inhibit_manager_v1[@#][0-9]*\.inhibit_shortcuts' "$work/probe.log")" = 2 ] ||
    fail "not asked twice: $(grep -c inhibit_shortcuts "$work/probe.log")"
! grep -q "error" "$work/probe.log" || fail "a protocol error: $(grep error "$work/probe.log")"
echo "shortcuts passed on to the capturing window"
