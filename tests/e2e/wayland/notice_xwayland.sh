#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The notice through Xwayland where the compositor has neither layer shell nor the shell
# extension (GNOME without it): an X window of depth 32 whose pixels carry the alpha, since
# such compositors draw X windows without looking at the opacity property. weston with its
# Xwayland stands in for the compositor.
#   notice_xwayland.sh BUNDLE_DIR
set -euo pipefail
. "$(dirname "$0")/wayland_common.sh"
need weston weston-screenshooter Xwayland xwininfo convert

make_runtime
private_session_bus
copy_bundle "$1"

width=800 height=600
weston --backend=headless-backend.so --use-pixman --socket=wayland-orvel --width=$width \
    --height=$height --debug --idle-time=0 --no-config --xwayland >"$work/weston.log" 2>&1 &
pids+=($!)
wait_for 10 grep -q "xserver listening on display" "$work/weston.log" || fail "no Xwayland"
export WAYLAND_DISPLAY=wayland-orvel
export DISPLAY=$(sed -nE 's/.*xserver listening on display (:[0-9]+).*/\1/p' "$work/weston.log")

shot() {
    mkdir -p "$work/$1"
    (cd "$work/$1" && timeout 10 weston-screenshooter >/dev/null) || fail "no screenshot"
    mv "$work/$1"/*.png "$work/$1.png"
}
sleep 1
shot before

start_osd
grep -q "notices through X11" "$work/debug.txt" || fail "osd did not take X11: $(cat "$work/debug.txt")"
"$b/winmsg" post Orvel_Gaming_Keyboard_OSD 1324 40 0x20000
strip() { xwininfo -root -tree | grep -E '^ +0x[0-9a-f]+ "osd": \("osd" "osd"\) +[0-9]+x56\+' | awk '{print $1}'; }
has_strip() { [ -n "$(strip)" ]; }
wait_for 3 has_strip || fail "no strip on the X server: $(xwininfo -root -tree | grep osd)"
info=$(xwininfo -id "$(strip)")
grep -q "Depth: 32" <<<"$info" || fail "the strip is not a 32-bit window: $info"
grep -q -- "-geometry [0-9]*x56-10-10" <<<"$info" || fail "not at the bottom right: $info"

margin=10
x=$((width - margin - 4)) y=$((height - margin - 28))
sleep 0.3
shot shown
expected=$(blend "1 94 171" "$(pixel "$work/before.png" $x $y)" 125)
near "$(pixel "$work/shown.png" $x $y)" "$expected" 3 ||
    fail "strip pixel $(pixel "$work/shown.png" $x $y), expected $expected"
kill -0 "$osd_pid" || fail "osd ended"
echo "Xwayland: 32-bit strip at the bottom right, pixel $expected as blended"
