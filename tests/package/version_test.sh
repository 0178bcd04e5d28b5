#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The project's version is the one every program prints, the upstream part of the package's
# and the newest release of the built software-centre metadata.
#   version_test.sh VERSION SOURCE_DIR BUNDLE_DIR COMMANDS_DIR METAINFO
set -euo pipefail
version=$1 source=$2 bundle=$3 commands=$4 metainfo=$5
status=0
check() {  # check WHAT GOT
    if [ "$2" != "$version" ]; then echo "FAIL: $1 says '$2', the project $version"; status=1; fi
}
for p in "$bundle"/{Tessel,config,osd,kbdsim,winmsg,orvel} "$commands"/orvel-{agent,config}; do
    out=$("$p" --version)
    check "${p##*/} --version" "${out##* }"
done
check debian/changelog "$(sed -n '1s/^orvel (\([0-9]*:\)\{0,1\}\([0-9.]*\).*/\2/p' "$source/debian/changelog")"
check "the metainfo's newest release" \
    "$(grep -m1 -o '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)"
[ $status -eq 0 ] && echo "version $version everywhere"
exit $status
