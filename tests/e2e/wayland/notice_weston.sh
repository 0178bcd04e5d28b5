#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The notice under weston, headless: no layer shell, no shell extension, no X server. osd must
# show nothing at all (never an ordinary window, which would take the focus) and keep running.
# Then keys captured in the application's own window: weston cannot be asked to pass its
# shortcuts on, so the window says which keys the desktop keeps.
#   notice_weston.sh BUNDLE_DIR SHORTCUTS_PROBE
set -euo pipefail
. "$(dirname "$0")/wayland_common.sh"
need weston weston-screenshooter compare

make_runtime
private_session_bus
copy_bundle "$1"

# --debug offers the screenshot protocol; pixman so that the headless output is drawn at all.
weston --backend=headless-backend.so --use-pixman --socket=wayland-orvel --width=800 \
    --height=600 --debug --idle-time=0 --no-config >"$work/weston.log" 2>&1 &
weston_pid=$!
pids+=($weston_pid)
wait_for 10 test -S "$XDG_RUNTIME_DIR/wayland-orvel" || fail "weston did not start"
export WAYLAND_DISPLAY=wayland-orvel

# shot NAME: the screen as weston draws it, below its panel (whose clock changes).
shot() {
    mkdir -p "$work/$1"
    (cd "$work/$1" && timeout 10 weston-screenshooter >/dev/null) || fail "no screenshot"
    convert "$work/$1"/*.png -crop 800x540+0+60 +repage "$work/$1.png"
}
sleep 1  # the shell's background and panel
shot before

# osd's own Wayland traffic, every request it sends.
WAYLAND_DEBUG=client start_osd
grep -q "notices through none" "$work/debug.txt" || fail "osd chose a surface: $(cat "$work/debug.txt")"

"$b/winmsg" post Orvel_Gaming_Keyboard_OSD 1324 40 0x20000
sleep 0.3
shot profile
"$b/winmsg" post Orvel_Gaming_Keyboard_OSD 1324 50 0
"$b/winmsg" post Orvel_Gaming_Keyboard_OSD 1324 70 0
sleep 0.3
shot macro
for s in profile macro; do
    diff=$(compare -metric AE "$work/before.png" "$work/$s.png" null: 2>&1) || true
    [ "$diff" = 0 ] || fail "the screen changed during the $s notice ($diff pixels)"
done
# libwayland's trace names an object `@N` up to 1.22 and `#N` from 1.23.
grep -q "wl_display[@#]1\.get_registry" "$work/osd.log" || fail "no trace of osd's Wayland requests"
! grep -E "create_surface|get_xdg_surface|get_toplevel" "$work/osd.log" ||
    fail "osd made a Wayland surface"

kill -0 "$osd_pid" || fail "osd crashed"
kill -0 "$weston_pid" || fail "weston ended"
sleep 2  # the notices end on their own
"$b/winmsg" post Orvel_Gaming_Keyboard_OSD 16 0 0  # WM_CLOSE
wait_for 5 sh -c "! kill -0 $osd_pid 2>/dev/null" || fail "osd did not end on WM_CLOSE"
wait "$osd_pid" || fail "osd ended with status $?"
echo "weston: no surface for three notices, screen unchanged, osd ended cleanly"

probe_shortcuts "$2"
[ "$probe_said" = note ] || fail "the probe got '$probe_said'"
echo "weston: the capturing window says the desktop keeps its shortcuts"
