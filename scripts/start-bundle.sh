#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the system from a bundle folder: the simulated keyboard when no real one is
# configured, then the agent, which starts osd itself. Ctrl-C stops what this script started.
#
#   bash scripts/start-bundle.sh [BUNDLE] [agent arguments...]
#
# A real keyboard counts as configured when FEATLINK_BACKEND=hid is set, or when a hidraw
# node with the vendor and product id of featlink.ini is present. Otherwise the agent talks
# to kbdsim (FEATLINK_BACKEND=sim), whose report log is written to $ORVEL_KBDSIM_LOG
# (default: kbdsim.log in the bundle's Config folder).
set -euo pipefail
bundle=$(cd "${1:-build/bundle}" && pwd)
shift || true

ini_value() {  # KEY DEFAULT: a value from featlink.ini's [Device] section
    local v=""
    if [ -f "$bundle/featlink.ini" ]; then
        v=$(sed -n "s/^[[:space:]]*$1[[:space:]]*=[[:space:]]*\([^;[:space:]]*\).*/\1/Ip" \
            "$bundle/featlink.ini" | head -n1)
    fi
    echo "${v:-$2}"
}

real_keyboard_present() {
    local vendor product
    vendor=$(printf '%08X' "$(( $(ini_value VendorId 0x4F52) ))")
    product=$(printf '%08X' "$(( $(ini_value ProductId 0x564C) ))")
    grep -qsi "HID_ID=[0-9A-F]*:$vendor:$product" /sys/class/hidraw/*/device/uevent
}

backend=${FEATLINK_BACKEND:-}
if [ -z "$backend" ]; then
    if [ "$(ini_value Backend hid)" = hid ] && real_keyboard_present; then
        backend=hid
    else
        backend=sim
    fi
fi
export FEATLINK_BACKEND=$backend

pids=()
cleanup() {
    # The agent first, so that its exit report still reaches the simulated keyboard.
    local i
    for (( i = ${#pids[@]} - 1; i >= 0; i-- )); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

if [ "$backend" = sim ]; then
    log=${ORVEL_KBDSIM_LOG:-$bundle/Config/kbdsim.log}
    mkdir -p "$(dirname "$log")"
    # A session of its own: Ctrl-C reaches every process of the terminal's foreground group
    # at once, and the keyboard has to outlive the agent's exit report. cleanup ends it.
    setsid "$bundle/kbdsim" serve --log "$log" > /dev/null &
    pids+=($!)
    for _ in $(seq 50); do
        "$bundle/kbdsim" state > /dev/null 2>&1 && break
        sleep 0.1
    done
    cat <<TEXT
No keyboard is configured: the simulated keyboard kbdsim stands in for it.
Every report the agent sends is logged to $log.
In another terminal, make the keyboard report something:
  $bundle/kbdsim event 0x1000 2     pick profile 2 on the keyboard
  $bundle/kbdsim unplug             the keyboard leaves (then: kbdsim plug)
  $bundle/kbdsim state              what the keyboard now holds
TEXT
fi

# On a desktop the configuration window opens once the agent is up ("1"), so that a first
# start shows the system at work; other arguments are passed to the agent as they are.
args=("$@")
if [ ${#args[@]} -eq 0 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    args=(1)
fi
echo "Starting the agent: $bundle/Tessel ${args[*]:-} (Ctrl-C stops it)"
"$bundle/Tessel" "${args[@]}" &
pids+=($!)
wait "${pids[-1]}"
