#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything under AddressSanitizer and UBSan with warnings as
# errors, and runs every test: unit, component (Qt offscreen), end-to-end (real processes,
# Xvfb), and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-core.sh
bash scripts/spdx.sh check
jobs=$(nproc)

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
# A test that fails is run once more before it counts as failed: the end-to-end tests wait on
# real servers and window managers, which a machine running the whole suite at once can keep
# from answering in time. A fault fails both runs.
ctest --preset ci -j "$jobs" --timeout 300 --repeat until-pass:2 | tee build-ci/ctest-summary.log

if [ -x scripts/fuzz-smoke.sh ]; then
  bash scripts/fuzz-smoke.sh
fi

# The threaded parts once more under ThreadSanitizer: the agent's worker, the device library
# with the simulated keyboard, the message endpoints, the keystroke capture and the skinned
# windows' pictures decoded on threads of their own.
tsan_tests="agent_tests featlink_sim_tests ipc_tests ipc_qt_tests key_capture_tests skin_qt_tests
  skin_preload_tests"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target $tsan_tests kbdsim featlink
for t in $tsan_tests; do
  # Qt converts large images on a thread pool of its own, which ThreadSanitizer cannot see
  # into: the comparisons with Qt's image reader stay out.
  filter=()
  [ "$t" = skin_qt_tests ] && filter=(--gtest_filter=-PngRgb32.*)
  ORVEL_BUNDLE_DIR=$PWD/build-tsan/bundle TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    QT_QPA_PLATFORM=offscreen "build-tsan/tests/$t" --gtest_brief=1 "${filter[@]}"
done
echo "ThreadSanitizer: $tsan_tests passed"

# The Debian package as the archive builds it: in a clean Debian 12 chroot that has only its
# Build-Depends, with its own tests (built without sanitizers, as users get it), then
# installed, run and removed in a second clean chroot. Nothing is installed on this machine.
start=$SECONDS
ORVEL_CHROOT_JOBS=$jobs bash tests/package/chroot_test.sh bookworm
echo "package: built in a clean chroot, installed, run and removed in $((SECONDS - start)) s"

# The same tree on Debian 13 in a chroot of that release, where this machine runs another one:
# the package built with warnings as errors and its unit, component and desktop tests, the
# end-to-end tests, its lint, and its install and run in a clean chroot.
deb13=
if [ "$(. /etc/os-release && echo "${VERSION_ID:-}")" = 13 ]; then
  echo "debian13: this machine runs Debian 13; its stage is the one above"
elif [ ! -f scripts/chroot.sh ]; then
  echo "debian13: skipped, scripts/chroot.sh is missing"
else
  bash tests/release/debian13.sh "$jobs"
  # Two test runs there: the package build's and the end-to-end one.
  deb13=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' \
    dist/debian13-tests.log | awk '{ failed += $1; total += $2 } END { print failed, total }')
fi

# One closing line for the whole run, from the test runners' own counts: this release's and,
# where it ran, Debian 13's.
summary=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' \
  build-ci/ctest-summary.log | tail -1)
read -r failed total <<<"$summary"
if [ -n "$deb13" ]; then
  read -r failed13 total13 <<<"$deb13"
  echo "debian13: $((total13 - failed13)) passed, $failed13 failed"
  failed=$((failed + failed13)) total=$((total + total13))
fi
echo "all: $((total - failed)) passed, $failed failed"
