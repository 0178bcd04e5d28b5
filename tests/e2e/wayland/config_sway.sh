#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The configuration window as a native Wayland client of sway, headless, beside two terminals
# that sway tiles: the window floats whole at its skin's size, its rounded corners show the
# desktop, each pop-up opens with its top-left corner at its button's bottom-left corner (seen
# in screenshots), and a drag on its surface moves it by as much as the pointer moved.
#   config_sway.sh BUNDLE_DIR POINTER_DRIVE
set -euo pipefail
. "$(dirname "$0")/wayland_common.sh"
need sway swaymsg grim foot convert jq

as_user=()
owner=
if [ "$(id -u)" -eq 0 ]; then
    need setpriv
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    owner=65534:65534
fi
make_runtime "$owner"
private_session_bus
copy_bundle "$1"
drive=$2

width=1600 height=1000
desktop="32 64 96"
cat >"$work/sway.config" <<CONFIG
xwayland disable
output HEADLESS-1 resolution ${width}x${height} bg #204060 solid_color
default_border none
CONFIG
chmod 644 "$work/sway.config"
env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman HOME="$work" \
    "${as_user[@]}" sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
pids+=($!)
socket() { ls "$XDG_RUNTIME_DIR" | grep -E '^wayland-[0-9]+$' | head -n1; }
ipc() { ls "$XDG_RUNTIME_DIR" | grep -E '^sway-ipc\..*\.sock$' | head -n1; }
ready() { [ -n "$(socket)" ] && [ -n "$(ipc)" ]; }
wait_for 10 ready || fail "sway did not start"
export WAYLAND_DISPLAY=$(socket) SWAYSOCK=$XDG_RUNTIME_DIR/$(ipc)

# node APP_ID: sway's record of that window, wherever it sits in the tree.
node() { swaymsg -t get_tree | jq -c "[recurse(.nodes[]?, .floating_nodes[]?) | select(.app_id == \"$1\")][0] // empty"; }
for n in 1 2; do
    foot sleep 120 >"$work/foot$n.log" 2>&1 &
    pids+=($!)
done
wait_for 10 sh -c "[ \$(swaymsg -t get_tree | grep -c '\"app_id\": \"foot\"') -eq 2 ]" || fail "foot did not open"

# The pointer sway lacks, kept connected for the whole test.
mkfifo "$work/pointer"
"$drive" ${width}x${height} <"$work/pointer" >"$work/pointer.log" 2>&1 &
pids+=($!)
exec 3>"$work/pointer"
said=0
pointer() {
    echo "$*" >&3
    said=$((said + 1))
    wait_for 5 sh -c "[ \$(grep -c '^ok' '$work/pointer.log') -ge $said ]" ||
        fail "the pointer did not take '$*': $(cat "$work/pointer.log")"
}
click() { pointer move "$1" "$2"; pointer press; pointer release; }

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

# The mask cuts the corners (white at 0..2 of config_mask.png): what was there before shows.
grim "$work/shown.png"
for corner in "1 1" "$((ww - 2)) 1" "1 $((wh - 2))" "$((ww - 2)) $((wh - 2))"; do
    read -r cx cy <<<"$corner"
    was=$(pixel "$work/desktop.png" $((wx + cx)) $((wy + cy)))
    now=$(pixel "$work/shown.png" $((wx + cx)) $((wy + cy)))
    [ "$now" = "$was" ] || fail "the corner at $cx,$cy shows $now, not what lies below ($was)"
done
[ "$(pixel "$work/shown.png" $((wx + 10)) $((wy + 10)))" != "$(pixel "$work/desktop.png" $((wx + 10)) $((wy + 10)))" ] ||
    fail "the window does not cover its own pixels"
echo "its cut corners show what lies below"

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

# popup_under NAME X Y W H [EX EY]: a click on the button at that rectangle of the screen opens
# a pop-up whose top-left corner is the button's bottom-left one, or (EX, EY) where the list
# belongs elsewhere (within 2 pixels). The pop-up is
# what changed on the screen near the button, leaving out the button itself (its look changes
# under the pointer) and the pointer.
popup_under() {
    local name=$1 x=$2 y=$3 w=$4 h=$5 ex=${6:-$2} ey=${7:-$(($3 + $5))}
    local cx=$((x + w / 2)) cy=$((y + h / 2))
    local ax=$(((ex < x ? ex : x) - 150)) ay=$((y + h - 150))
    pointer move $cx $cy  # the pointer where it will be in the next picture too
    sleep 0.2
    grim "$work/$name-before.png"
    pointer press
    pointer release
    local box=
    opened() {
        grim "$work/$name-open.png"
        box=$(convert "$work/$name-before.png" "$work/$name-open.png" -compose difference -composite \
            -crop 500x450+$ax+$ay +repage -fill black \
            -draw "rectangle $((x - ax)),$((y - ay)) $((x + w - 1 - ax)),$((y + h - 1 - ay))" \
            -draw "rectangle $((cx - ax)),$((cy - ay)) $((cx + 32 - ax)),$((cy + 32 - ay))" \
            -threshold 0 -format '%@' info: 2>/dev/null)
        [ -n "$box" ] && [ "${box%%x*}" -gt 40 ]
    }
    wait_for 5 opened || fail "$name: no pop-up opened"
    local px py
    IFS=+ read -r _ px py <<<"$box"
    px=$((px + ax)) py=$((py + ay))
    local ox=$((px - ex)) oy=$((py - ey))
    [ ${ox#-} -le 2 ] && [ ${oy#-} -le 2 ] ||
        fail "$name: the pop-up opened at $px,$py, not at $ex,$ey (its button at $x,$y ${w}x${h})"
    echo "$name: pop-up at $px,$py (button at $x,$y ${w}x${h})"
    click 5 $((height - 5))  # elsewhere: the pop-up closes
    sleep 0.3
}
popup_under menu $((wx + 1006)) $((wy + 16)) 32 32

# sized W H: where sway has the window of that size ("x y"), once it is open.
sized() {
    swaymsg -t get_tree | jq -r "[recurse(.nodes[]?, .floating_nodes[]?) |
        select(.app_id == \"orvel-config\" and .rect.width == $1 and .rect.height == $2)][0] //
        empty | \"\(.rect.x) \(.rect.y)\""
}
# open_dialog W H X Y: clicks (X, Y) and waits for the dialog of that size; its place in dx dy.
open_dialog() {
    click "$3" "$4"
    wait_for 5 sh -c "swaymsg -t get_tree | jq -e '[recurse(.nodes[]?, .floating_nodes[]?) | select(.rect.width == $1 and .rect.height == $2)] | length > 0' >/dev/null" ||
        fail "no ${1}x$2 dialog opened"
    sleep 0.5
    read -r dx dy < <(sized "$1" "$2")
}
# The assignment dialog of G1 (main page at 16,76, G1 at 20,122 in it).
g1() { open_dialog 560 420 $((wx + 16 + 20 + 28)) $((wy + 76 + 122 + 18)); }
g1
# Media tab at 280,72; its page at 20,112, with the drop-down at 30,40 in it.
click $((dx + 280 + 63)) $((dy + 72 + 18))
sleep 0.5
popup_under media $((dx + 20 + 30)) $((dy + 112 + 40)) 300 36
# The combination page (tab at 410,72) and its special keys at 30,156 in the page.
click $((dx + 410 + 63)) $((dy + 72 + 18))
sleep 0.5
popup_under special-keys $((dx + 20 + 30)) $((dy + 112 + 156)) 300 36
click $((dx + 424 + 58)) $((dy + 364 + 18))  # Cancel
sleep 0.5

# The macro manager (button at 840,14): a new macro (at 24,152), then the list under the name
# field (at 28,108, 182x28), opened by the button beside it (at 214,104); OK at 560,504.
open_dialog 820 560 $((wx + 840 + 75)) $((wy + 14 + 18))
click $((dx + 24 + 54)) $((dy + 152 + 18))
sleep 0.3
popup_under macro-manager-list $((dx + 214)) $((dy + 104)) 36 36 $((dx + 27)) $((dy + 108 + 28 + 1))
click $((dx + 560 + 58)) $((dy + 504 + 18))
sleep 0.5
# G1's macro page (tab at 150,72): the list under its drop-down at 30,40 in the page.
g1
click $((dx + 150 + 63)) $((dy + 72 + 18))
sleep 0.5
popup_under macro-page-list $((dx + 20 + 30)) $((dy + 112 + 40)) 244 36 $((dx + 20 + 30)) $((dy + 112 + 40 + 36 + 1))
