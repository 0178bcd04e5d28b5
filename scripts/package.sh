#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package for a Debian release from a clean copy of the tree (the committed
# files with their uncommitted changes, nothing untracked, no build folders) and leaves
# dist/orvel_<version>~deb<N>_amd64.deb and its debug symbols package.
#
#   scripts/package.sh [--release 12|13] [--chroot] [--session DIR] [--source] [--binnmu]
#
#   --release N    the Debian release to build for (default: this machine's). The package
#                  takes its Build-Depends and its shell extension from the release it is built
#                  on, so one for another release is built in a clean chroot of that release
#                  (scripts/chroot.sh; as root).
#   --chroot       in a clean chroot even for this machine's release, with nothing but the
#                  Build-Depends, as the archive's builders build
#   --session DIR  in this chroot made by scripts/chroot.sh and kept (one with more installed,
#                  for the tests) instead of a fresh one, as root there; the build folder
#                  stays there in /root/orvel-<version>
#   --source       the source package too (dist/orvel_<version>.dsc and its .tar.xz)
#   --binnmu       as the archive rebuilds a package without a source change (version +b1,
#                  binaries only)
#
# It installs the Build-Depends from debian/control and nothing else (apt-get build-dep; on
# this machine through sudo when not root, in a chroot as root there, where the build itself
# runs as a normal user in a fresh chroot and its log goes to dist/build-deb<N>.log).
# DEB_BUILD_OPTIONS passes
# through (nocheck skips the tests; parallel=N, by default the number of cores; werror
# treats warnings as errors), and so do dpkg-buildflags' DEB_<FLAG>_APPEND and the like.
set -euo pipefail
cd "$(dirname "$0")/.."

die() { echo "package.sh: $*" >&2; exit 2; }
release=$(. /etc/os-release && echo "${VERSION_ID:-}")
own=$release
chroot=
session=
source=
binnmu=
while [ $# -gt 0 ]; do
  case "$1" in
    --release) release=${2:?}; shift 2 ;;
    --chroot) chroot=1; shift ;;
    --session) session=$(realpath -m "${2:?}"); chroot=1; shift 2 ;;
    --source) source=1; shift ;;
    --binnmu) binnmu=1; shift ;;
    -h | --help) sed -n '3,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
    *) die "unknown option $1" ;;
  esac
done
case "$release" in
  12) codename=bookworm ;;
  13) codename=trixie ;;
  *) die "builds for Debian 12 or 13; this machine is '${own:-not Debian}': say --release 12 or 13" ;;
esac
[ "$release" = "$own" ] || chroot=1
[ -z "$source" ] || [ -z "$binnmu" ] || die "a binary-only rebuild has no source package"

# The release is in the version, as backports carry theirs (~bpo12+1): both packages sit side
# by side in dist/ and in a repository, the one for Debian 12 sorts below the one for 13, so
# that upgrading the system to 13 brings the package built for it, and both sort below the
# plain version an upload to the archive would have.
upstream=$(sed -n '1s/^orvel (\([^)]*\)).*/\1/p' debian/changelog)
upstream=${upstream#*:} # the files' names carry no epoch
version=$upstream~deb$release
arch=$(dpkg --print-architecture)
# Always the same folder, so that two builds of the same tree see the same paths.
work=${ORVEL_PACKAGE_WORK:-${TMPDIR:-/tmp}/orvel-package-$(id -u)}
rm -rf "$work"
tree=$work/orvel-$version
mkdir -p "$tree"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  stash=$(git stash create)
  git archive "${stash:-HEAD}" | tar -x -C "$tree"
else
  # An unpacked source tree: everything but what builds and runs leave behind.
  tar -c --exclude='./build*' --exclude=./dist --exclude=./.git . | tar -x -C "$tree"
fi

# prepend_entry VERSION DISTRIBUTION URGENCY TEXT DATE: a changelog entry on top of the copy's
# (the committed changelog stays as it is), by the maintainer of the entry below it.
prepend_entry() {
  local changelog=$tree/debian/changelog
  { printf 'orvel (%s) %s; urgency=%s\n\n  * %s\n\n' "$1" "$2" "$3" "$4"
    printf ' -- %s  %s\n\n' "$(sed -n '/^ -- /{s/^ -- \(.*>\)  .*/\1/p;q}' "$changelog")" "$5"
    cat "$changelog"; } > "$changelog.new"
  mv "$changelog.new" "$changelog"
}
# Dated a second after the entry below it, not at build time: lintian wants a newer date
# than the entry below, and two builds of one tree stay the same to the byte (the build's
# timestamps come from the changelog).
released=$(sed -n '/^ -- /{s/^ -- .*>  //p;q}' "$tree/debian/changelog")
prepend_entry "$version" "$codename" medium "Built for Debian $release." \
  "$(LC_ALL=C date -u -R -d "@$(($(date -d "$released" +%s) + 1))")"
only=-b
[ -z "$source" ] || only=
if [ -n "$binnmu" ]; then
  version=$version+b1
  prepend_entry "$version" "$codename" "low, binary-only=yes" \
    "Binary-only non-maintainer upload for $arch; no source changes." "$(LC_ALL=C date -R)"
  mv "$tree" "$work/orvel-$version"
  tree=$work/orvel-$version
fi

options=${DEB_BUILD_OPTIONS:-}
case " $options " in *" parallel="*) ;; *) options="$options parallel=$(nproc)" ;; esac
options=${options# }
# Without the tests, their build dependencies are not needed either.
profile=
case " $options " in *" nocheck "*) profile=-Pnocheck ;; esac

mkdir -p dist
rm -f dist/orvel_*~deb"$release"[._+]* dist/orvel-dbgsym_*~deb"$release"[._+]*
if [ -z "$chroot" ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  if ! (cd "$tree" && dpkg-checkbuilddeps $profile 2>/dev/null); then
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -q -y --no-install-recommends \
      -o DPkg::Lock::Timeout=600 build-dep $profile "$tree"
  fi
  (cd "$tree" && DEB_BUILD_OPTIONS="$options" dpkg-buildpackage -us -uc $only $profile)
  out=$work
else
  [ "$(id -u)" -eq 0 ] || die "building in a chroot needs root"
  kept=$session
  if [ -z "$session" ]; then
    session=$work/chroot
    trap 'rm -rf "$session"' EXIT
  fi
  in_chroot() { bash scripts/chroot.sh --session "$session" "$@"; }
  log=dist/build-deb$release.log
  echo "package: Debian $release ($codename) in the chroot $session"
  chmod -R a+rX "$work"
  # A kept chroot that has them all is not updated: the build does not wait on the mirror.
  in_chroot --bind "$tree:/src:ro" "$codename" -- sh -c "cd /src && dpkg-checkbuilddeps $profile 2>/dev/null ||
    { apt-get -q update >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get -q -y \
      -o APT::Install-Recommends=false -o Dpkg::Use-Pty=0 build-dep $profile /src > /tmp/build-dep.log; }" \
    || { tail -n 30 "$session/tmp/build-dep.log"; die "apt-get build-dep in the chroot"; }
  # In a fresh chroot the build runs as a normal user, as the archive's builders run it. In a
  # kept one for the tests it runs as root, as the tests of the tree run there, so that those
  # that take another user's part (uid 65534) run too.
  if [ -n "$kept" ]; then
    as=() dir=/root
  else
    as=(--user builder) dir=/home/builder
    in_chroot "${as[@]}" "$codename" -- true
  fi
  home=$session$dir
  rm -rf "$home"/orvel[-_]* "$home/build.log"
  cp -a "$tree" "$home/"
  [ -n "$kept" ] || chroot "$session" chown -R builder:builder "$dir/${tree##*/}"
  # chroot.sh starts the command with a clean environment: what shapes the build goes along.
  env_vars=$(printf '%q ' "DEB_BUILD_OPTIONS=$options")
  for name in $(compgen -e | grep -E '^DEB_[A-Z]+FLAGS(_MAINT)?_(SET|STRIP|APPEND|PREPEND)$' || true); do
    env_vars+=$(printf '%q ' "$name=${!name}")
  done
  in_chroot "${as[@]}" "$codename" -- sh -c "cd '$dir/${tree##*/}' &&
    env $env_vars dpkg-buildpackage -us -uc $only $profile > ../build.log 2>&1" \
    || { cp "$home/build.log" "$log"; grep -E -A3 'tests FAILED|\(Failed\)$' "$log" || true
         tail -n 40 "$log"; die "dpkg-buildpackage in the chroot failed (the whole log: $log)"; }
  cp "$home/build.log" "$log"
  grep -E '^[0-9]+% tests passed|tests passed, ' "$log" || true
  out=$home
fi

cp "$out/orvel_${version}_${arch}.deb" "$out/orvel-dbgsym_${version}_${arch}.deb" dist/
[ -z "$source" ] || cp "$out/orvel_${version}.dsc" "$out/orvel_${version}.tar.xz" dist/
echo "package: dist/orvel_${version}_${arch}.deb"
