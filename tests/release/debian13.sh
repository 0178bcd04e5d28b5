#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The tree on Debian 13, from a machine of another release, in a chroot of Debian 13
# (scripts/chroot.sh): the package built once with warnings as errors and with its tests,
# which there include the desktop ones (KWin 6, GNOME Shell 48, sway, weston), then the
# end-to-end tests the package build leaves out, run from the same build folder, the source
# package's lint, and the package installed and run in a clean Debian 13 chroot. One build
# serves the tests and the package, and -O1 keeps the warnings that need the optimiser's flow
# analysis at half the build time of -O2, with line tables for the debug symbols: the
# sanitizer builds stay with the host's stage, and the whole test command stays within its
# time on two cores. The package left in dist/ is thus the tested one, not a release build
# (scripts/package.sh --release 13 makes that).
#
# The chroot with the build and test dependencies installed is kept between runs in
# $ORVEL_CHROOT_CACHE (default /var/cache/orvel) as dev-trixie, and made again from the clean
# one when the package lists, or the clean chroot itself, changed. The test runners' summaries
# go to dist/debian13-tests.log. Runs as root.
#   tests/release/debian13.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$PWD
jobs=${1:-$(nproc)}
codename=trixie
cache=${ORVEL_CHROOT_CACHE:-/var/cache/orvel}
export ORVEL_CHROOT_CACHE=$cache
session=$cache/dev-$codename
start=$SECONDS
[ -f scripts/chroot.sh ] || { echo "debian13: scripts/chroot.sh is missing" >&2; exit 1; }

in_chroot() { bash scripts/chroot.sh --session "$session" "$@"; }

base=$(bash scripts/chroot.sh "$codename")
stamp=$({ cat "$base/.orvel-chroot" scripts/install-deps.sh scripts/debian-packages.txt \
  scripts/debian-packages-13.txt; } | sha256sum | cut -d' ' -f1)
if [ "$(cat "$session/.orvel-packages" 2>/dev/null)" != "$stamp" ]; then
  echo "debian13: installing the build and test dependencies in $session"
  rm -rf "$session"
  in_chroot --bind "$src:$src:ro" "$codename" -- bash "$src/scripts/install-deps.sh"
  echo "$stamp" >"$session/.orvel-packages"
fi
echo "debian13: chroot ready after $((SECONDS - start)) s"
in_chroot "$codename" -- sh -c '. /etc/os-release && echo "debian13: $PRETTY_NAME, $(gcc --version | head -n1)"'

DEB_BUILD_OPTIONS="werror parallel=$jobs" DEB_CFLAGS_APPEND="-O1 -g1" DEB_CXXFLAGS_APPEND="-O1 -g1" \
  bash scripts/package.sh --release 13 --session "$session" --source
echo "debian13: package built and tested after $((SECONDS - start)) s"
version=$(sed -n '1s/^orvel (\([^)]*\)).*/\1/p' debian/changelog)~deb13
version=${version#*:}
summaries=dist/debian13-tests.log
grep -E 'tests passed, [0-9]+ tests failed out of' dist/build-deb13.log > "$summaries"

# debian/rules leaves these to the test command: timed runs of real processes that are no
# business of an archive's builder.
in_chroot "$codename" -- sh -c "cd /root/orvel-$version/obj-* &&
  ctest -j $jobs --timeout 300 --repeat until-pass:2 --output-on-failure -R '^(AgentE2eTest\\.|config_e2e\$)'" | tee dist/debian13-e2e.log
grep -E 'tests passed, [0-9]+ tests failed out of' dist/debian13-e2e.log >> "$summaries"
echo "debian13: end-to-end tests after $((SECONDS - start)) s"

echo "lintian: source package"
lintian --fail-on error,warning "dist/orvel_$version.dsc"
bash tests/package/chroot_install_test.sh "$codename" "dist/orvel_${version}_$(dpkg --print-architecture).deb"
echo "debian13: built, tested, packaged, installed and run in $((SECONDS - start)) s"
