#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the bundle and starts the system from it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
exec bash scripts/start-bundle.sh build/bundle "$@"
