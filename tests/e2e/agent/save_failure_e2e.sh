#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A full disk under the Config folder: config's own save and the agent's both fail, config
# shows one message box saying which file and why, and the files on disk stay as they were.
# Real processes under a private X server; the Config folder is a small tmpfs.
#   save_failure_e2e.sh BUNDLE_DIR
set -euo pipefail
# Also when run by hand: the library leaks the sanitizers forgive without a session bus.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/../.." && pwd)/lsan.supp}
. "$(dirname "$0")/../x_session.sh"

bundle_src=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/orvel-save-e2e-XXXXXX)
b=$work/bundle
pids=()
cleanup() {
    local status=$?
    stop_started
    if [ $status -ne 0 ] && [ $status -ne 77 ] && [ -f "$work/debug.txt" ]; then
        echo "--- debug output"; cat "$work/debug.txt"
    fi
    mountpoint -q "$b/Config" 2>/dev/null && umount "$b/Config"
    rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xdotool mount; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

cp -r "$bundle_src" "$b"
rm -rf "$b/Config"
mkdir "$b/Config"
mount -t tmpfs -o size=512k,mode=0755 tmpfs "$b/Config" 2>/dev/null ||
    skip "no tmpfs can be mounted here (needs root)"

use_private_world "$work"

start_xvfb "$work"

start_kbdsim

# A macro library on disk, and the agent's first start writes the settings file.
printf '[Macros]\r\nnumber=0\r\n' > "$b/Config/sequence.dat"
"$b/Tessel" &
pids+=($!)
wait_for 10 "$b/winmsg" find Orvel_Gaming_Keyboard_Tessel || fail "the agent's window never appeared"
wait_for 10 test -s "$b/Config/Config.data" || fail "the agent wrote no settings file"
"$b/winmsg" post Orvel_Gaming_Keyboard_Tessel 273 6001 || fail "could not post 6001"
wait_for 10 "$b/winmsg" find Orvel || fail "config's window never appeared"
pids+=("$(pgrep -n -f "^$b/config")")
wait_for 10 grep -q "config: profile 1 shown" "$work/debug.txt" || fail "config did not start"
# Bounded: a search that waits for the window would wait for ever if it never came.
wait_for 10 bash -c "xdotool search --onlyvisible --name '^Orvel\$' >/dev/null" ||
    fail "config's window is not on the screen"
wid=$(xdotool search --onlyvisible --name '^Orvel$' | head -n1)

# The disk fills up.
dd if=/dev/zero of="$b/Config/filler" bs=4k >/dev/null 2>&1 || true
(cd "$b/Config" && md5sum Config.data sequence.dat > "$work/before.md5")

box_shown() { grep -c "config: save failure shown" "$work/debug.txt" || true; }
box_window() { xdotool search --onlyvisible --name '^Orvel - not saved$' 2>/dev/null; }

# config's own save: Apply (skin key 6) writes the settings file.
v=$(sed -n 's/^6=[^,]*,\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p' \
    "$b/skins/skin_Config.ini" | tr -d '\r')
read -r x y w h <<< "$v"
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --sync $((X + x + w / 2)) $((Y + y + h / 2)) click 1
wait_for 10 bash -c "[ \"\$(grep -c 'config: save failure shown' '$work/debug.txt')\" -ge 1 ]" ||
    fail "no message box after config's failed save"
grep -q "could not save $b/Config/Config.data: No space left on device" "$work/debug.txt" ||
    fail "config's failed save is not in the debug output"
wait_for 5 box_window >/dev/null || fail "the message box is not on the screen"
grep "config: save failure shown" "$work/debug.txt" | tail -n1 |
    grep -q "The settings could not be saved: $b/Config/Config.data  The disk is full." ||
    fail "the box does not say which file and why"

# The agent's save: a profile chosen on the keyboard is stored and saved, which fails too.
"$b/kbdsim" event 0x1000 3 >/dev/null
wait_for 10 bash -c "[ \"\$(grep -c 'config: save failure shown' '$work/debug.txt')\" -ge 2 ]" ||
    fail "the agent's failed save was not shown"
grep -q "Tessel: could not save $b/Config/Config.data: No space left on device" \
    "$work/debug.txt" || fail "the agent's failed save is not in its debug output"
grep -q "config: the agent could not save" "$work/debug.txt" || fail "config did not hear of it"
[ "$(box_window | wc -l)" = 1 ] || fail "not exactly one message box"

# What was on disk is whole, and no temporary file was left behind.
(cd "$b/Config" && md5sum -c --quiet "$work/before.md5") || fail "a file on disk changed"
left=$(ls "$b/Config" | grep -v -x -e Config.data -e sequence.dat -e filler || true)
[ -z "$left" ] || fail "left behind: $left"
[ -n "${SAVE_E2E_SCREENSHOT:-}" ] && import -window root "$SAVE_E2E_SCREENSHOT"
echo "PASS"
