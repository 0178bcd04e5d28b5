#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The configuration window as a native Wayland client of GNOME Shell, headless, seen through the
# shell's own window geometry (a test-only extension reports it and drives the pointer): a drag
# on its surface moves it by as much as the pointer moved, each pop-up opens with its top-left
# corner at its button's bottom-left corner, and the dialogs open centred over the window.
#   config_gnome.sh BUNDLE_DIR SOURCE_DIR EXTENSION_DIR
set -euo pipefail
. "$(dirname "$0")/wayland_common.sh"
need gnome-shell gdbus dbus-daemon jq

make_runtime
private_session_bus
copy_bundle "$1"
dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/system-bus" \
    >"$work/system-bus.log" 2>&1 &
pids+=($!)
wait_for 5 test -S "$work/system-bus" || fail "the second dbus-daemon did not start"

mkdir -p "$work/data/gnome-shell/extensions" "$work/config/glib-2.0/settings"
# Orvel's own extension ($3), which places the dialogs, and the test hooks in the form of the
# shell it was chosen for.
cp -r "$3" "$work/data/gnome-shell/extensions/orvel@orvel.org"
cp -r "$2/tests/foreground/gnome-test-extension/$(basename "$3")" \
    "$work/data/gnome-shell/extensions/orvel-test@orvel.org"
cat >"$work/config/glib-2.0/settings/keyfile" <<'KEYS'
[org/gnome/shell]
enabled-extensions=['orvel@orvel.org', 'orvel-test@orvel.org']
disable-extension-version-validation=true
welcome-dialog-last-shown-version='999'
KEYS
width=1600 height=1000
env HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    GSETTINGS_BACKEND=keyfile DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system-bus" \
    XDG_CURRENT_DESKTOP=GNOME \
    gnome-shell --headless --wayland --virtual-monitor ${width}x$height \
    --wayland-display wayland-orvel >"$work/shell.log" 2>&1 &
pids+=($!)
test_call() {
    gdbus call --session --dest org.orvel.ShellTest --object-path /org/orvel/ShellTest \
        --method "org.orvel.ShellTest.$1" "${@:2}"
}
wait_for 40 test_call Windows >/dev/null 2>&1 || fail "GNOME Shell did not start with the test extension"
export WAYLAND_DISPLAY=wayland-orvel

# windows: the shell's windows as JSON; shell_window TITLE: one of them.
windows() { test_call Windows | sed -E "s/^\('(.*)',\)$/\1/"; }
shell_window() { windows | jq -c "[.[] | select(.title == \"$1\")][0] // empty"; }
pointer() { test_call Pointer "$1" "$2" "$3" >/dev/null; }
click() { pointer "$1" "$2" 0; sleep 0.1; pointer "$1" "$2" 1; pointer "$1" "$2" 2; }
rect() { jq -r '"\(.x) \(.y) \(.width) \(.height)"' <<<"$1"; }
# centred TITLE: that window's centre is the main window's (within 3 pixels), as the shell
# centres a dialog over its parent.
centred() {
    local x y w h
    read -r x y w h < <(rect "$(shell_window "$1")")
    local ox=$((x + w / 2 - wx - ww / 2)) oy=$((y + h / 2 - wy - wh / 2))
    [ ${ox#-} -le 3 ] && [ ${oy#-} -le 3 ] ||
        fail "$1 opened at $x,$y ${w}x$h, not centred over the window at $wx,$wy ${ww}x$wh"
    echo "GNOME: $1 at $x,$y ${w}x$h, centred over the window at $wx,$wy ${ww}x$wh"
}

pointer 5 5 0  # the shell's pointer device is made at its first use
QT_QPA_PLATFORM=wayland "$b/config" >"$work/config.log" 2>&1 &
pids+=($!)
has_window() { [ -n "$(shell_window "$1")" ]; }
wait_for 15 has_window Orvel ||
    fail "the window did not open: $(windows)"
sleep 1
read -r wx wy ww wh < <(rect "$(shell_window Orvel)")
[ "$ww $wh" = "1132 528" ] || fail "the window is ${ww}x$wh, not its skin's 1132x528"
echo "GNOME: the window at $wx,$wy"
# The shell gives the new window the focus only at a first click (on profile 1, the current one).
click $((wx + 200 + 60)) $((wy + 14 + 18))
sleep 0.5

# A drag on its surface (left of the profile buttons) by 100 right and 50 down.
pointer $((wx + 100)) $((wy + 30)) 0
pointer $((wx + 100)) $((wy + 30)) 1
sleep 0.3 # the window has asked for the move
for step in 1 2 3 4 5; do pointer $((wx + 100 + 20 * step)) $((wy + 30 + 10 * step)) 0; done
pointer $((wx + 200)) $((wy + 80)) 2
moved() {
    read -r nx ny _ _ < <(rect "$(shell_window Orvel)")
    local ex=$((nx - wx - 100)) ey=$((ny - wy - 50))
    [ ${ex#-} -le 3 ] && [ ${ey#-} -le 3 ]
}
wait_for 3 moved || fail "dragged by 100,50 from $wx,$wy, the window is at $nx,$ny"
echo "GNOME: dragged from $wx,$wy to $nx,$ny"
wx=$nx wy=$ny

# popup_under NAME X Y W H [EX EY]: a click on the button there opens a pop-up (a window of the
# shell's drop-down or pop-up menu kind) whose top-left corner is the button's bottom-left one,
# or (EX, EY) where the list belongs elsewhere (within 2 pixels); the pop-up is then closed.
popup_under() {
    local name=$1 x=$2 y=$3 w=$4 h=$5 ex=${6:-$2} ey=${7:-$(($3 + $5))}
    click $((x + w / 2)) $((y + h / 2))
    local popup=
    opened() {
        popup=$(windows | jq -c "[.[] | select(.type == 9 or .type == 10)] | last // empty")
        [ -n "$popup" ]
    }
    wait_for 5 opened || fail "$name: no pop-up opened: $(windows)"
    # GNOME Shell 48 may list a pop-up at its parent's corner for a moment before placing it.
    sleep 0.3
    opened || fail "$name: the pop-up closed by itself"
    read -r px py _ _ < <(rect "$popup")
    local ox=$((px - ex)) oy=$((py - ey))
    [ ${ox#-} -le 2 ] && [ ${oy#-} -le 2 ] ||
        fail "$name: the pop-up opened at $px,$py, not at $ex,$ey (its button at $x,$y ${w}x$h)"
    echo "GNOME $name: pop-up at $px,$py (button at $x,$y ${w}x$h)"
    click 5 $((height - 5)) # elsewhere: the pop-up closes
    closed() { [ -z "$(windows | jq -c '.[] | select(.type == 9 or .type == 10)')" ]; }
    wait_for 3 closed || fail "$name: the pop-up did not close"
}
popup_under menu $((wx + 1006)) $((wy + 16)) 32 32

# G1's assignment dialog (main page at 16,76, G1 at 20,122 in it), wherever the shell put it.
click $((wx + 16 + 20 + 28)) $((wy + 76 + 122 + 18))
wait_for 5 has_window "Key Assignment - G1" || fail "G1's assignment dialog did not open: $(windows)"
sleep 0.5
centred "Key Assignment - G1"
read -r dx dy dw dh < <(rect "$(shell_window "Key Assignment - G1")")
# The media page (tab at 280,72; pages at 20,112), its drop-down at 30,40 in the page.
click $((dx + 280 + 63)) $((dy + 72 + 18))
sleep 0.5
popup_under media $((dx + 20 + 30)) $((dy + 112 + 40)) 300 36
# The combination page (tab at 410,72) and its special keys at 30,156 in the page.
click $((dx + 410 + 63)) $((dy + 72 + 18))
sleep 0.5
popup_under special-keys $((dx + 20 + 30)) $((dy + 112 + 156)) 300 36
click $((dx + 424 + 58)) $((dy + 364 + 18)) # Cancel
sleep 0.5

# The macro manager (button at 840,14): a new macro (at 24,152), then the list under the name
# field (at 28,108, 182x28), opened by the button beside it (at 214,104); OK at 560,504.
click $((wx + 840 + 75)) $((wy + 14 + 18))
wait_for 5 has_window "Macro Manager" || fail "the macro manager did not open: $(windows)"
sleep 0.5
centred "Macro Manager"
read -r mx my _ _ < <(rect "$(shell_window "Macro Manager")")
click $((mx + 24 + 54)) $((my + 152 + 18))
sleep 0.3
popup_under macro-manager-list $((mx + 214)) $((my + 104)) 36 36 $((mx + 27)) $((my + 108 + 28 + 1))
click $((mx + 560 + 58)) $((my + 504 + 18))
sleep 0.5
# G1's macro page (tab at 150,72): the list under its drop-down at 30,40 in the page.
click $((wx + 16 + 20 + 28)) $((wy + 76 + 122 + 18))
wait_for 5 has_window "Key Assignment - G1" || fail "G1's assignment dialog did not open again"
sleep 0.5
read -r dx dy _ _ < <(rect "$(shell_window "Key Assignment - G1")")
click $((dx + 150 + 63)) $((dy + 72 + 18))
sleep 0.5
popup_under macro-page-list $((dx + 20 + 30)) $((dy + 112 + 40)) 244 36 \
    $((dx + 20 + 30)) $((dy + 112 + 40 + 36 + 1))
click $((dx + 424 + 58)) $((dy + 364 + 18)) # Cancel
sleep 0.5

# The link chooser (Link program... at 16,476).
click $((wx + 16 + 85)) $((wy + 476 + 18))
wait_for 10 has_window "Link a program" || fail "the link chooser did not open: $(windows)"
sleep 0.5
centred "Link a program"
