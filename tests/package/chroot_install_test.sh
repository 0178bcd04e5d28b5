#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A built package as a user installs it, on a clean system: apt-get install in a fresh minbase
# chroot of the release (scripts/chroot.sh), where the package is first looked at with only
# what it pulls in, then taken through the installed-package test (run, purge).
#   tests/package/chroot_install_test.sh CODENAME DEB     (as root)
set -euo pipefail
cd "$(dirname "$0")/../.."
codename=${1:?usage: chroot_install_test.sh CODENAME DEB}
deb=$(realpath "${2:?usage: chroot_install_test.sh CODENAME DEB}")
[ -f "$deb" ] || { echo "FAIL: no package $deb" >&2; exit 1; }
src=$PWD
work=$(mktemp -d /tmp/orvel-chroot-install-XXXXXX)
install=$work/install-root
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
in_chroot() { bash "$src/scripts/chroot.sh" "$@"; }
apt_options="-q -y -o APT::Install-Recommends=false -o Dpkg::Use-Pty=0"
start=$SECONDS

echo "install chroot: apt-get install, as a user's apt does (with the recommended packages)"
# Without /usr/share/doc, as minimal systems and containers install packages.
in_chroot --session "$install" "$codename" -- sh -c 'printf "%s\n" "path-exclude=/usr/share/doc/*" \
  "path-include=/usr/share/doc/*/copyright" > /etc/dpkg/dpkg.cfg.d/no-doc'
in_chroot --session "$install" --bind "${deb%/*}:/dist:ro" "$codename" -- sh -c "apt-get -q update >/dev/null &&
  DEBIAN_FRONTEND=noninteractive apt-get -q -y -o Dpkg::Use-Pty=0 install /dist/${deb##*/} \
    > /tmp/install.log" || { tail -n 30 "$install/tmp/install.log"; fail "apt-get install"; }
echo "install chroot: $(grep -c '^Setting up ' "$install/tmp/install.log") packages installed"
in_chroot --session "$install" --bind "$src:/src:ro" "$codename" -- bash /src/tests/package/clean_install_test.sh

echo "install chroot: the installed-package test, with its tools"
in_chroot --session "$install" "$codename" -- sh -c "DEBIAN_FRONTEND=noninteractive apt-get $apt_options install \
  lintian xvfb xauth xdotool x11-utils desktop-file-utils appstream man-db procps dex >/dev/null &&
  install -d -m 1777 /tmp/.X11-unix"
in_chroot --session "$install" --bind "$src:/src:ro" --bind "${deb%/*}:/dist:ro" "$codename" -- \
  bash /src/tests/package/installed_test.sh "/dist/${deb##*/}"
echo "install chroot: PASS in $((SECONDS - start)) s"
