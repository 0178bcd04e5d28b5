#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds every libFuzzer target with clang and runs each for a short while on its seeds.
# FUZZ_SECONDS sets how long each one runs (default 5: with eighteen targets that keeps the
# whole test command well inside its time on a small machine).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-5}
cmake --preset fuzz >/dev/null
targets=$(cmake --build --preset fuzz --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p' | sort -u)
[ -n "$targets" ] || { echo "no fuzz targets"; exit 0; }
cmake --build --preset fuzz -j "$(nproc)" --target $targets
failed=0
for t in $targets; do
  corpus=$(mktemp -d)
  [ -d "tests/fuzz/corpus/$t" ] && cp -r "tests/fuzz/corpus/$t/." "$corpus/"
  [ -d "build-fuzz/fuzz/corpus/$t" ] && cp -r "build-fuzz/fuzz/corpus/$t/." "$corpus/"
  if build-fuzz/fuzz/"$t" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" \
       >"build-fuzz/$t.log" 2>&1; then
    echo "fuzz $t: ok (${seconds}s, $(grep -o 'cov: [0-9]*' "build-fuzz/$t.log" | tail -1))"
  else
    echo "fuzz $t: FAILED"; tail -40 "build-fuzz/$t.log"; failed=1
  fi
  rm -rf "$corpus"
done
exit $failed
