#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The notice under KWin, headless (virtual output): a layer surface at the bottom right in the
# notice colour, seen through KWin's own screenshot interface where KWin composites with
# OpenGL (5.27 does, in software). KWin 6 without a GPU paints with QPainter and offers no
# screenshots: its scripting then shows where the surface is and that it goes after its time.
# Then the shortcut request of a window that captures keys itself.
#   notice_kwin.sh BUNDLE_DIR SHORTCUTS_PROBE
set -euo pipefail
. "$(dirname "$0")/wayland_common.sh"
need kwin_wayland gdbus convert

make_runtime
private_session_bus
copy_bundle "$1"

# The installed binary carries file capabilities that a container may refuse to grant; a copy
# carries none.
cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
width=1024 height=768
# Headless, the screenshot interface cannot ask anyone for permission; KWin then lets it be.
env HOME="$work" TMPDIR="$work" LIBGL_ALWAYS_SOFTWARE=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    QT_QPA_PLATFORM=wayland-org.kde.kwin.qpa QT_LOGGING_RULES=kwin_scripting.debug=true \
    "$work/kwin_wayland" --virtual --socket wayland-orvel --width $width --height $height \
    >"$work/kwin.log" 2>&1 &
kwin_pid=$!
pids+=($kwin_pid)
wait_for 15 test -S "$XDG_RUNTIME_DIR/wayland-orvel" || fail "kwin_wayland did not start"
export WAYLAND_DISPLAY=wayland-orvel
effect_loaded() {
    gdbus call --session --dest org.kde.KWin --object-path /Effects \
        --method org.kde.kwin.Effects.isEffectLoaded screenshot 2>/dev/null | grep -q true
}
pixels=
wait_for 15 effect_loaded && pixels=1

# shot NAME: the whole screen as KWin composites it.
shot() {
    local file
    file=$(gdbus call --session --dest org.kde.KWin --object-path /Screenshot \
        --method org.kde.kwin.Screenshot.screenshotFullscreen false | sed -E "s/^\('(.*)',\)$/\1/")
    [ -f "$file" ] || fail "no screenshot from KWin: $file"
    mv "$file" "$work/$1.png"
}

# surfaces: "x y width height" of each window of osd that KWin shows, comma-separated, as a
# script loaded into KWin prints it.
probes=0
kwin_scripting() {
    local method=$1
    shift
    gdbus call --session --dest org.kde.KWin --object-path /Scripting \
        --method "org.kde.kwin.Scripting.$method" "$@" >/dev/null
}
surfaces() {
    local name=orvel-surfaces-$((++probes))
    cat >"$work/$name.js" <<SCRIPT
var list = workspace.stackingOrder, out = [];
for (var i = 0; i < list.length; ++i) {
    var g = list[i].frameGeometry;
    if (list[i].pid == $osd_pid) out.push(g.x + ' ' + g.y + ' ' + g.width + ' ' + g.height);
}
print('$name [' + out.join(',') + ']');
SCRIPT
    kwin_scripting loadScript "$work/$name.js" "$name"
    kwin_scripting start
    wait_for 5 grep -q "$name \\[" "$work/kwin.log" || fail "KWin did not run $name"
    kwin_scripting unloadScript "$name"
    sed -n "s/.*$name \\[\\(.*\\)\\].*/\\1/p" "$work/kwin.log" | tail -n1
}

start_osd
grep -q "notices through layer-shell" "$work/debug.txt" || fail "osd did not take the layer shell"

if [ -n "$pixels" ]; then
    margin=10
    inside_x=$((width - margin - 4)) inside_y=$((height - margin - 28))
    shot before
    under=$(pixel "$work/before.png" $inside_x $inside_y)
    "$b/winmsg" post Orvel_Gaming_Keyboard_OSD 1324 40 0x20000
    expected=$(blend "1 94 171" "$under" 125)
    shown() { shot shown && near "$(pixel "$work/shown.png" $inside_x $inside_y)" "$expected" 3; }
    wait_for 2 shown || fail "no notice at the bottom right: $(pixel "$work/shown.png" $inside_x $inside_y), expected $expected over $under"
    near "$(pixel "$work/shown.png" $((width - margin / 2)) $inside_y)" "$under" 0 ||
        fail "the strip reaches into the margin at the corner"
    sleep 2.2
    gone() { shot gone && near "$(pixel "$work/gone.png" $inside_x $inside_y)" "$under" 2; }
    wait_for 2 gone || fail "the notice is still shown after its time"
    # A message notice: placed at a fixed width, then sized to its text before KWin configured it.
    "$b/winmsg" post Orvel_Gaming_Keyboard_OSD 1324 50 0
    wait_for 2 shown || fail "no message notice"
    sleep 0.3
    shot message
    near "$(pixel "$work/message.png" $((width - 236)) $inside_y)" "$under" 2 ||
        fail "the message strip kept its first width"
    echo "KWin: notice shown at ($inside_x, $inside_y) as $expected and gone after its time"
else
    margin=10
    [ -z "$(surfaces)" ] || fail "a notice before any was asked for: $(surfaces)"
    "$b/winmsg" post Orvel_Gaming_Keyboard_OSD 1324 40 0x20000
    placed() {
        local -a g=($(surfaces))
        [ ${#g[@]} -eq 4 ] && [ $((g[0] + g[2])) -eq $((width - margin)) ] &&
            [ $((g[1] + g[3])) -eq $((height - margin)) ]
    }
    wait_for 5 placed || fail "no notice at the bottom right: [$(surfaces)]"
    sleep 2.2
    gone() { [ -z "$(surfaces)" ]; }
    wait_for 5 gone || fail "the notice is still shown after its time: [$(surfaces)]"
    "$b/winmsg" post Orvel_Gaming_Keyboard_OSD 1324 50 0
    wait_for 5 placed || fail "no message notice: [$(surfaces)]"
    sleep 0.3
    message=($(surfaces))
    [ "${message[0]}" -gt $((width - 236)) ] || fail "the message strip kept its first width: ${message[*]}"
    echo "KWin: notice placed at [$(surfaces)] (seen through KWin's scripting: no screenshots)"
fi
kill -0 "$osd_pid" || fail "osd ended"
kill -0 "$kwin_pid" || fail "kwin_wayland ended"

# Keys captured in the application's own window: KWin is asked to pass its shortcuts on.
probe_shortcuts "$2"
[ "$probe_said" = inhibitor ] || fail "the probe got '$probe_said'"
# libwayland's trace names an object `@N` up to 1.22 and `#N` from 1.23.
[ "$(grep -c 'zwp_keyboard_shortcuts_inhibit_manager_v1[@#][0-9]*\.inhibit_shortcuts' "$work/probe.log")" = 2 ] ||
    fail "not asked twice"
! grep -q "error" "$work/probe.log" || fail "a protocol error: $(grep error "$work/probe.log")"
grep -q "the desktop passes its shortcuts on" "$work/debug.txt" || fail "KWin did not grant it"
echo "KWin passes its shortcuts on to the capturing window"
