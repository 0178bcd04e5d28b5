#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# osd started before its desktop, with the environment naming the Wayland display that is not
# there yet (an agent started early at log-in): once sway is up, the next notice shows, as a
# layer surface at the bottom right.
#   notice_late_sway.sh BUNDLE_DIR
set -euo pipefail
. "$(dirname "$0")/wayland_common.sh"
need sway grim convert

make_sway_runtime
private_session_bus
copy_bundle "$1"
# The socket sway makes first in a fresh runtime folder.
export WAYLAND_DISPLAY=wayland-1

start_osd
grep -q "notices through none" "$work/debug.txt" || fail "osd found a surface before the desktop"
"$b/winmsg" post Orvel_Gaming_Keyboard_OSD 1324 40 0x20000  # shown nowhere, and no harm done
sleep 2.5 # its two seconds are over
kill -0 "$osd_pid" || fail "osd ended at a notice with no desktop"

width=1024 height=768
cat >"$work/sway.config" <<CONFIG
xwayland disable
output HEADLESS-1 resolution ${width}x${height} bg #204060 solid_color
CONFIG
chmod 644 "$work/sway.config"
env -u WAYLAND_DISPLAY WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman HOME="$work" \
    "${as_user[@]}" sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
pids+=($!)
wait_for 10 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || fail "sway did not start on $WAYLAND_DISPLAY: $(ls "$XDG_RUNTIME_DIR")"
sleep 0.5

margin=10
inside_x=$((width - margin - 4)) inside_y=$((height - margin - 28))
grim "$work/before.png"
under=$(pixel "$work/before.png" $inside_x $inside_y)
"$b/winmsg" post Orvel_Gaming_Keyboard_OSD 1324 40 0x20000
expected=$(blend "1 94 171" "$under" 125)
shown() { grim "$work/shown.png" && near "$(pixel "$work/shown.png" $inside_x $inside_y)" "$expected" 3; }
wait_for 2 shown || fail "no notice once sway is up: $(pixel "$work/shown.png" $inside_x $inside_y), expected $expected over $under"
grep -q "notices through layer-shell, now that the desktop is there" "$work/debug.txt" ||
    fail "osd did not say it found the desktop"
echo "osd started before sway shows its next notice at ($inside_x, $inside_y) as $expected"
