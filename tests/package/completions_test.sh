#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The shell completions of orvel: bash offers the commands and only the profiles each command
# takes; zsh and fish read their files without error where they are installed; the install
# rules put each where its shell looks for the completions of packages.
#   completions_test.sh COMPLETIONS_DIR BUILD_DIR
set -euo pipefail
dir=$1
build=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

# complete WORDS...: what bash offers for the last word.
complete_words() {
    (
        # shellcheck disable=SC1091
        . "$dir/orvel.bash"
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        _orvel
        echo "${COMPREPLY[*]}"
    )
}
expect() {
    local want=$1; shift
    local got; got=$(complete_words "$@")
    [ "$got" = "$want" ] || fail "orvel ${*:2} <tab>: [$got], not [$want]"
}
expect "use" orvel u
expect "1 2 3 4 5 next previous --help" orvel use ""
expect "1 2 3 4 5 --help" orvel name ""
expect "1 2 3 4 --help" orvel link ""
expect "--none" orvel link 2 --n
expect "--json --help" orvel status ""
expect "to-json" orvel profile to
expect "" orvel use 3 ""

if command -v zsh >/dev/null; then zsh -n "$dir/_orvel" || fail "zsh cannot read _orvel"; fi
if command -v fish >/dev/null; then fish -n "$dir/orvel.fish" || fail "fish cannot read orvel.fish"; fi

root=$(mktemp -d /tmp/orvel-completions-XXXXXX)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install failed"
for file in bash-completion/completions/orvel zsh/vendor-completions/_orvel \
    fish/vendor_completions.d/orvel.fish; do
    [ -f "$root/usr/share/$file" ] || fail "not installed: /usr/share/$file"
done
echo "PASS"
