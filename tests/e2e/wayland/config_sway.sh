#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The configuration window as a native Wayland client of sway, headless, beside two terminals
# that sway tiles: the window floats whole at its skin's size, its rounded corners show the
# desktop, each pop-up opens with its top-left corner at its button's bottom-left corner (seen
# in screenshots), and a drag on its surface moves it by as much as the pointer moved.
#   config_sway.sh BUNDLE_DIR POINTER_DRIVE
set -euo pipefail
. "$(dirname "$0")/wayland_common.sh"
. "$(dirname "$0")/config_window_checks.sh"
need sway swaymsg grim foot convert jq

make_sway_runtime
private_session_bus
copy_bundle "$1"
drive=$2

width=1600 height=1000
desktop="32 64 96"
start_sway "$width" "$height"

# node APP_ID: sway's record of that window, wherever it sits in the tree.
node() { swaymsg -t get_tree | jq -c "[recurse(.nodes[]?, .floating_nodes[]?) | select(.app_id == \"$1\")][0] // empty"; }
for n in 1 2; do
    foot sleep 120 >"$work/foot$n.log" 2>&1 &
    pids+=($!)
done
wait_for 10 sh -c "[ \$(swaymsg -t get_tree | grep -c '\"app_id\": \"foot\"') -eq 2 ]" || fail "foot did not open"

start_pointer "$drive"

grim "$work/desktop.png"
QT_QPA_PLATFORM=wayland "$b/config" >"$work/config.log" 2>&1 &
pids+=($!)
wait_for 15 sh -c "swaymsg -t get_tree | grep -q '\"app_id\": \"orvel-config\"'" || fail "the window did not open"
sleep 1  # its first frame
win=$(node orvel-config)
read -r wx wy ww wh < <(jq -r '.rect | "\(.x) \(.y) \(.width) \(.height)"' <<<"$win")
[ "$(jq -r .type <<<"$win")" = floating_con ] || fail "sway tiles the window: $(jq -c .rect <<<"$win")"
[ "$ww $wh" = "1132 528" ] || fail "the window is ${ww}x${wh}, not its skin's 1132x528"
echo "floats whole at $wx,$wy, ${ww}x${wh}, beside two tiled terminals"

grim "$work/shown.png"
corners_show "$work/desktop.png" "$work/shown.png"

# A drag on its surface (left of the profile buttons) by 100 right and 50 down.
pointer move $((wx + 100)) $((wy + 30))
pointer press
sleep 0.3  # the window has asked for the move
for step in 1 2 3 4 5; do pointer move $((wx + 100 + 20 * step)) $((wy + 30 + 10 * step)); done
pointer release
moved() {
    read -r nx ny < <(node orvel-config | jq -r '.rect | "\(.x) \(.y)"')
    local ex=$((nx - wx - 100)) ey=$((ny - wy - 50))
    [ ${ex#-} -le 3 ] && [ ${ey#-} -le 3 ]
}
wait_for 3 moved || fail "dragged by 100,50 from $wx,$wy, the window is at $nx,$ny"
echo "dragged from $wx,$wy to $nx,$ny"
wx=$nx wy=$ny


# dialog_at W H: where sway has the dialog of that size ("x y"), once it is open.
dialog_at() {
    local query="[recurse(.nodes[]?, .floating_nodes[]?) | select(.app_id == \"orvel-config\" and
        .rect.width == $1 and .rect.height == $2)][0] // empty | \"\\(.rect.x) \\(.rect.y)\""
    wait_for 5 sh -c "[ -n \"\$(swaymsg -t get_tree | jq -r '$query')\" ]" || return
    sleep 0.5
    swaymsg -t get_tree | jq -r "$query"
}
shot() { grim "$work/$1.png"; }
every_popup
