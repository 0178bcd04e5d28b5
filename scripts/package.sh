#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from a clean copy of the tree (the committed files with their
# uncommitted changes, nothing untracked, no build folders) and leaves
# dist/orvel_<version>_amd64.deb and its debug symbols package. It installs the package's
# Build-Depends from debian/control and nothing else (apt-get build-dep, through sudo when not
# root; with nocheck, without the tests' own). DEB_BUILD_OPTIONS passes through (nocheck skips
# the tests; parallel=N, by default the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(dpkg-parsechangelog -S Version 2>/dev/null || sed -n '1s/^orvel (\([^)]*\)).*/\1/p' debian/changelog)
version=${version#*:} # the files' names carry no epoch
arch=$(dpkg --print-architecture)
# Always the same folder, so that two builds of the same tree see the same paths.
work=${ORVEL_PACKAGE_WORK:-${TMPDIR:-/tmp}/orvel-package-$(id -u)}
rm -rf "$work"
mkdir -p "$work/orvel-$version"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  tree=$(git stash create)
  git archive "${tree:-HEAD}" | tar -x -C "$work/orvel-$version"
else
  # An unpacked source tree: everything but what builds and runs leave behind.
  tar -c --exclude='./build*' --exclude=./dist --exclude=./.git . | tar -x -C "$work/orvel-$version"
fi

options=${DEB_BUILD_OPTIONS:-}
case " $options " in *" parallel="*) ;; *) options="$options parallel=$(nproc)" ;; esac
# Without the tests, their build dependencies are not needed either.
profiles=()
case " $options " in *" nocheck "*) profiles=(-Pnocheck) ;; esac

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if ! (cd "$work/orvel-$version" && dpkg-checkbuilddeps "${profiles[@]}" 2>/dev/null); then
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -q -y --no-install-recommends \
    -o DPkg::Lock::Timeout=600 build-dep "${profiles[@]}" "$work/orvel-$version"
fi
(cd "$work/orvel-$version" &&
  DEB_BUILD_OPTIONS="${options# }" dpkg-buildpackage -us -uc -b "${profiles[@]}")

mkdir -p dist
rm -f dist/orvel_*.deb dist/orvel-dbgsym_*.deb
cp "$work/orvel_${version}_${arch}.deb" "$work/orvel-dbgsym_${version}_${arch}.deb" dist/
echo "package: dist/orvel_${version}_${arch}.deb"
