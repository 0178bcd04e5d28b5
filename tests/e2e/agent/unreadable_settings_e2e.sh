#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A settings file its user cannot read (mode 000): the agent runs on the defaults, and when a
# keyboard event makes it save, it keeps the file as it is and tells config why instead of
# replacing the user's profiles. Real processes, headless, as an ordinary user.
#   unreadable_settings_e2e.sh BUNDLE_DIR
set -euo pipefail
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/../.." && pwd)/lsan.supp}
. "$(dirname "$0")/../x_session.sh"

bundle_src=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/orvel-unreadable-e2e-XXXXXX)
b=$work/bundle
pids=()
cleanup() {
    local status=$? p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ $status -ne 0 ] && [ $status -ne 77 ] && [ -f "$work/debug.txt" ]; then
        echo "--- debug output"; cat "$work/debug.txt"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Root reads a file of mode 000 anyway: as root, the programs run as uid 65534.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || skip "setpriv (util-linux) is not installed"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

cp -r "$bundle_src" "$b"
rm -rf "$b/Config"
mkdir "$b/Config" "$work/run"
chmod 700 "$work/run"
# The user's own settings: every byte 0x5A, as no default record has them.
head -c 105076 /dev/zero | tr '\0' 'Z' > "$b/Config/Config.data"
md5_before=$(md5sum < "$b/Config/Config.data")
chmod 000 "$b/Config/Config.data"
[ "$(id -u)" -eq 0 ] && chown -R 65534:65534 "$work"

world=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work"
    XDG_RUNTIME_DIR="$work/run" FEATLINK_BACKEND=sim ORVEL_DEBUG="$work/debug.txt")
run() { "${as_user[@]}" "${world[@]}" "$@"; }
# In the background, the program itself in place of the shell that starts it, so that the
# cleanup's kill reaches the program and none is left running.
start() {
    ( exec "${as_user[@]}" "${world[@]}" "$@" ) &
    pids+=($!)
}

start "$b/kbdsim" serve --log "$work/kbd.log" >/dev/null 2>&1
wait_for 10 test -S "$work/run/orvel/kbdsim.socket" || fail "kbdsim did not start"
start "$b/winmsg" listen Orvel > "$work/config.txt" 2>&1
wait_for 10 run "$b/winmsg" find Orvel || fail "the stand-in for config did not start"
start "$b/Tessel" >/dev/null 2>&1
wait_for 10 grep -q "cannot be read (Permission denied): running on the default settings" \
    "$work/debug.txt" || fail "the agent did not say that it runs on the defaults"
wait_for 20 grep -q "^SET 10 08" "$work/kbd.log" || fail "the agent's first send never came"

# Profile 3 chosen on the keyboard: the agent saves its record.
run "$b/kbdsim" event 0x1000 3 || fail "kbdsim event failed"
wait_for 10 grep -q "is not saved over: it could not be read (Permission denied)" \
    "$work/debug.txt" || fail "the agent did not refuse to save over the file"
wait_for 10 grep -q "^1425 1 -13$" "$work/config.txt" ||
    fail "config was not told which file and why: $(cat "$work/config.txt")"

[ "$(stat -c %a "$b/Config/Config.data")" = 0 ] || fail "the file's mode changed"
# Readable again only to compare it: an ordinary user running the test owns the file.
chmod 600 "$b/Config/Config.data"
[ "$(md5sum < "$b/Config/Config.data")" = "$md5_before" ] || fail "the user's settings were replaced"
echo "PASS: the unreadable settings file was kept and the failure reported"
