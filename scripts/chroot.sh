#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A clean Debian system to build or install in: a minbase chroot of the given release, made
# once with debootstrap and cached, and a throwaway copy of it for each session, so that what
# one run installs is never seen by the next.
#
#   scripts/chroot.sh [OPTIONS] CODENAME                  makes or refreshes the cached chroot
#                                                         and prints its folder
#   scripts/chroot.sh [OPTIONS] CODENAME -- COMMAND...    runs COMMAND inside a copy of it
#
#   --session DIR   the copy lives in DIR: made from the cached chroot when DIR does not exist,
#                   used as it is when it does, and kept afterwards, so that several commands
#                   (install as root, then build as a user) share one system; remove it with
#                   rm -rf. Without it, each command gets a fresh copy that is removed after.
#   --user NAME     runs COMMAND as NAME (made, with a home folder, when missing) instead of root
#   --bind SRC:DST[:ro]  binds the host's folder SRC at DST inside, read-only with :ro
#                   (repeatable)
#   --cache DIR     where cached chroots live (default $ORVEL_CHROOT_CACHE or /var/cache/orvel)
#   --mirror URL    the Debian archive (default: the host's, from /etc/apt/sources.list*)
#
# The cached chroot is made again when its inputs change: the release, the mirror, the
# variant and this script's way of making it (the stamp below). COMMAND runs in mount, PID and
# IPC namespaces of its own: /proc, /dev (with a private /dev/shm) and /sys are there while it
# runs, every process it left is ended with it, no mount outlives it, and shared memory of the
# host's processes is not in view. The archive's downloads are kept in a cache folder beside
# the chroots, bound at /var/cache/apt/archives, so that a fresh copy does not fetch them again.
# Runs as root (debootstrap, chroot and mounting need it).
set -euo pipefail
readonly recipe=1 # raise when the way the chroot is made changes

die() { echo "chroot.sh: $*" >&2; exit 2; }

# The first Debian archive in the host's sources, in either format.
host_mirror() {
  local files=() f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && files+=("$f")
  done
  [ ${#files[@]} -gt 0 ] || return 0
  sed -n -E -e 's|^URIs:[[:space:]]*([^[:space:]]*/debian)/?([[:space:]].*)?$|\1|p' \
    -e 's|^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]*/debian)/?[[:space:]].*|\2|p' \
    "${files[@]}" | head -n1
}

cache=${ORVEL_CHROOT_CACHE:-/var/cache/orvel}
mirror=
session=
user=
binds=()
while [ $# -gt 0 ]; do
  case "$1" in
    --session) session=${2:?}; shift 2 ;;
    --user) user=${2:?}; shift 2 ;;
    --bind) binds+=("${2:?}"); shift 2 ;;
    --cache) cache=${2:?}; shift 2 ;;
    --mirror) mirror=${2:?}; shift 2 ;;
    -h | --help) sed -n '3,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
    -*) die "unknown option $1" ;;
    *) break ;;
  esac
done
codename=${1:-}
[ -n "$codename" ] || die "usage: chroot.sh [OPTIONS] CODENAME [-- COMMAND...]"
case "$codename" in *[!a-z0-9-]*) die "not a release code name: $codename" ;; esac
shift
if [ $# -gt 0 ]; then
  [ "$1" = -- ] || die "the command follows --"
  shift
  [ $# -gt 0 ] || die "no command after --"
fi
[ "$(id -u)" -eq 0 ] || die "needs root"
[ -n "$mirror" ] || mirror=$(host_mirror)
[ -n "$mirror" ] || die "no Debian mirror in /etc/apt/sources.list*; pass --mirror"
command -v debootstrap >/dev/null || die "debootstrap is missing (apt-get install debootstrap)"

base=$cache/chroot-$codename
debs=$cache/apt-$codename
mkdir -p "$cache" "$debs"
inputs="recipe=$recipe release=$codename mirror=$mirror variant=minbase arch=$(dpkg --print-architecture)"

# Makes the cached chroot when it is missing or was made from other inputs. The new one is
# made beside the old and put in its place only when complete.
ensure_base() {
  [ "$(cat "$base/.orvel-chroot" 2>/dev/null)" = "$inputs" ] && return 0
  echo "chroot.sh: making the $codename chroot in $base ($inputs)" >&2
  rm -rf "$base.new"
  debootstrap --variant=minbase --cache-dir="$debs" "$codename" "$base.new" "$mirror" >&2 \
    || { tail -n 20 "$base.new/debootstrap/debootstrap.log" >&2 2>/dev/null; die "debootstrap failed"; }
  # The release's updates too, as an installed system has them; a release without an updates
  # suite (unstable) only warns at apt-get update.
  case "$codename" in
    sid | unstable | experimental) echo "deb $mirror $codename main" ;;
    *) printf 'deb %s %s main\ndeb %s %s-updates main\n' "$mirror" "$codename" "$mirror" "$codename" ;;
  esac > "$base.new/etc/apt/sources.list"
  # Nothing asks questions, and no service starts inside.
  printf '#!/bin/sh\nexit 101\n' > "$base.new/usr/sbin/policy-rc.d"
  chmod 755 "$base.new/usr/sbin/policy-rc.d"
  echo "$inputs" > "$base.new/.orvel-chroot"
  rm -rf "$base.old"
  [ ! -e "$base" ] || mv "$base" "$base.old"
  mv "$base.new" "$base"
  rm -rf "$base.old"
}

# One maker at a time per release; sessions copy the base under the same lock.
exec 9>"$cache/chroot-$codename.lock"
flock 9
ensure_base
if [ $# -eq 0 ]; then
  echo "$base"
  exit 0
fi

fresh=
if [ -z "$session" ]; then
  session=$(mktemp -d "$cache/session-$codename-XXXXXX")
  rmdir "$session"
  fresh=1
fi
if [ ! -e "$session" ]; then
  cp -a "$base" "$session"
fi
flock -u 9
[ -f "$session/.orvel-chroot" ] || die "$session is not a chroot made by this script"
[ -z "$fresh" ] || trap 'rm -rf "$session"' EXIT

# The host's name resolution, for apt-get inside.
cp -L /etc/resolv.conf "$session/etc/resolv.conf"

# Inside the namespaces: mount, make the user, run the command.
inner=$(cat <<'EOF'
set -euo pipefail
root=$1 user=$2 nbinds=$3
shift 3
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
mount --rbind /sys "$root/sys"
mount -o remount,bind,ro "$root/sys" 2>/dev/null || true
mount --bind "$DEBS" "$root/var/cache/apt/archives"
for ((i = 0; i < nbinds; i++)); do
  IFS=: read -r src dst mode <<<"$1"
  shift
  mkdir -p "$root$dst"
  mount --bind "$src" "$root$dst"
  [ "$mode" != ro ] || mount -o remount,bind,ro "$root$dst"
done
[ "$1" = -- ] && shift
if [ -z "$user" ]; then
  exec chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"
fi
chroot "$root" /usr/bin/id -u "$user" >/dev/null 2>&1 \
  || chroot "$root" /usr/sbin/useradd --create-home --shell /bin/bash "$user"
home=$(chroot "$root" /usr/bin/getent passwd "$user" | cut -d: -f6)
exec chroot --userspec="$user:$user" "$root" /usr/bin/env -i HOME="$home" USER="$user" \
  LOGNAME="$user" TERM="${TERM:-dumb}" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
  sh -c 'cd "$HOME" && exec "$@"' sh "$@"
EOF
)
status=0
DEBS=$debs unshare --mount --propagation private --pid --fork --kill-child --ipc --uts \
  bash -c "$inner" inner "$session" "$user" "${#binds[@]}" "${binds[@]}" -- "$@" || status=$?
exit $status
