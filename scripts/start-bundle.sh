#!/usr/bin/env bash
# Starts the system from a bundle folder: the simulated keyboard when no real one is
# configured, then the agent.
set -euo pipefail
bundle=$(cd "${1:-build/bundle}" && pwd)
echo "Bundle: $bundle"
ls "$bundle"
