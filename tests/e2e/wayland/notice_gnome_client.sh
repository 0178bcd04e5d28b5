#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The notice where the desktop shell draws it (GNOME: no layer shell): osd, on a compositor
# without layer shell, finds the shell's extension on the session bus and drives it, one
# ShowNotice per change and HideNotice when the notice ends. A small fake service stands in
# for the extension; weston stands in for a compositor without layer shell.
#   notice_gnome_client.sh BUNDLE_DIR FAKE_SHELL
set -euo pipefail
. "$(dirname "$0")/wayland_common.sh"
need weston
fake_shell=$2

make_runtime
private_session_bus
copy_bundle "$1"

weston --backend=headless-backend.so --socket=wayland-orvel --width=800 --height=600 \
    --idle-time=0 --no-config >"$work/weston.log" 2>&1 &
pids+=($!)
wait_for 10 test -S "$XDG_RUNTIME_DIR/wayland-orvel" || fail "weston did not start"
export WAYLAND_DISPLAY=wayland-orvel

# osd first: the shell may load its extensions after the agent started osd.
start_osd
grep -q "once it is on the session bus" "$work/debug.txt" || fail "osd is not waiting for the extension"
"$b/winmsg" post Orvel_Gaming_Keyboard_OSD 1324 40 0x10000  # shown nowhere
sleep 2.2

"$fake_shell" >"$work/shell.log" 2>&1 &
shell_pid=$!
pids+=($shell_pid)
wait_for 5 grep -q ready "$work/shell.log" || fail "the fake shell did not start"

calls() { grep -v '^ready$' "$work/shell.log" || true; }
"$b/winmsg" post Orvel_Gaming_Keyboard_OSD 1324 40 0x20000
sleep 1
"$b/winmsg" post Orvel_Gaming_Keyboard_OSD 1324 40 0x30000  # the same kind: updated in place
wait_for 2 sh -c "grep -c ShowNotice '$work/shell.log' | grep -qx 2" || fail "calls: $(calls)"
sleep 1
[ "$(calls | grep -c HideNotice)" = 0 ] || fail "hidden before its time: $(calls)"
wait_for 2 grep -q HideNotice "$work/shell.log" || fail "never hidden: $(calls)"
# The notice colour and the alpha 125 of the default transparency, as "#rrggbb" and 0..1.
expected="ShowNotice M3 #ffffff #015eab 0.4902 PX
ShowNotice M4 #ffffff #015eab 0.4902 PX
HideNotice"
got=$(calls | sed -E 's/ [0-9]+$/ PX/')
[ "$got" = "$expected" ] || fail "calls were:
$got"
px=$(calls | head -n1 | awk '{print $NF}')
[ "$px" -gt 10 ] && [ "$px" -le 25 ] || fail "font size $px"
echo "shell extension: $(calls | tr '\n' ';')"

# The extension goes away (the shell restarted, say): the next notice goes nowhere, quietly.
kill "$shell_pid"
wait "$shell_pid" 2>/dev/null || true
sleep 0.3
"$b/winmsg" post Orvel_Gaming_Keyboard_OSD 1324 40 0x20000
sleep 0.5
kill -0 "$osd_pid" || fail "osd ended when the extension went away"
