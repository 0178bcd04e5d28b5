# SPDX-License-Identifier: MIT
# Shared by the Wayland tests: a work folder, cleanup of everything started, waiting,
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

# The runtime folder for sway, which refuses to run as root: then sway runs as nobody, in a
# runtime folder nobody owns, through the command prefix in as_user.
make_sway_runtime() {
    as_user=()
    local owner=
    if [ "$(id -u)" -eq 0 ]; then
        need setpriv
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        owner=65534:65534
    fi
    make_runtime "$owner"
}

# start_sway WIDTH HEIGHT: sway headless, without Xwayland and borders, on one output of that
# size; WAYLAND_DISPLAY and SWAYSOCK name it once it takes clients.
start_sway() {
    cat >"$work/sway.config" <<CONFIG
xwayland disable
output HEADLESS-1 resolution $1x$2 bg #204060 solid_color
default_border none
CONFIG
    chmod 644 "$work/sway.config"
    env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman HOME="$work" \
        "${as_user[@]}" sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
    pids+=($!)
    wait_for 10 sway_ready || fail "sway did not start"
    export WAYLAND_DISPLAY=$(sway_socket) SWAYSOCK=$XDG_RUNTIME_DIR/$(sway_ipc)
}
sway_socket() { ls "$XDG_RUNTIME_DIR" | grep -E '^wayland-[0-9]+$' | head -n1; }
sway_ipc() { ls "$XDG_RUNTIME_DIR" | grep -E '^sway-ipc\..*\.sock$' | head -n1; }
sway_ready() { [ -n "$(sway_socket)" ] && [ -n "$(sway_ipc)" ]; }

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
