# SPDX-License-Identifier: MIT
# Shared pieces of the end-to-end scripts that drive the programs under a private X server.
# Sourced, not run. A script keeps the processes it starts in the array `pids`, the X server
# first, and calls stop_started from its EXIT trap.

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }

# wait_for SECONDS COMMAND...: retries until the command succeeds or time runs out.
wait_for() {
    local until=$((SECONDS + $1)); shift
    until "$@"; do
        [ $SECONDS -lt $until ] || return 1
        sleep 0.1
    done
}

# Everything started, newest first; the X server last, once its clients are gone.
stop_started() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 1; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    for ((i = ${#pids[@]} - 1; i >= 1; i--)); do
        for _ in $(seq 1 30); do kill -0 "${pids[i]}" 2>/dev/null || break; sleep 0.1; done
    done
    [ ${#pids[@]} -gt 0 ] && kill "${pids[0]}" 2>/dev/null
    wait 2>/dev/null || true
}

# The world of one run under WORK: its own runtime folder, the simulated keyboard, debug output
# to WORK/debug.txt, the X11 platform of Qt.
use_private_world() {
    export XDG_RUNTIME_DIR=$1/run
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export FEATLINK_BACKEND=sim
    export ORVEL_DEBUG=$1/debug.txt
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
}

# start_xvfb WORK: a display of our own, on a number Xvfb picks; DISPLAY is set to it.
start_xvfb() {
    exec 5> "$1/display"
    Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    exec 5>&-
    wait_for 10 test -s "$1/display" || fail "Xvfb did not start"
    export DISPLAY=:$(head -n1 "$1/display")
}

# openbox as the window manager, once it has taken the screen: it names its check window in
# _NET_SUPPORTING_WM_CHECK (xprop also succeeds while the property is missing). A loaded machine
# running the whole suite at once can take many seconds to get openbox that far.
start_openbox() {
    openbox --config-file /dev/null >/dev/null 2>&1 &
    pids+=($!)
    wait_for 30 wm_managing || fail "openbox did not take the screen"
}
wm_managing() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# The simulated keyboard of the bundle $b, its log in $work/kbd.log, once it takes connections.
start_kbdsim() {
    "$b/kbdsim" serve --log "$work/kbd.log" >/dev/null &
    pids+=($!)
    wait_for 5 test -S "$XDG_RUNTIME_DIR/orvel/kbdsim.socket" || fail "kbdsim did not start"
}

# Waits until the kbdsim log has not grown for a second: the agent's send is over.
settle_log() {
    local last=-1 now stable=0
    for _ in $(seq 1 200); do
        now=$(wc -l < "$work/kbd.log" 2>/dev/null || echo 0)
        if [ "$now" = "$last" ]; then stable=$((stable + 1)); else stable=0; fi
        [ $stable -ge 10 ] && return 0
        last=$now
        sleep 0.1
    done
    return 1
}

# debug_mark: the debug output's length now; since MARK PATTERN: a line after MARK matches.
debug_mark() { wc -l < "$ORVEL_DEBUG"; }
since() { tail -n +"$(($1 + 1))" "$ORVEL_DEBUG" | grep -q -- "$2"; }
