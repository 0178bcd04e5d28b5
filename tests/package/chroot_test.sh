#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as the archive's builders make it and a user installs it, each on a
# clean system: the source package is built and its binaries with their tests in a fresh
# minbase chroot that has nothing but the Build-Depends (apt-get build-dep), the source package
# is checked by lintian, and the binaries are installed in a second fresh chroot, where they
# are first looked at with only what they pull in, then taken through the installed-package
# test (run, purge).
#   tests/package/chroot_test.sh [CODENAME]     (as root; default bookworm)
# ORVEL_CHROOT_JOBS sets the build's parallel jobs (default: the number of cores);
# ORVEL_CHROOT_BINNMU=1 builds it as a binary-only rebuild (version +b1);
# DEB_BUILD_OPTIONS passes through (nocheck skips the build's tests). The packages are left
# in dist/.
set -euo pipefail
cd "$(dirname "$0")/../.."
codename=${1:-bookworm}
jobs=${ORVEL_CHROOT_JOBS:-$(nproc)}
src=$PWD

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: making chroots needs root"
  exit 0
fi
command -v lintian >/dev/null || { echo "FAIL: lintian is missing" >&2; exit 1; }

work=$(mktemp -d /tmp/orvel-chroot-test-XXXXXX)
build=$work/build-root
install=$work/install-root
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
in_chroot() { bash "$src/scripts/chroot.sh" "$@"; }
apt_options="-q -y -o APT::Install-Recommends=false -o Dpkg::Use-Pty=0"

version=$(sed -n '1s/^orvel (\([^)]*\)).*/\1/p' debian/changelog)
arch=$(dpkg --print-architecture)
# The committed tree with its uncommitted changes, nothing untracked: what would be uploaded.
mkdir -p "$work/src/orvel-$version"
tree=$(git stash create)
git archive "${tree:-HEAD}" | tar -x -C "$work/src/orvel-$version"
# ORVEL_CHROOT_BINNMU=1: built as the archive rebuilds a package without a source change
# (dch --bin-nmu), its version carrying Debian's +b1: binaries only, as a rebuild has no source.
only=
if [ -n "${ORVEL_CHROOT_BINNMU:-}" ]; then
  only=-b
  changelog=$work/src/orvel-$version/debian/changelog
  { printf 'orvel (%s+b1) unstable; urgency=low, binary-only=yes\n\n' "$version"
    printf '  * Binary-only non-maintainer upload for %s; no source changes.\n\n' "$arch"
    printf ' -- Orvel Maintainers <maintainers@orvel.invalid>  %s\n\n' "$(date -R)"
    cat "$changelog"; } > "$changelog.new"
  mv "$changelog.new" "$changelog"
  mv "$work/src/orvel-$version" "$work/src/orvel-$version+b1"
  version=$version+b1
fi
chmod -R a+rX "$work"

# Without the tests, their build dependencies are not installed either.
profile=
case " ${DEB_BUILD_OPTIONS:-} " in *" nocheck "*) profile=-Pnocheck ;; esac
start=$SECONDS
mkdir -p dist
log=$src/dist/chroot-build.log
echo "build chroot: build-dep"
in_chroot --session "$build" --bind "$work/src:/src:ro" "$codename" -- sh -c "apt-get -q update >/dev/null &&
  DEBIAN_FRONTEND=noninteractive apt-get $apt_options build-dep $profile /src/orvel-$version > /tmp/build-dep.log" \
  || { tail -n 30 "$build/tmp/build-dep.log"; fail "apt-get build-dep"; }
echo "build chroot: $(grep -c '^Setting up ' "$build/tmp/build-dep.log") packages for the build"

echo "build chroot: dpkg-buildpackage as a normal user ($jobs jobs)"
in_chroot --session "$build" --user builder "$codename" -- true
cp -a "$work/src/orvel-$version" "$build/home/builder/"
chroot "$build" chown -R builder:builder "/home/builder/orvel-$version"
in_chroot --session "$build" --user builder "$codename" -- sh -c "cd orvel-$version &&
  DEB_BUILD_OPTIONS='${DEB_BUILD_OPTIONS:-} parallel=$jobs' dpkg-buildpackage -us -uc $only $profile > ../build.log 2>&1" \
  || { cp "$build/home/builder/build.log" "$log"; grep -E -A3 'tests FAILED|\(Failed\)$' "$log" || true
       tail -n 40 "$log"; fail "dpkg-buildpackage in a clean chroot (the whole log: $log)"; }
cp "$build/home/builder/build.log" "$log"
grep -E '^[0-9]+% tests passed|tests passed, ' "$build/home/builder/build.log" || true
echo "build chroot: built in $((SECONDS - start)) s"

out=$build/home/builder
rm -f dist/orvel_* dist/orvel-dbgsym_*
cp "$out/orvel_${version}_${arch}.deb" "$out/orvel-dbgsym_${version}_${arch}.deb" dist/
if [ -z "$only" ]; then
  cp "$out/orvel_${version}.dsc" "$out/orvel_${version}.tar.xz" dist/
  echo "lintian: source package"
  lintian --fail-on error,warning "dist/orvel_${version}.dsc"
fi

echo "install chroot: apt-get install, as a user's apt does (with the recommended packages)"
# Without /usr/share/doc, as minimal systems and containers install packages.
in_chroot --session "$install" "$codename" -- sh -c 'printf "%s\n" "path-exclude=/usr/share/doc/*" \
  "path-include=/usr/share/doc/*/copyright" > /etc/dpkg/dpkg.cfg.d/no-doc'
in_chroot --session "$install" --bind "$src/dist:/dist" "$codename" -- sh -c "apt-get -q update >/dev/null &&
  DEBIAN_FRONTEND=noninteractive apt-get -q -y -o Dpkg::Use-Pty=0 install /dist/orvel_${version}_${arch}.deb \
    > /tmp/install.log" || { tail -n 30 "$install/tmp/install.log"; fail "apt-get install"; }
echo "install chroot: $(grep -c '^Setting up ' "$install/tmp/install.log") packages installed"
in_chroot --session "$install" --bind "$src:/src:ro" "$codename" -- bash /src/tests/package/clean_install_test.sh

echo "install chroot: the installed-package test, with its tools"
in_chroot --session "$install" "$codename" -- sh -c "DEBIAN_FRONTEND=noninteractive apt-get $apt_options install \
  lintian xvfb xauth xdotool x11-utils desktop-file-utils appstream man-db procps dex >/dev/null &&
  install -d -m 1777 /tmp/.X11-unix"
in_chroot --session "$install" --bind "$src:/src:ro" --bind "$src/dist:/dist" "$codename" -- \
  bash /src/tests/package/installed_test.sh "/dist/orvel_${version}_${arch}.deb"
echo "chroot package test: PASS in $((SECONDS - start)) s"
