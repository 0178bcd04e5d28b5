#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from a clean copy of the tree (the committed files with their
# uncommitted changes, nothing untracked, no build folders) and leaves
# dist/orvel_<version>_amd64.deb and its debug symbols package. DEB_BUILD_OPTIONS passes
# through (nocheck skips the tests; parallel=N, by default the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

version=$(sed -n 's/^project(orvel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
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
(cd "$work/orvel-$version" &&
  DEB_BUILD_OPTIONS="${options# }" dpkg-buildpackage -us -uc -b "${profiles[@]}")

mkdir -p dist
rm -f dist/orvel_*.deb dist/orvel-dbgsym_*.deb
cp "$work/orvel_${version}_${arch}.deb" "$work/orvel-dbgsym_${version}_${arch}.deb" dist/
echo "package: dist/orvel_${version}_${arch}.deb"
