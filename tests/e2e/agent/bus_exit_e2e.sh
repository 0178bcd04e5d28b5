#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Tessel (with the osd it starts) and config end with status 0 and without a LeakSanitizer
# report, under a private X server: first on a private session bus with no suppressions at
# all, where the agent's desktop sources, its tray icon and Qt's accessibility bridge all
# connect; then with no session bus, where only the library leak named in tests/lsan.supp
# is allowed.
#   bus_exit_e2e.sh BUNDLE_DIR
set -euo pipefail
. "$(dirname "$0")/../x_session.sh"

bundle_src=$(cd "$1" && pwd)
suppressions=$(cd "$(dirname "$0")/../.." && pwd)/lsan.supp
work=$(mktemp -d /tmp/orvel-bus-exit-e2e-XXXXXX)
b=$work/bundle
pids=()
cleanup() {
    local status=$?
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
    exit $status
}
trap cleanup EXIT

for tool in Xvfb dbus-daemon; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

cp -r "$bundle_src" "$b"
rm -f "$b/Config/"*
export FEATLINK_BACKEND=sim
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

start_xvfb "$work"

# clean_exit NAME STATUS LOG: the status is 0 and the log holds no sanitizer report.
clean_exit() {
    if grep -q 'Sanitizer' "$3"; then
        cat "$3" >&2
        fail "$1: sanitizer report in its output"
    fi
    [ "$2" = 0 ] || { cat "$3" >&2; fail "$1 ended with status $2"; }
}

# round NAME: the agent with the keyboard present (tray icon, osd), config opened and closed
# from its own start, then the agent stopped as the session would stop it.
round() {
    local run=$work/$1 tessel config status
    export XDG_RUNTIME_DIR=$run/runtime
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    "$b/kbdsim" serve --log "$run/kbd.log" >/dev/null 2>&1 &
    pids+=($!)
    wait_for 5 test -S "$XDG_RUNTIME_DIR/orvel/kbdsim.socket" || fail "$1: kbdsim did not start"

    "$b/Tessel" 2> "$run/tessel.err" &
    tessel=$!
    pids+=("$tessel")
    wait_for 20 "$b/winmsg" find Orvel_Gaming_Keyboard_Tessel >/dev/null \
        || fail "$1: the agent's window never appeared"
    wait_for 20 pgrep -f "^$b/osd" >/dev/null || fail "$1: the agent started no osd"

    "$b/config" 2> "$run/config.err" &
    config=$!
    pids+=("$config")
    wait_for 20 "$b/winmsg" find Orvel >/dev/null || fail "$1: config's window never appeared"
    "$b/winmsg" post Orvel 16 || fail "$1: could not close config"
    status=0
    wait "$config" || status=$?
    clean_exit "$1: config" "$status" "$run/config.err"

    kill -TERM "$tessel"
    status=0
    wait "$tessel" || status=$?
    # osd writes to the agent's stderr, which it inherits; it has gone once the agent has.
    wait_for 10 bash -c "! pgrep -f '^$b/osd' >/dev/null" || fail "$1: osd outlived the agent"
    clean_exit "$1: Tessel" "$status" "$run/tessel.err"
}

# A session bus of our own: everything that connects must also let go, with no help.
dbus-daemon --session --nofork --nopidfile --print-address=3 3> "$work/bus.address" 2>/dev/null &
pids+=($!)
wait_for 10 test -s "$work/bus.address" || fail "dbus-daemon did not start"
bus_address=$(head -n1 "$work/bus.address")
DBUS_SESSION_BUS_ADDRESS=$bus_address LSAN_OPTIONS= round bus

# No session bus: libdbus's failed autolaunch leaks once per process; only that is forgiven.
LSAN_OPTIONS=suppressions=$suppressions round nobus
echo "PASS"
