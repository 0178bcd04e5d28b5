#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The agent's autostart entry as the desktops read it: listed in MATE's and Xfce's startup
# settings (which leave out entries with NoDisplay=true or Hidden=true, and entries for other
# desktops), started by an XDG autostart runner (dex) while orvel-agent is installed, skipped
# once it is gone while the entry itself, a conffile, stays, and skipped when the user's copy
# says Hidden=true.
#   autostart_test.sh ENTRY
set -euo pipefail
entry=$1
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/x_session.sh" # fail, skip
command -v dex >/dev/null || skip "dex is missing"

# key ENTRY KEY: the value of KEY in the file's [Desktop Entry] group.
key() {
    sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$2"'=//p}' "$1" | head -n1
}
# Whether a desktop's startup settings list the entry.
listed_for() {
    local only not
    [ "$(key "$1" NoDisplay)" = true ] && return 1
    [ "$(key "$1" Hidden)" = true ] && return 1
    only=$(key "$1" OnlyShowIn) not=$(key "$1" NotShowIn)
    [ -z "$only" ] || [[ ";$only" == *";$2;"* ]] || return 1
    [[ ";$not" != *";$2;"* ]]
}
for desktop in MATE XFCE X-Cinnamon; do
    listed_for "$entry" "$desktop" || fail "not listed in the startup settings of $desktop"
done
[ "$(key "$entry" TryExec)" = orvel-agent ] || fail "TryExec is '$(key "$entry" TryExec)'"
# The rule itself, on the entry as it was: NoDisplay hid it.
sed '/^\[Desktop Entry\]/a NoDisplay=true' "$entry" > "${TMPDIR:-/tmp}/orvel-nodisplay-$$.desktop"
if listed_for "${TMPDIR:-/tmp}/orvel-nodisplay-$$.desktop" MATE; then
    rm -f "${TMPDIR:-/tmp}/orvel-nodisplay-$$.desktop"
    fail "the listing rule lists a NoDisplay entry"
fi
rm -f "${TMPDIR:-/tmp}/orvel-nodisplay-$$.desktop"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/system" "$work/user" "$work/bin"
cp "$entry" "$work/system/orvel-agent.desktop"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/orvel-agent"
chmod +x "$work/bin/orvel-agent"
runs() {  # runs PATH SEARCH-PATHS: what dex would start in a MATE session
    # dex 0.10 (Debian 13) reports an entry whose TryExec is missing as a failed execution
    # and exits non-zero; what counts is whether it would have run the command.
    PATH=$1 dex --autostart --dry-run --environment MATE --search-paths "$2" 2>&1 || true
}
out=$(runs "$work/bin:/usr/bin:/bin" "$work/user:$work/system")
[[ $out == *"Executing command: orvel-agent"* ]] || fail "dex does not start the agent: $out"
out=$(runs /usr/bin:/bin "$work/user:$work/system")
[[ $out != *"Executing command: orvel-agent"* ]] ||
    fail "dex starts the agent that is not installed: $out"
{ cat "$entry"; echo Hidden=true; } > "$work/user/orvel-agent.desktop"
out=$(runs "$work/bin:/usr/bin:/bin" "$work/user:$work/system")
[[ $out != *"Executing command: orvel-agent"* ]] ||
    fail "dex starts the agent the user turned off: $out"
echo "autostart entry: PASS"
