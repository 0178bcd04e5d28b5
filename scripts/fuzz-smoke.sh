#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds every libFuzzer target with clang and runs each for a short while on its seeds.
# FUZZ_SECONDS sets how long each one runs (default 5: with twenty-one targets, as many at once
# as there are cores, that keeps the whole test command well inside its time on a small machine).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-5}
cmake --preset fuzz >/dev/null
targets=$(cmake --build --preset fuzz --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p' | sort -u)
[ -n "$targets" ] || { echo "no fuzz targets"; exit 0; }
cmake --build --preset fuzz -j "$(nproc)" --target $targets
# One target a core at a time: each runs single-threaded for its whole time.
run_one() {
  local t=$1 corpus
  corpus=$(mktemp -d)
  [ -d "tests/fuzz/corpus/$t" ] && cp -r "tests/fuzz/corpus/$t/." "$corpus/"
  [ -d "build-fuzz/fuzz/corpus/$t" ] && cp -r "build-fuzz/fuzz/corpus/$t/." "$corpus/"
  if build-fuzz/fuzz/"$t" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" \
       >"build-fuzz/$t.log" 2>&1; then
    echo "fuzz $t: ok (${seconds}s, $(grep -o 'cov: [0-9]*' "build-fuzz/$t.log" | tail -1))"
  else
    echo "fuzz $t: FAILED"; tail -40 "build-fuzz/$t.log"; rm -rf "$corpus"; return 1
  fi
  rm -rf "$corpus"
}
failed=0
running=()
for t in $targets; do
  run_one "$t" >"build-fuzz/$t.result" 2>&1 &
  running+=("$t:$!")
  if [ ${#running[@]} -ge "$(nproc)" ]; then
    for entry in "${running[@]}"; do
      wait "${entry#*:}" || failed=1
      cat "build-fuzz/${entry%%:*}.result"
    done
    running=()
  fi
done
for entry in "${running[@]}"; do
  wait "${entry#*:}" || failed=1
  cat "build-fuzz/${entry%%:*}.result"
done
exit $failed
