#!/bin/sh
# SPDX-License-Identifier: MIT
# The library exports the six entry points and nothing else of its own (the symbol versions
# the linker adds for the version script, if any, are not ours).
set -eu
lib=$1
actual=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TDBRVW]$/ {print $3}' | sort | tr '\n' ' ')
expected="Close_DevMonitor Close_FeatureDevice GetFeature Open_DevMonitor Open_FeatureDevice SetFeature "
if [ "$actual" != "$expected" ]; then
  echo "exported: $actual"
  echo "expected: $expected"
  exit 1
fi
