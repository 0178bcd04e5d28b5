#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The agent killed while the window is open: the bar says the agent is not running, Apply
# saves the file at once as without an agent, and an agent started again is found by Apply.
#   agent_gone_e2e.sh BUNDLE_DIR
set -euo pipefail
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/../.." && pwd)/lsan.supp}
. "$(dirname "$0")/../x_session.sh"

bundle_src=$(cd "$1" && pwd)
for tool in Xvfb xdotool openbox; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
done
work=$(mktemp -d /tmp/orvel-agent-gone-e2e-XXXXXX)
pids=()
cleanup() {
    local status=$?
    # The killed agent's osd outlives it.
    for p in $(pgrep -f "^$work/bundle/osd" || true); do pids+=("$p"); done
    stop_started
    if [ $status -ne 0 ] && [ -f "$work/debug.txt" ]; then
        echo "--- debug output"; cat "$work/debug.txt"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

cp -r "$bundle_src" "$work/bundle"
rm -f "$work/bundle/Config/"*
b=$work/bundle
data=$b/Config/Config.data
use_private_world "$work"
start_xvfb "$work"
start_openbox

start_kbdsim

last_bar() { grep 'config: bar' "$work/debug.txt" | tail -n1; }
bar_says() { last_bar | grep -q -- "$1"; }
set_count() { grep -c '^SET ' "$work/kbd.log" 2>/dev/null || true; }
text_at() {
    tail -c +$(($2 + 1)) "$1" | head -c $(($3 * 2)) | iconv -f UTF-16LE -t UTF-8 | tr -d '\0' |
        head -c 200
}
start_agent() {
    "$b/Tessel" &
    agent_pid=$!
    pids+=($agent_pid)
    wait_for 10 "$b/winmsg" find Orvel_Gaming_Keyboard_Tessel || fail "the agent's window never appeared"
}
click() {
    local v x y w h
    v=$(sed -n "s/^$1=[^,]*,\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p" \
        "$b/skins/skin_Config.ini" | tr -d '\r')
    read -r x y w h <<< "$v"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    xdotool mousemove --sync $((X + x + w / 2)) $((Y + y + h / 2)) click 1
}

start_agent
"$b/winmsg" post Orvel_Gaming_Keyboard_Tessel 273 6001 || fail "could not post 6001"
wait_for 10 "$b/winmsg" find Orvel || fail "config's window never appeared"
config_pid=$(pgrep -n -f "^$b/config" || true)
[ -n "$config_pid" ] || fail "no config process"
pids+=("$config_pid")
wid=$(timeout 10 xdotool search --sync --name '^Orvel$' | head -n1)
xdotool windowactivate --sync "$wid" 2>/dev/null || true
wait_for 10 bar_says 'Keyboard connected' || fail "the bar does not say the keyboard is connected"

kill -KILL "$agent_pid"
wait_for 5 bar_says 'Agent not running' || fail "the bar still says: $(last_bar)"
kill -0 "$config_pid" || fail "config ended with the agent"

# Applied without the agent: the file takes the edit at once, the keyboard gets nothing.
click 18
sleep 0.3
xdotool type --delay 20 "Solo"
xdotool key Return
wait_for 5 bar_says 'Solo|Profile 2' || fail "the name is not shown: $(last_bar)"
sets_before=$(set_count)
mark=$(debug_mark)
click 6
wait_for 2 since "$mark" 'config: idle' || fail "Apply stayed busy without the agent"
[ "$(text_at "$data" 756 250)" = Solo ] || fail "the file misses the name"
[ "$(set_count)" = "$sets_before" ] || fail "something reached the keyboard"

# An agent started again is found by the next Apply, and the bar learns of the keyboard.
start_agent
click 6
wait_for 10 bar_says 'Keyboard connected' || fail "the new agent was not found: $(last_bar)"
echo "PASS"
