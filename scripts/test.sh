#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and UBSan with warnings as
# errors, and runs every test: unit, component (Qt offscreen), end-to-end (real processes,
# Xvfb), and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs" --timeout 300

if [ -x scripts/fuzz-smoke.sh ]; then
  bash scripts/fuzz-smoke.sh
fi
