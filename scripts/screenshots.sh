#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes a picture of every window and page as a user sees them, for the README's gallery: the
# bundle runs from a temporary copy under a private X server with openbox as its window
# manager, with the simulated keyboard and the agent, and is driven by xdotool at the skin's
# rectangles. Pictures are written as small palette PNGs. With SCALE 2 the screen is twice as
# large each way and the programs run at that scale (QT_SCALE_FACTOR), as on a 2x screen.
#   scripts/screenshots.sh [BUNDLE_DIR] [OUTPUT_DIR] [SCALE]
# Needs Xvfb, openbox, xdotool, xprop, xwininfo and ImageMagick (import, convert).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bundle=$(cd "${1:-$here/build/bundle}" && pwd)
out=${2:-$here/docs/screenshots}
s=${3:-1}
[[ "$s" =~ ^[1-4]$ ]] || { echo "screenshots: the scale is a whole number from 1 to 4" >&2; exit 1; }

for tool in Xvfb openbox xdotool xprop xwininfo import convert; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d /tmp/orvel-screenshots-XXXXXX)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# wait_for and the X session helpers the end-to-end tests use
source "$here/tests/e2e/x_session.sh"
fail() { echo "screenshots: $*" >&2; exit 1; }

cp -r "$bundle" "$work/bundle"
rm -f "$work/bundle/Config/"*
b=$work/bundle
export XDG_RUNTIME_DIR=$work/run HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$HOME" "$out"
export FEATLINK_BACKEND=sim QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$s
# The pictures show no on-screen keyboard program; its button is greyed the way users
# without one see it.
export ORVEL_OSK=orvel-no-on-screen-keyboard
unset WAYLAND_DISPLAY

exec 5> "$work/display"
Xvfb -displayfd 5 -screen 0 $((1280 * s))x$((800 * s))x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 5>&-
wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$work/display")
openbox >/dev/null 2>&1 &
pids+=($!)
wait_for 10 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    fail "openbox did not start"

"$b/kbdsim" serve --log "$work/kbd.log" >/dev/null &
pids+=($!)
wait_for 5 test -S "$XDG_RUNTIME_DIR/orvel/kbdsim.socket" || fail "kbdsim did not start"
"$b/Tessel" >/dev/null 2>&1 &
pids+=($!)
wait_for 10 "$b/winmsg" find Orvel_Gaming_Keyboard_Tessel || fail "the agent did not start"
sleep 3  # its first send to the keyboard
"$b/winmsg" post Orvel_Gaming_Keyboard_Tessel 273 6001 || fail "could not open config"
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Orvel$' | head -n1)
[ -n "$wid" ] || fail "config did not open"
sleep 1

# --- taking pictures ---

# shot NAME X Y W H: that part of the screen, as a palette PNG.
shot_area() {
    import -window root -crop "$4x$5+$2+$3" +repage "$work/shot.png"
    convert "$work/shot.png" +dither -colors 128 "PNG8:$out/$1.png"
    echo "screenshots: $out/$1.png"
}
# shot NAME WINDOW [MARGIN]: a window with its frame, and MARGIN pixels around it.
shot() {
    local m=${3:-0} l=0 r=0 t=0 bo=0 ext
    ext=$(xprop -id "$2" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$ext" ] && IFS=, read -r l r t bo <<< "$ext"
    # xwininfo knows where a reparented window really is on the screen.
    local info X Y WIDTH HEIGHT
    info=$(xwininfo -id "$2")
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<< "$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<< "$info")
    WIDTH=$(sed -n 's/.*Width: *//p' <<< "$info")
    HEIGHT=$(sed -n 's/.*Height: *//p' <<< "$info")
    local x=$((X - l - m)) y=$((Y - t - m))
    ((x < 0)) && x=0
    ((y < 0)) && y=0
    shot_area "$1" "$x" "$y" $((WIDTH + l + r + 2 * m)) $((HEIGHT + t + bo + 2 * m))
}
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
# window REGEX: waits for a visible window whose title matches.
window() {
    wait_for 10 bash -c "xdotool search --onlyvisible --name '$1' 2>/dev/null | grep -q ." ||
        fail "no window '$1'"
    sleep 0.7  # painted
    visible "$1"
}
gone() { wait_for 10 bash -c "! xdotool search --onlyvisible --name '$1' 2>/dev/null | grep -q ."; }
# rect SKIN KEY: "x y w h" of a control in a skin file.
rect() {
    sed -n "s/^$2=[^,]*,\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p" \
        "$b/skins/$1" | tr -d '\r'
}
# click WINDOW SKIN KEY [DX DY]: the centre of a control, DX DY further in for child pages
# (skin units, which are S screen pixels each).
click() {
    local x y w h
    read -r x y w h <<< "$(rect "$2" "$3")"
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --sync $((X + s * (${4:-0} + x + w / 2))) $((Y + s * (${5:-0} + y + h / 2))) click 1
    sleep 0.4
}
rest_pointer() { xdotool mousemove --sync $((1280 * s - 1)) $((800 * s - 1)); sleep 0.3; }
over() {  # over WINDOW: the pointer on a window, so that keys reach it
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    sleep 0.2
}

# Main window, and a key's tooltip.
rest_pointer
shot main "$wid"
read -r px py _ _ <<< "$(rect skin_Config.ini 20)"
read -r kx ky kw kh <<< "$(rect skin_Main.ini 1)"
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --sync $((X + s * (px + kx + kw / 2))) $((Y + s * (py + ky + kh / 2)))
sleep 1.8
shot_area tooltip $((X + s * (px + kx - 20))) $((Y + s * (py + ky - 20))) $((360 * s)) $((110 * s))
rest_pointer

# The macro manager: a new macro, recording, then idle with its events.
click "$wid" skin_Config.ini 14
m=$(window '^Macro Manager$')
click "$m" skin_macro2.ini 2
click "$m" skin_macro2.ini 4
over "$m"
xdotool key --delay 120 a s d
rest_pointer
shot macro-recording "$m"
click "$m" skin_macro2.ini 4
rest_pointer
shot macro-idle "$m"
click "$m" skin_macro2.ini 14
gone '^Macro Manager$' || fail "the macro manager did not close"

# The assignment dialog of G1 and its four pages; the media page's menu.
click "$wid" skin_Main.ini 1 "$px" "$py"
d=$(window '^Key Assignment - G1$')
rest_pointer
shot assign-combination "$d"
read -r ax ay _ _ <<< "$(rect skin_function.ini 9)"
for page in 5:single-key 6:macro 7:media; do
    click "$d" skin_function.ini "${page%%:*}"
    rest_pointer
    shot "assign-${page#*:}" "$d"
done
# The macro page's list of the library: one macro, no scroll bar.
click "$d" skin_function.ini 6
click "$d" skin_macro.ini 11 "$ax" "$ay"
sleep 0.5
shot assign-macro-list "$d"
click "$d" skin_macro.ini 11 "$ax" "$ay"
click "$d" skin_function.ini 7
click "$d" skin_media.ini 1 "$ax" "$ay"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$d")"
shot_area menu-media $((X)) $((Y)) $((WIDTH)) $((HEIGHT + 150 * s))
xdotool key Escape
sleep 0.3
click "$d" skin_function.ini 4
gone '^Key Assignment - G1$' || fail "the assignment dialog did not close"

# An ordinary key's dialog, both pages.
click "$wid" skin_Main.ini 85 "$px" "$py"
n=$(window '^Key Assignment - ')
rest_pointer
shot nkey-single-key "$n"
click "$n" skin_Nkey_function.ini 7
rest_pointer
shot nkey-media "$n"
click "$n" skin_Nkey_function.ini 4
sleep 0.5

# The menu, the About box.
menu() {  # menu DOWNS: opens the menu and takes its item by place
    click "$wid" skin_Config.ini 3
    for ((i = 0; i < $1; i++)); do xdotool key Down; done
    xdotool key Return
}
click "$wid" skin_Config.ini 3
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$wid")"
read -r mx my _ _ <<< "$(rect skin_Config.ini 3)"
shot_area menu $((X + s * (mx - 150))) $((Y + s * (my - 8))) $((340 * s)) $((120 * s))
xdotool key Escape
sleep 0.3
menu 3
a=$(window '^About Orvel$')
shot about "$a"
over "$a"
xdotool key Return
gone '^About Orvel$'

# Export a profile; the file dialog; an import refused, and one that asks first.
type_file() {  # type_file PATH: into the file dialog that is open
    local f
    f=$(window '.')
    for f in $(xdotool search --onlyvisible --name .); do
        [ "$(xdotool getwindowname "$f")" != Orvel ] && break
    done
    over "$f"
    xdotool key ctrl+a
    xdotool type --delay 5 "$1"
    xdotool key Return
}
menu 2
sleep 1
type_file "$work/raid.gkp"
wait_for 10 test -s "$work/raid.gkp" || fail "the export wrote nothing"
printf '14 bytes here.' > "$work/notes.gkp"
menu 1
sleep 1
for f in $(xdotool search --onlyvisible --name .); do
    [ "$(xdotool getwindowname "$f")" != Orvel ] && break
done
sleep 0.5
shot file-dialog "$f"
type_file "$work/notes.gkp"
r=$(window '^Import Profile$')
shot import-refused "$r"
over "$r"
xdotool key Return
gone '^Import Profile$'
menu 1
sleep 1
type_file "$work/raid.gkp"
q=$(window '^Import Profile$')
shot import-confirm "$q"
over "$q"
xdotool key Escape
gone '^Import Profile$'

# A confirmation box: restore all defaults.
click "$wid" skin_Config.ini 7
for c in $(xdotool search --onlyvisible --name .); do
    [ "$(xdotool getwindowname "$c")" != Orvel ] && break
done
sleep 0.7
shot confirm-restore "$c"
over "$c"
xdotool key Escape
sleep 0.5

# The notice of a profile chosen on the keyboard, in the screen's corner.
"$b/kbdsim" event 0x1000 3 >/dev/null
sleep 0.6
shot_area notice $((1000 * s)) $((680 * s)) $((280 * s)) $((120 * s))

du -ch "$out"/*.png | tail -n1
