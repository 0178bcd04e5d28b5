#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The tree on Debian 13, from a machine of another release: in a chroot of Debian 13
# (scripts/chroot.sh), the build with warnings as errors, and the unit, component and desktop
# tests (KWin 6, GNOME Shell 48, sway, weston) on that release's compilers, Qt and
# compositors. The sanitizer builds stay with the host's stage, and -O1 keeps the warnings
# that need the optimiser's flow analysis at half the build time of -O2: together they keep
# the whole test command within its time on two cores.
#
# The chroot with the build and test dependencies installed is kept between runs in
# $ORVEL_CHROOT_CACHE (default /var/cache/orvel) as dev-trixie, and made again from the clean
# one when the package lists, or the clean chroot itself, changed. The build folder is
# build-deb13 in the tree, so that a second run builds only what changed. Runs as root.
#   tests/release/debian13.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$PWD
jobs=${1:-$(nproc)}
codename=trixie
cache=${ORVEL_CHROOT_CACHE:-/var/cache/orvel}
session=$cache/dev-$codename
start=$SECONDS
[ -f scripts/chroot.sh ] || { echo "debian13: scripts/chroot.sh is missing" >&2; exit 1; }

# The tree appears at the same path inside, so that the build folder works from either side.
in_chroot() {
  bash scripts/chroot.sh --cache "$cache" --session "$session" --bind "$src:$src" "$codename" \
    -- "$@"
}

base=$(bash scripts/chroot.sh --cache "$cache" "$codename")
stamp=$({ cat "$base/.orvel-chroot" scripts/install-deps.sh scripts/debian-packages.txt \
  scripts/debian-packages-13.txt; } | sha256sum | cut -d' ' -f1)
if [ "$(cat "$session/.orvel-packages" 2>/dev/null)" != "$stamp" ]; then
  echo "debian13: installing the build and test dependencies in $session"
  rm -rf "$session"
  in_chroot bash "$src/scripts/install-deps.sh"
  echo "$stamp" >"$session/.orvel-packages"
fi
echo "debian13: chroot ready after $((SECONDS - start)) s"

in_chroot bash -c "set -eo pipefail; cd '$src'
  . /etc/os-release && echo \"debian13: \$PRETTY_NAME, \$(gcc --version | head -n1)\"
  cmake --preset default -B build-deb13 -DORVEL_WERROR=ON -DORVEL_BENCH=OFF \\
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO='-O1 -DNDEBUG' \\
    -DCMAKE_C_FLAGS_RELWITHDEBINFO='-O1 -DNDEBUG' >/dev/null
  cmake --build build-deb13 -j $jobs
  ctest --test-dir build-deb13 -j $jobs --timeout 300 | tee build-deb13/ctest-summary.log"
echo "debian13: built and tested in $((SECONDS - start)) s"
