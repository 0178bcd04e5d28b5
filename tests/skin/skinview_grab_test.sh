#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# skinview's pictures on a 2x screen: each window drawn at twice its size in each direction,
# whole, cut to its shape as at 1x (the share of opaque pixels the same within half a percent).
#   skinview_grab_test.sh BUNDLE_DIR
set -euo pipefail
command -v convert >/dev/null || { echo "SKIP: ImageMagick is not installed"; exit 77; }
work=$(mktemp -d /tmp/orvel-skinview-grab-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=offscreen
QT_SCALE_FACTOR=1 "$1/skinview" --grab "$work/1x" >/dev/null 2>&1
QT_SCALE_FACTOR=2 "$1/skinview" --grab "$work/2x" >/dev/null 2>&1
[ -n "$(ls "$work/1x")" ] || { echo "FAIL: no pictures at 1x"; exit 1; }
for one in "$work"/1x/*.png; do
    name=$(basename "$one" .png) two=$work/2x/$(basename "$one")
    [ -f "$two" ] || { echo "FAIL: $name: no picture at 2x"; exit 1; }
    read -r w1 h1 < <(identify -format '%w %h\n' "$one")
    read -r w2 h2 < <(identify -format '%w %h\n' "$two")
    [ "$w2 $h2" = "$((2 * w1)) $((2 * h1))" ] ||
        { echo "FAIL: $name is ${w2}x$h2 at 2x, ${w1}x$h1 at 1x"; exit 1; }
    opaque1=$(convert "$one" -alpha extract -format '%[fx:mean]' info:)
    opaque2=$(convert "$two" -alpha extract -format '%[fx:mean]' info:)
    awk -v a="$opaque1" -v b="$opaque2" 'BEGIN { d = a - b; exit !(d < 0.005 && d > -0.005) }' ||
        { echo "FAIL: $name: opaque share $opaque2 at 2x, $opaque1 at 1x"; exit 1; }
    echo "$name: ${w1}x$h1 and ${w2}x$h2, opaque share $opaque1 and $opaque2"
done
