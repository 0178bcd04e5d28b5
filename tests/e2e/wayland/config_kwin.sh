#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The configuration window as a native Wayland client of KWin, headless, seen through KWin's
# own screenshots: whole at its skin's size, its rounded corners show the desktop. (KWin gives
# its fake input only to programs it knows, so the pop-ups and the drag are tested under sway.)
#   config_kwin.sh BUNDLE_DIR
set -euo pipefail
. "$(dirname "$0")/wayland_common.sh"
. "$(dirname "$0")/config_window_checks.sh"  # corners_show
need kwin_wayland gdbus convert

make_runtime
private_session_bus
copy_bundle "$1"

cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
width=1600 height=1000
env HOME="$work" TMPDIR="$work" LIBGL_ALWAYS_SOFTWARE=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    QT_QPA_PLATFORM=wayland-org.kde.kwin.qpa \
    "$work/kwin_wayland" --virtual --socket wayland-orvel --width $width --height $height \
    >"$work/kwin.log" 2>&1 &
pids+=($!)
wait_for 15 test -S "$XDG_RUNTIME_DIR/wayland-orvel" || fail "kwin_wayland did not start"
export WAYLAND_DISPLAY=wayland-orvel
effect_loaded() {
    gdbus call --session --dest org.kde.KWin --object-path /Effects \
        --method org.kde.kwin.Effects.isEffectLoaded screenshot 2>/dev/null | grep -q true
}
wait_for 15 effect_loaded || skip "KWin's screenshot effect is not loaded (no OpenGL?)"
shot() {
    local file
    file=$(gdbus call --session --dest org.kde.KWin --object-path /Screenshot \
        --method org.kde.kwin.Screenshot.screenshotFullscreen false | sed -E "s/^\('(.*)',\)$/\1/")
    [ -f "$file" ] || fail "no screenshot from KWin: $file"
    mv "$file" "$work/$1.png"
}
# changed BEFORE AFTER: the box "x y w h" of what differs between two pictures.
changed() {
    convert "$work/$1.png" "$work/$2.png" -compose difference -composite -threshold 0 \
        -format '%@' info: 2>/dev/null | sed -E 's/^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\3 \4 \1 \2/'
}

shot desktop
QT_QPA_PLATFORM=wayland "$b/config" >"$work/config.log" 2>&1 &
pids+=($!)
wait_for 15 "$b/winmsg" find Orvel || fail "the window did not open"
window() {
    shot shown
    read -r wx wy ww wh < <(changed desktop shown)
    [ "${ww:-0}" = 1132 ] && [ "${wh:-0}" = 528 ]
}
wait_for 10 window || fail "no 1132x528 window on the screen: ${ww:-}x${wh:-} at ${wx:-},${wy:-}"
sleep 0.5
shot shown
corners_show "$work/desktop.png" "$work/shown.png"
echo "KWin: the window at $wx,$wy, its cut corners show the desktop"

