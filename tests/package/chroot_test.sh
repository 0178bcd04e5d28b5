#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as the archive's builders make it and a user installs it, each on a
# clean system: the source package is built and its binaries with their tests in a fresh
# minbase chroot of the release that has nothing but the Build-Depends (scripts/package.sh
# --chroot), the source package is checked by lintian, and the binaries are installed in a
# second fresh chroot and taken through the installed-package test (chroot_install_test.sh).
#   tests/package/chroot_test.sh [CODENAME]     (as root; bookworm or trixie, default bookworm)
# ORVEL_CHROOT_JOBS sets the build's parallel jobs (default: the number of cores);
# ORVEL_CHROOT_BINNMU=1 builds it as a binary-only rebuild (version +b1);
# DEB_BUILD_OPTIONS passes through (nocheck skips the build's tests). The packages are left
# in dist/, the build's log in dist/build-deb<N>.log.
set -euo pipefail
cd "$(dirname "$0")/../.."
codename=${1:-bookworm}
case "$codename" in
  bookworm) release=12 ;;
  trixie) release=13 ;;
  *) echo "FAIL: builds for bookworm or trixie, not $codename" >&2; exit 1 ;;
esac
jobs=${ORVEL_CHROOT_JOBS:-$(nproc)}

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: making chroots needs root"
  exit 0
fi
command -v lintian >/dev/null || { echo "FAIL: lintian is missing" >&2; exit 1; }

start=$SECONDS
# A binary-only rebuild has no source package to lint.
kind=--source
[ -z "${ORVEL_CHROOT_BINNMU:-}" ] || kind=--binnmu
echo "build chroot: build-dep, then dpkg-buildpackage as a normal user ($jobs jobs)"
said=$(mktemp)
trap 'rm -f "$said"' EXIT
DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=$jobs" \
  bash scripts/package.sh --release "$release" --chroot "$kind" | tee "$said"
deb=$(sed -n 's/^package: \(dist\/.*\.deb\)$/\1/p' "$said")
echo "build chroot: built in $((SECONDS - start)) s"
if [ "$kind" = --source ]; then
  echo "lintian: source package"
  lintian --fail-on error,warning "${deb%_*}.dsc"
fi

bash tests/package/chroot_install_test.sh "$codename" "$deb"
echo "chroot package test: PASS in $((SECONDS - start)) s"
