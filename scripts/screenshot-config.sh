#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes a picture of the Config window as a user sees it, for the README: the program runs
# from a temporary copy of the bundle under a private X server, and the window alone is saved.
#   scripts/screenshot-config.sh [BUNDLE_DIR] [OUTPUT_PNG] [PROGRAM]
# Needs Xvfb, xdotool and ImageMagick's `import`. With PROGRAM (any program that opens a
# window, such as the tests' racing_game) and openbox, the link chooser is taken too.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bundle=$(cd "${1:-$here/build/bundle}" && pwd)
out=${2:-$here/docs/config-window.png}

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "screenshot-config: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d /tmp/orvel-screenshot-XXXXXX)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cp -r "$bundle" "$work/bundle"
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
# A home of its own with a few installed games, for the link chooser's second list.
export HOME=$work/home
unset XDG_DATA_HOME XDG_CONFIG_HOME
apps=$HOME/.local/share/Steam/steamapps
mkdir -p "$apps" "$HOME/.config/heroic/legendaryConfig/legendary"
printf '"AppState" { "appid" "570" "name" "Dota 2" }' > "$apps/appmanifest_570.acf"
printf '"AppState" { "appid" "620" "name" "Portal 2" }' > "$apps/appmanifest_620.acf"
printf '{"Fortnite": {"app_name": "Fortnite", "title": "Fortnite"}}' \
    > "$HOME/.config/heroic/legendaryConfig/legendary/installed.json"

exec 5> "$work/display"
Xvfb -displayfd 5 -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 5>&-
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")

"$work/bundle/config" >/dev/null 2>&1 &
pids+=($!)
wid=$(timeout 20 xdotool search --sync --name '^Orvel$' | head -n1)
# Let it paint, with the pointer resting off the window.
xdotool mousemove 1279 719
sleep 1
mkdir -p "$(dirname "$out")"
import -window "$wid" "$out"
echo "screenshot-config: wrote $out"

# The profile bar in each state, beside the window's picture: without the agent (above),
# with the keyboard connected (profile 2 named and linked), for profile 5, with the keyboard
# unplugged; and the tooltip of a key the keyboard cannot remap.
docs=$(dirname "$out")
bar_geometry=$(sed -n 's/^7=[^,]*,[0-9]*,\([0-9]*\),.*/\1/p' "$work/bundle/skins/skin_Config.ini" |
    tr -d '\r')
bar_top=$((${bar_geometry:-428} - 12))
eval "$(xdotool getwindowgeometry --shell "$wid")"
bar() {  # bar NAME: the window's lower part, from the line above the buttons down
    import -window "$wid" -crop "${WIDTH}x$((HEIGHT - bar_top))+0+$bar_top" +repage \
        "$docs/config-bar-$1.png"
    echo "screenshot-config: wrote $docs/config-bar-$1.png"
}
bar no-agent
kill "${pids[-1]}" 2>/dev/null || true
wait "${pids[-1]}" 2>/dev/null || true
unset 'pids[-1]'
b=$work/bundle
if [ ! -x "$b/Tessel" ] || [ ! -x "$b/kbdsim" ]; then
    echo "screenshot-config: no agent or kbdsim in the bundle, bar states skipped"
    exit 0
fi
export FEATLINK_BACKEND=sim
rm -f "$b/Config/"*
"$b/kbdsim" serve --log /dev/null >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do [ -S "$XDG_RUNTIME_DIR/orvel/kbdsim.socket" ] && break; sleep 0.1; done
# A first run writes the settings file; profile 2 is then named and linked, and current.
"$b/Tessel" >/dev/null 2>&1 &
agent=$!
for _ in $(seq 1 200); do [ -s "$b/Config/Config.data" ] && break; sleep 0.1; done
kill "$agent"; wait "$agent" 2>/dev/null || true
p2=$((756 + 20864))
printf '\x01' | dd of="$b/Config/Config.data" bs=1 seek=0 conv=notrunc status=none
printf 'R\0a\0c\0i\0n\0g\0\0\0' | dd of="$b/Config/Config.data" bs=1 seek=$p2 conv=notrunc status=none
printf 'r\0a\0c\0e\0r\0.\0e\0x\0e\0\0\0' |
    dd of="$b/Config/Config.data" bs=1 seek=$((p2 + 500)) conv=notrunc status=none
"$b/Tessel" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do "$b/winmsg" find Orvel_Gaming_Keyboard_Tessel && break; sleep 0.1; done
"$b/config" >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
wid=$(timeout 20 xdotool search --sync --name '^Orvel$' | head -n1)
sleep 1.5
bar connected
centre() {  # centre SKIN KEY [X0 Y0]: screen point at the middle of a BUTTONPOS rectangle
    local v x y w h
    v=$(sed -n "s/^$2=[^,]*,\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p" \
        "$b/skins/$1" | tr -d '\r')
    read -r x y w h <<< "$v"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    echo "$((X + ${3:-0} + x + w / 2)) $((Y + ${4:-0} + y + h / 2))"
}
read -r cx cy <<< "$(centre skin_Config.ini 13)"
xdotool mousemove --sync "$cx" "$cy" click 1 mousemove 1279 719
sleep 1
bar profile5
read -r cx cy <<< "$(centre skin_Config.ini 10)"
xdotool mousemove --sync "$cx" "$cy" click 1 mousemove 1279 719
"$b/kbdsim" unplug >/dev/null
sleep 1
bar disconnected
# Caps Lock is the 45th key of the key map, skin key 84 of the keyboard page.
read -r ox oy <<< "$(sed -n 's/^20=[^,]*,\([0-9]*\),\([0-9]*\),.*/\1 \2/p' \
    "$b/skins/skin_Config.ini" | tr -d '\r')"
read -r cx cy <<< "$(centre skin_Main.ini 84 "$ox" "$oy")"
xdotool mousemove --sync "$cx" "$cy"
sleep 2
import -window root -crop "900x160+$((cx - 120))+$((cy - 60))" +repage "$docs/config-key-not-remappable.png"
echo "screenshot-config: wrote $docs/config-key-not-remappable.png"

program=${3:-}
if [ -n "$program" ] && command -v openbox >/dev/null; then
    openbox --config-file /dev/null >/dev/null 2>&1 &
    pids+=($!)
    "$program" >/dev/null 2>&1 &
    pids+=($!)
    sleep 2
    read -r cx cy <<< "$(centre skin_Config.ini 21)"
    xdotool mousemove --sync "$cx" "$cy" click 1
    chooser=$(timeout 10 xdotool search --sync --onlyvisible --name '^Link a program$' | head -n1)
    sleep 1
    import -window "$chooser" "$docs/config-link-chooser.png"
    echo "screenshot-config: wrote $docs/config-link-chooser.png"
    xdotool key --window "$chooser" Escape 2>/dev/null || true
fi
