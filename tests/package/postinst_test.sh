#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package's postinst applies the udev rule again to the keyboard's hidraw nodes only:
# run against a made-up /sys/class/hidraw (two interfaces of the keyboard, another USB device,
# the same ids over Bluetooth, which the rule does not match) with a udevadm that records what
# it is asked, in mount and user namespaces of its own.
#   postinst_test.sh POSTINST RULE
set -euo pipefail
postinst=$(realpath "$1") rule=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/x_session.sh" # fail, skip
unshare -rm true 2>/dev/null || skip "no user and mount namespaces here"

vendor=$(sed -n 's/.*ATTRS{idVendor}=="\([0-9a-f]*\)".*/\1/p' "$rule")
product=$(sed -n 's/.*ATTRS{idProduct}=="\([0-9a-f]*\)".*/\1/p' "$rule")
[ -n "$vendor" ] && [ -n "$product" ] || fail "no ids in $rule"
id=$(printf '%08X:%08X' "0x$vendor" "0x$product")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cat > "$work/bin/udevadm" <<'TEXT'
#!/bin/sh
echo "$*" >> "$UDEVADM_LOG"
TEXT
chmod +x "$work/bin/udevadm"

# run UDEV_RUNNING ARGS...: the postinst's calls of udevadm, one a line.
run() {
    local running=$1
    shift
    : > "$work/log"
    UDEVADM_LOG=$work/log PATH=$work/bin:/usr/bin:/bin unshare -rm sh -c '
        set -e
        mount -t tmpfs sys /sys/class/hidraw
        mount -t tmpfs run /run
        [ "$1" = no ] || mkdir /run/udev
        node() { mkdir -p "/sys/class/hidraw/$1/device"; echo "HID_ID=$2" > "/sys/class/hidraw/$1/device/uevent"; }
        node hidraw0 "0003:$2"
        node hidraw1 0003:0000046D:0000C52B
        node hidraw2 "0003:$2"
        node hidraw3 "0005:$2"
        shift 2
        sh "$0" "$@"' "$postinst" "$running" "$id" "$@"
    cat "$work/log"
}

got=$(run yes configure 0.1)
want="control --reload-rules
trigger --action=change /sys/class/hidraw/hidraw0
trigger --action=change /sys/class/hidraw/hidraw2"
[ "$got" = "$want" ] || fail "configure asked udevadm:
$got
instead of:
$want"
[ -z "$(run no configure 0.1)" ] || fail "udevadm asked without a running udev (a chroot, an image)"
[ -z "$(run yes abort-upgrade 0.1)" ] || fail "udevadm asked on abort-upgrade"
echo "postinst udev trigger: PASS"
