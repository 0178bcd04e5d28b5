# SPDX-License-Identifier: MIT
# Shared by the Wayland notice tests: a work folder, cleanup of everything started, waiting,
# and a private D-Bus session. Sourced, not run.

work=$(mktemp -d /tmp/orvel-wayland-XXXXXX)
chmod 755 "$work"  # a compositor run as another user reads its configuration from here
pids=()
cleanup() {
    local status=$?
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        for _ in $(seq 1 30); do kill -0 "${pids[i]}" 2>/dev/null || break; sleep 0.1; done
        kill -9 "${pids[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    # To look at what the compositor showed: ORVEL_KEEP_SHOTS=<folder>.
    [ -n "${ORVEL_KEEP_SHOTS:-}" ] && cp "$work"/*.png "$ORVEL_KEEP_SHOTS"/ 2>/dev/null
    if [ $status -ne 0 ]; then
        for f in "$work"/*.log "$work/debug.txt"; do
            [ -f "$f" ] && { echo "--- $(basename "$f") (tail)"; tail -n 15 "$f"; }
        done
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# fail, skip and wait_for
source "$(dirname "${BASH_SOURCE[0]}")/../x_session.sh"
need() { for tool in "$@"; do command -v "$tool" >/dev/null || skip "$tool is not installed"; done; }

# The runtime folder, owned by `owner` (a compositor that refuses root runs as that user).
make_runtime() {
    export XDG_RUNTIME_DIR=$work/run
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    [ -n "${1:-}" ] && chown "$1" "$XDG_RUNTIME_DIR"
    unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET SWAYSOCK QT_QPA_PLATFORM
}

# A session bus of our own, so that nothing reaches (or comes from) the desktop running the test.
private_session_bus() {
    need dbus-daemon
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" \
        >"$work/dbus.log" 2>&1 &
    pids+=($!)
    wait_for 5 test -S "$work/bus" || fail "dbus-daemon did not start"
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus
}

# The bundle copied into the work folder, so that nothing of the build is changed.
copy_bundle() {
    cp -r "$1" "$work/bundle"
    b=$work/bundle
    export ORVEL_DEBUG=$work/debug.txt
}

start_osd() {
    "$b/osd" >"$work/osd.log" 2>&1 &
    osd_pid=$!
    pids+=($osd_pid)
    wait_for 5 "$b/winmsg" find Orvel_Gaming_Keyboard_OSD || fail "osd did not start"
}

# pixel PNG X Y: "r g b" of one pixel.
pixel() {
    convert "$1" -format '%[fx:int(255*p{'"$2"','"$3"'}.r+.5)] %[fx:int(255*p{'"$2"','"$3"'}.g+.5)] %[fx:int(255*p{'"$2"','"$3"'}.b+.5)]' info:
}

# near "r g b" "r g b" TOLERANCE: every channel within the tolerance.
near() {
    local -a a=($1) e=($2)
    for i in 0 1 2; do
        local d=$((a[i] - e[i]))
        [ ${d#-} -le "$3" ] || return 1
    done
}

# blend "notice r g b" "below r g b" ALPHA: what a strip of that alpha over that colour shows.
blend() {
    local -a n=($1) u=($2)
    local out=()
    for i in 0 1 2; do out+=($(((n[i] * $3 + u[i] * (255 - $3) + 127) / 255))); done
    echo "${out[*]}"
}

# probe_shortcuts PROBE: runs the shortcut probe as a Wayland client; its answer in $probe_said,
# its Wayland requests and events in $work/probe.log.
probe_shortcuts() {
    probe_said=$(QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client timeout 20 "$1" 2>"$work/probe.log") ||
        fail "the shortcut probe failed: $(tail -n 5 "$work/probe.log")"
}
