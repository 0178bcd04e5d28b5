#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package just installed on a clean system with what it pulls in and nothing else, and
# without /usr/share/doc (dpkg's path-exclude, as minimal systems and containers have it):
# the skins' face is there, the about window's README is there, and a new user's first
# read-only command leaves the home folder as it was.
#   clean_install_test.sh     (as root, inside the clean system, right after apt-get install)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/x_session.sh" # fail

# Asked as the programs find it, through fontconfig: the file's place differs between
# releases (Debian 13's fonts-liberation2 only pulls in fonts-liberation, which has it).
command -v fc-list >/dev/null || fail "fontconfig's fc-list is missing: Qt's fontconfig did not come along"
face=$(fc-list -f '%{file}\n' 'Liberation Sans:style=Regular' | head -n1)
[ -n "$face" ] && [ -f "$face" ] || fail "the skins' face Liberation Sans is not installed"
dpkg -S "$face" >/dev/null || fail "the skins' face $face belongs to no package"

readme=$(readlink -f /usr/lib/orvel/README.md)
[ -f "$readme" ] || fail "the about window's README $readme is missing"
[[ $readme != /usr/share/doc/* ]] || fail "the about window's README is under /usr/share/doc"
# dpkg leaves out the files there, though not the links: the changelog shows it did.
[ ! -e /usr/share/doc/orvel/changelog.gz ] || fail "/usr/share/doc was not left out: the check proves nothing"

id newcomer >/dev/null 2>&1 || useradd --create-home newcomer
home=$(getent passwd newcomer | cut -d: -f6)
before=$(find "$home" -printf '%P %s %T@\n' | sort)
as_newcomer() { runuser -u newcomer -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }
version=$(dpkg-query -W -f='${Version}' orvel | sed 's/^[0-9]*://; s/^\([0-9.]*\).*/\1/')
[ "$(as_newcomer orvel --version)" = "orvel (Orvel) $version" ] || fail "orvel --version"
as_newcomer orvel macros list | grep -q '"macros": \[\]' || fail "orvel macros list: $(as_newcomer orvel macros list)"
after=$(find "$home" -printf '%P %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "orvel macros list changed the new user's home:
$(diff <(echo "$before") <(echo "$after"))"
echo "clean install: PASS"
