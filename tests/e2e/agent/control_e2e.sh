#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The agent steered from outside, under a private X server with a window manager and a
# private session bus: `orvel use/status/name/link`, the same over org.orvel.Agent1 with
# gdbus, the keyboard's log, osd's notice, an open config window following at once, a linked
# xterm in front, and bad input, no keyboard and no agent refused with nothing changed.
#   control_e2e.sh BUNDLE_DIR
set -euo pipefail
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/../.." && pwd)/lsan.supp}
. "$(dirname "$0")/../x_session.sh"

bundle_src=$(cd "$1" && pwd)
for tool in Xvfb xdotool openbox dbus-daemon gdbus xterm; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
done
work=$(mktemp -d /tmp/orvel-control-e2e-XXXXXX)
pids=()
cleanup() {
    local status=$?
    stop_started
    if [ $status -ne 0 ]; then
        echo "--- debug output"; cat "$work/debug.txt" 2>/dev/null || true
        echo "--- kbdsim log (SET lines)"; grep '^SET 05' "$work/kbd.log" || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

cp -r "$bundle_src" "$work/bundle"
rm -f "$work/bundle/Config/"*
b=$work/bundle
data=$b/Config/Config.data
use_private_world "$work"
block=$XDG_RUNTIME_DIR/orvel/shm.Orvel_Gaming_Keyboard_Share_Data

start_xvfb "$work"
start_openbox
# A session bus as the desktop starts one; run as root, one that admits other users too, so
# that the agent's own check of its callers is what refuses them.
bus_config=--session
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    chmod 755 "$work"
    cat > "$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    bus_config=--config-file=$work/bus.conf
fi
dbus-daemon "$bus_config" --nofork --nopidfile --print-address=3 3> "$work/bus.address" 2>/dev/null &
pids+=($!)
wait_for 10 test -s "$work/bus.address" || fail "dbus-daemon did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus.address")

start_kbdsim

orvel() { "$b/orvel" "$@"; }
last_selection() { grep '^SET 05 04' "$work/kbd.log" | tail -n1; }
selected() { [ "$(last_selection)" = "SET 05 04 0$(($1 - 1)) 05" ]; }
file_profile() { od -An -t d4 -N4 "$data" | tr -d ' '; }
# text FILE OFFSET UNITS: the UTF-16LE text at OFFSET, up to its terminator.
text_at() {
    tail -c +$(($2 + 1)) "$1" | head -c $(($3 * 2)) | iconv -f UTF-16LE -t UTF-8 | tr -d '\0' |
        head -c 600
}
profile_at() { echo $((756 + ($1 - 1) * 20864)); }
bus_call() {
    gdbus call --session --dest org.orvel.Agent1 --object-path /org/orvel/Agent1 \
        --method "org.orvel.Agent1.$1" -- "${@:2}"
}
json() { orvel status --json | jq -r "$1"; }
# What a refused command may not touch: the file, the block, the keyboard's log.
state() { md5sum "$data" "$block" "$work/kbd.log" | cut -d' ' -f1 | tr '\n' ' '; }

"$b/Tessel" &
tessel=$!
pids+=($tessel)
wait_for 10 "$b/winmsg" find Orvel_Gaming_Keyboard_Tessel || fail "the agent's window never appeared"
wait_for 10 gdbus introspect --session --dest org.orvel.Agent1 --object-path /org/orvel/Agent1 \
    >/dev/null 2>&1 || fail "org.orvel.Agent1 never appeared on the bus"
settle_log || fail "the agent's first send never ended"
wait_for 10 "$b/winmsg" find Orvel_Gaming_Keyboard_OSD || fail "the agent started no osd"

# Profile 3 by number: the keyboard, the file, the notice and the status all say so.
mark=$(debug_mark)
out=$(orvel use 3) || fail "orvel use 3 failed"
[ "$out" = "profile 3" ] || fail "orvel use 3 said '$out'"
wait_for 5 selected 3 || fail "the keyboard did not get profile 3: $(last_selection)"
wait_for 5 since "$mark" 'osd: notice M3' || fail "the notice did not show M3"
[ "$(file_profile)" = 2 ] || fail "the file does not hold profile 3"
[ "$(json .current_profile)" = 3 ] || fail "status does not report profile 3"
[ "$(json .keyboard_connected)" = true ] || fail "status does not report the keyboard"
[ "$(json .agent_running)" = true ] || fail "status does not report the agent"
[ "$(json '.profiles | length')" = 5 ] || fail "status lists no five profiles"
orvel status | grep -q '^\* 3  Profile 3$' || fail "the plain status does not mark profile 3"

# Round from 5 to 1, and back.
orvel use 5 >/dev/null && wait_for 5 selected 5 || fail "profile 5 was not selected"
[ "$(orvel use next)" = "profile 1" ] || fail "next from 5 is not 1"
wait_for 5 selected 1 || fail "the keyboard did not get profile 1: $(last_selection)"
[ "$(orvel use previous)" = "profile 5" ] || fail "previous from 1 is not 5"
wait_for 5 selected 5 || fail "the keyboard did not get profile 5"

# An open window follows the profile, the name and the link at once.
"$b/winmsg" post Orvel_Gaming_Keyboard_Tessel 273 6001 || fail "could not open config"
wait_for 10 "$b/winmsg" find Orvel || fail "config's window never appeared"
pids+=("$(pgrep -n -f "^$b/config")")
wait_for 10 bash -c "grep -q 'config: bar .*Keyboard connected' '$work/debug.txt'" ||
    fail "config never said the keyboard is connected"
settle_log
orvel use 2 >/dev/null && wait_for 5 selected 2 || fail "profile 2 was not selected"
settle_log
mark=$(debug_mark)
sets=$(grep -c '^SET ' "$work/kbd.log")
orvel name 2 "  Racing  " || fail "orvel name failed"
orvel link 2 /usr/bin/xterm || fail "orvel link failed"
wait_for 5 since "$mark" 'config: bar Profile 1|Racing|Profile 3|Profile 4|Profile 5 | Linked program: xterm' ||
    fail "the window does not show the new name and link: $(grep 'config: bar' "$work/debug.txt" | tail -n1)"
[ "$(text_at "$data" "$(profile_at 2)" 250)" = Racing ] || fail "the file holds no name"
[ "$(text_at "$data" $(($(profile_at 2) + 500)) 500)" = /usr/bin/xterm ] || fail "the file holds no link"
[ "$(text_at "$block" $((128 + $(profile_at 2))) 250)" = Racing ] || fail "the block holds no name"
[ "$(json '.profiles[1].link')" = /usr/bin/xterm ] || fail "status does not show the link"
settle_log
[ "$(grep -c '^SET ' "$work/kbd.log")" = "$sets" ] ||
    fail "a name or a link sent something to the keyboard"

# The same over the bus: introspectable, each call, the signal, and its refusals.
gdbus introspect --session --dest org.orvel.Agent1 --object-path /org/orvel/Agent1 > "$work/introspect"
for item in 'interface org.orvel.Agent1' 'Status(' 'SelectProfile(' 'NextProfile(' 'PreviousProfile(' \
    'SetName(' 'SetLink(' 'signal ProfileChanged\|ProfileChanged(' ; do
    grep -q "$item" "$work/introspect" || fail "the interface lacks $item"
done
grep -q 'interface org.orvel.Agent1' <(gdbus introspect --session --dest org.orvel.Agent1 \
    --object-path /org/orvel/Agent 2>/dev/null) && fail "the KWin callback object carries the control interface"
gdbus monitor --session --dest org.orvel.Agent1 > "$work/signals" 2>&1 &
monitor=$!
pids+=($monitor)
sleep 0.5
mark=$(debug_mark)
[ "$(bus_call SelectProfile 4)" = "(4,)" ] || fail "SelectProfile 4 did not answer (4,)"
wait_for 5 selected 4 || fail "the keyboard did not get profile 4 over the bus"
wait_for 5 since "$mark" 'osd: notice M4' || fail "the notice did not show M4"
[ "$(bus_call NextProfile)" = "(5,)" ] || fail "NextProfile from 4 is not 5"
[ "$(bus_call PreviousProfile)" = "(4,)" ] || fail "PreviousProfile from 5 is not 4"
wait_for 5 grep -q 'ProfileChanged (5,)' "$work/signals" || fail "no ProfileChanged signal: $(cat "$work/signals")"
mark=$(debug_mark)
bus_call SetName 3 "'Bus'" >/dev/null || fail "SetName failed"
bus_call SetLink 4 "'/usr/bin/foot'" >/dev/null || fail "SetLink failed"
wait_for 5 since "$mark" 'config: bar Profile 1|Racing|Bus|Profile 4|Profile 5 | Linked program: foot' ||
    fail "the window does not show the bus's name and link: $(grep 'config: bar' "$work/debug.txt" | tail -n1)"
bus_call Status | grep -q '"current_profile":4' || fail "Status over the bus: $(bus_call Status)"
settle_log
before=$(state)
for call in "SelectProfile 0" "SelectProfile 6" "SelectProfile -2147483648" "SetName 6 'x'" \
    "SetName 1 '$(printf 'n%.0s' $(seq 51))'" "SetLink 5 '/usr/bin/xterm'" \
    "SetLink 1 '$(printf 'l%.0s' $(seq 500))'"; do
    # shellcheck disable=SC2086
    if out=$(eval bus_call $call 2>&1); then fail "$call was accepted: $out"; fi
    echo "$out" | grep -q 'InvalidArgs' || fail "$call: not refused as invalid: $out"
done
sleep 0.5
[ "$(state)" = "$before" ] || fail "a refused bus call changed something"

# Another user on the same bus is refused by the agent itself, with nothing changed.
if [ "$bus_config" != --session ]; then
    before=$(state)
    if out=$(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/ \
        gdbus call --session --dest org.orvel.Agent1 --object-path /org/orvel/Agent1 \
        --method org.orvel.Agent1.SelectProfile 1 2>&1); then
        fail "another user selected a profile: $out"
    fi
    echo "$out" | grep -q 'AccessDenied' || fail "another user was not refused as such: $out"
    setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/ gdbus call --session \
        --dest org.orvel.Agent1 --object-path /org/orvel/Agent1 \
        --method org.orvel.Agent1.SetName 1 "'Intruder'" >/dev/null 2>&1 &&
        fail "another user named a profile"
    sleep 0.5
    [ "$(state)" = "$before" ] || fail "another user's call changed something"
else
    echo "not root: the check of another user's call is left out"
fi

# Bad input on the command line: status 2, a message, nothing changed.
settle_log
before=$(state)
long_name=$(printf 'n%.0s' $(seq 51))
long_link=/$(printf 'l%.0s' $(seq 499))
while IFS= read -r args; do
    status=0
    eval "orvel $args" > "$work/out" 2> "$work/err" || status=$?
    [ $status = 2 ] || fail "orvel $args: status $status, not 2"
    grep -q '^orvel: ' "$work/err" || fail "orvel $args: no message"
done <<CASES
use 0
use 6
use --soon 3
status --all
name 6 Six
name 2 $long_name
link 2 $long_link
link 5 /usr/bin/xterm
CASES
sleep 0.5
[ "$(state)" = "$before" ] || fail "a refused command changed something"

# The linked xterm in front selects profile 2.
orvel use 1 >/dev/null && wait_for 5 selected 1 || fail "profile 1 was not selected"
xterm -title linked-xterm &
pids+=($!)
wid=$(timeout 20 xdotool search --sync --name '^linked-xterm$' | head -n1)
[ -n "$wid" ] || fail "the xterm never appeared"
xdotool windowactivate --sync "$wid" 2>/dev/null || true
wait_for 10 selected 2 || fail "the xterm in front did not select profile 2: $(last_selection)"
[ "$(json .front.program)" = xterm ] || fail "status does not see the xterm in front: $(orvel status --json)"
[ "$(json .front.source)" = X11 ] || fail "status names no X11 source"
[ "$(json .front.profile)" = 2 ] || fail "status does not match the xterm to profile 2"
[ "$(json .front.pid)" -gt 0 ] || fail "status gives the xterm no pid"

# The keyboard pulled: use is refused with status 4 and nothing changes.
"$b/kbdsim" unplug >/dev/null
wait_for 10 bash -c "[ \"\$('$b/orvel' status --json | jq -r .keyboard_connected)\" = false ]" ||
    fail "status still reports the keyboard"
before=$(state)
status=0
orvel use 3 2> "$work/err" || status=$?
[ $status = 4 ] || fail "use without the keyboard: status $status"
grep -q 'keyboard is not connected' "$work/err" || fail "use without the keyboard: $(cat "$work/err")"
[ "$(state)" = "$before" ] || fail "use without the keyboard changed something"

# The agent gone: use says so (status 3); a name goes into the file under the agent's lock.
kill -TERM $tessel
wait_for 10 bash -c "! kill -0 $tessel 2>/dev/null" || fail "the agent did not end"
status=0
orvel use 3 2> "$work/err" || status=$?
[ $status = 3 ] || fail "use without the agent: status $status"
grep -q 'agent is not running' "$work/err" || fail "use without the agent: $(cat "$work/err")"
# While another program holds the agent's lock, the file is left alone.
lock=$XDG_RUNTIME_DIR/orvel/mutex.Orvel_Gaming_Keyboard_Share_Mutex
before=$(md5sum < "$data")
status=0
flock "$lock" "$b/orvel" name 5 Locked 2> "$work/err" || status=$?
[ $status = 3 ] || fail "name while the lock is held: status $status"
grep -q 'in use by another program' "$work/err" || fail "name while the lock is held: $(cat "$work/err")"
[ "$(md5sum < "$data")" = "$before" ] || fail "the file changed while the lock was held"
orvel name 5 Offline || fail "orvel name without the agent failed"
[ "$(text_at "$data" "$(profile_at 5)" 250)" = Offline ] || fail "the file holds no offline name"
[ "$(json .agent_running)" = false ] || fail "status reports an agent"
[ "$(json '.profiles[4].name')" = Offline ] || fail "status does not read the file"
echo "PASS"
