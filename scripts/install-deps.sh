#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building, running and testing the system need: those of
# every release and those of the running one, where a name differs between releases.
# Only the package manager is used; nothing is downloaded from anywhere else.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
release=$(. /etc/os-release && echo "${VERSION_ID:-}")
lists=("$here/debian-packages.txt")
if [ -f "$here/debian-packages-$release.txt" ]; then
  lists+=("$here/debian-packages-$release.txt")
else
  echo "Debian ${release:-(unknown)} is not one of the supported releases" \
    "($(cd "$here" && ls debian-packages-*.txt | sed 's/debian-packages-\(.*\)\.txt/\1/' | xargs));" \
    "installing the common list only" >&2
fi
mapfile -t wanted < <(cat "${lists[@]}" | grep -v -E '^\s*(#|$)')

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
