#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as a user gets it: lintian, apt-get install, the system run by a normal
# user under a private X server against the simulated keyboard, the installed files checked
# by the desktop's own validators, apt-get remove leaves an autostart entry that starts nothing,
# and apt-get purge leaves nothing behind.
#   tests/package/installed_test.sh [DEB]     (as root; default this release's package in dist/,
#                                              dist/orvel_*~deb<N>_<arch>.deb)
set -euo pipefail
cd "$(dirname "$0")/../.."
readonly user=orvel-ci

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing the package needs root"
    exit 0
fi
deb=${1:-$(ls dist/orvel_*~deb"$(. /etc/os-release && echo "${VERSION_ID:-}")"_"$(dpkg --print-architecture)".deb 2>/dev/null | head -n1)}
[ -f "$deb" ] || { echo "FAIL: no package in dist/ (run scripts/package.sh)" >&2; exit 1; }
deb=$(realpath "$deb")
for tool in lintian Xvfb xdotool xprop desktop-file-validate appstreamcli man runuser dex; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d /tmp/orvel-installed-XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
    local status=$?
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ $status -ne 0 ]; then
        for f in debug.txt kbd.log; do
            [ -f "$work/$f" ] && { echo "--- $f (tail)"; tail -n 20 "$work/$f"; }
        done
    fi
    rm -rf "$work"
}
trap cleanup EXIT
# fail and wait_for
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/x_session.sh"
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -q -y -o DPkg::Lock::Timeout=300 "$@"; }

echo "lintian"
lintian --fail-on error,warning "$deb"

echo "install"
if dpkg-query -W -f='${Status}' orvel 2>/dev/null | grep -q 'install ok'; then apt_get purge orvel >/dev/null; fi
apt_get install "$deb" >/dev/null
dpkg -L orvel > "$work/files"
# The programs say the software's version: the package's without an epoch or Debian's suffixes.
version=$(dpkg-query -W -f='${Version}' orvel | sed 's/^[0-9]*://; s/^\([0-9.]*\).*/\1/')

echo "installed files"
for c in orvel orvel-agent orvel-config; do
    [ "$(command -v "$c")" = "/usr/bin/$c" ] || fail "$c is not on PATH"
    [ "$($c --version)" = "$c (Orvel) $version" ] || fail "$c --version: $($c --version)"
    $c --help | grep -q "^usage: $c" || fail "$c --help"
done
for p in Tessel config osd kbdsim winmsg; do
    [ -x "/usr/lib/orvel/$p" ] || fail "/usr/lib/orvel/$p is missing"
    [ ! -e "/usr/bin/$p" ] || fail "/usr/bin/$p should not be on PATH"
done
[ -z "$(find /usr/share/orvel -type f -name '*.dll' -perm /111)" ] || fail "an executable language module"
# What the about window opens is there without /usr/share/doc (dpkg's path-exclude).
readme=$(readlink -f /usr/lib/orvel/README.md)
[ -f "$readme" ] && [[ $readme != /usr/share/doc/* ]] || fail "the about window's README is $readme"
[ -f /etc/orvel/featlink.ini ] && grep -qx /etc/orvel/featlink.ini /var/lib/dpkg/info/orvel.conffiles \
    || fail "/etc/orvel/featlink.ini is not a conffile"
desktop-file-validate /usr/share/applications/orvel-config.desktop /etc/xdg/autostart/orvel-agent.desktop
# AppStream 1.0 (Debian 13) warns where a component names no homepage, which this project
# does not have; 0.16 (Debian 12) has no such check and refuses to lower one it does not know.
# Everything else either finds still fails the test.
lower=()
case "$(appstreamcli --version)" in *"version: 0."*) ;; *) lower=(--override=url-homepage-missing=info) ;; esac
appstreamcli validate --pedantic --no-net "${lower[@]}" \
    /usr/share/metainfo/org.orvel.orvel.metainfo.xml >/dev/null || fail "appstreamcli validate --pedantic"
for page in orvel orvel-agent orvel-config; do
    file=/usr/share/man/man1/$page.1.gz
    [ -f "$file" ] || fail "$file is missing"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man -l $file: $warnings"
done
for size in 16 24 32 48 64 128 256; do
    [ -f /usr/share/icons/hicolor/${size}x${size}/apps/orvel.png ] || fail "no ${size}px icon"
done
[ -f /usr/share/icons/hicolor/scalable/apps/orvel.svg ] || fail "no scalable icon"

# Root runs it too: the installed tree still gets nothing.
HOME=$work/root-home orvel macros list | grep -q "\"$work/root-home/.config/orvel/Config/sequence.dat\"" \
    || fail "root's macro library is not in root's own folder"
[ ! -e "$work/root-home" ] || fail "orvel macros list made $(find "$work/root-home")"
[ ! -e /usr/lib/orvel/Config ] || fail "a Config folder in the installed tree"

echo "run as $user"
id "$user" >/dev/null 2>&1 || useradd -m "$user"
home=$(getent passwd "$user" | cut -d: -f6)
rm -rf "$home/.config/orvel"
touch "$work/before"
sleep 1
run=$work/run
install -d -m 700 -o "$user" "$run"
touch "$work/debug.txt" "$work/kbd.log" && chown "$user" "$work/debug.txt" "$work/kbd.log"
as_user() {
    runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin USER="$user" LANG=C.UTF-8 \
        XDG_RUNTIME_DIR="$run" DISPLAY="${display:-}" FEATLINK_BACKEND=sim \
        ORVEL_DEBUG="$work/debug.txt" QT_QPA_PLATFORM=xcb "$@"
}

exec 5> "$work/display"
runuser -u "$user" -- Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 5>&-
wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
display=:$(head -n1 "$work/display")

as_user /usr/lib/orvel/kbdsim serve --log "$work/kbd.log" >/dev/null &
pids+=($!)
wait_for 10 test -S "$run/orvel/kbdsim.socket" || fail "kbdsim did not start"

as_user orvel-agent &
pids+=($!)
sets() { grep -c '^SET ' "$work/kbd.log" || true; }
wait_for 20 bash -c "[ \$(grep -c '^SET ' '$work/kbd.log') -ge 13 ]" || fail "no full send (SETs: $(sets))"
wait_for 10 test -s "$home/.config/orvel/Config/Config.data" \
    || fail "the settings did not land in ~/.config/orvel/Config"
[ "$(stat -c %U "$home/.config/orvel/Config/Config.data")" = "$user" ] || fail "settings not the user's"

as_user orvel-config || fail "orvel-config failed"
wait_for 15 as_user /usr/lib/orvel/winmsg find Orvel || fail "the configuration window never appeared"
wid=$(DISPLAY=$display timeout 20 xdotool search --sync --name '^Orvel$' | head -n1)
DISPLAY=$display xprop -id "$wid" WM_CLASS | grep -q '"orvel-config"' \
    || fail "WM_CLASS does not name the desktop entry: $(DISPLAY=$display xprop -id "$wid" WM_CLASS)"
config_pid=$(pgrep -u "$user" -x config || true)
[ -n "$config_pid" ] && pids+=("$config_pid")

written=$(find /usr /etc/orvel -xdev \( -newer "$work/before" -o -user "$user" \) -print 2>/dev/null \
    | grep -v '^/usr/lib/python3' || true)
[ -z "$written" ] || fail "written under /usr or /etc/orvel: $written"

echo "purge"
# The agent closes as on log-out (it ends the notice program), then the rest in turn.
as_user /usr/lib/orvel/winmsg post Orvel_Gaming_Keyboard_Tessel 16 || true
wait_for 10 bash -c "! pgrep -u '$user' -x Tessel >/dev/null" || echo "note: the agent did not close"
as_user /usr/lib/orvel/kbdsim quit >/dev/null || true
for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
wait 2>/dev/null || true
pids=()
# Removed but not purged, the autostart entry (a conffile) stays, and starts nothing.
[[ $(as_user dex --autostart --dry-run --environment MATE) == *"Executing command: orvel-agent"* ]] \
    || fail "the session would not start the agent"
apt_get remove orvel >/dev/null
[ -f /etc/xdg/autostart/orvel-agent.desktop ] || fail "the autostart entry went with remove"
# dex 0.10 (Debian 13) reports an entry whose TryExec is missing as a failed execution and
# exits non-zero; what counts is whether it would run the command.
started=$(as_user dex --autostart --dry-run --environment MATE 2>&1 || true)
[[ $started != *"Executing command: orvel-agent"* ]] || fail "after remove, the session still starts: $started"
apt_get purge orvel >/dev/null
left=()
while IFS= read -r f; do
    [ -d "$f" ] && [ ! -L "$f" ] && continue
    if [ -e "$f" ] || [ -L "$f" ]; then left+=("$f"); fi
done < "$work/files"
[ ${#left[@]} -eq 0 ] || fail "left behind after purge: ${left[*]}"
[ ! -e /etc/orvel ] && [ ! -e /usr/lib/orvel ] && [ ! -e /usr/share/orvel ] || fail "folders left behind"
echo "installed package: PASS"
