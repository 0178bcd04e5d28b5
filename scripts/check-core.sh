#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The cores of the subsystems stay free of the toolkit, so that they are tested fast and without
# a display: no Qt header may be included there. The Qt shells live beside them (agent/shell,
# agent/tray_icon*, config/app, the pages' widgets, skin/qt, platform/qt, osd's window).
set -euo pipefail
cd "$(dirname "$0")/.."
core=(settings/*.h settings/*.cpp platform/*.h platform/*.cpp featlink/*.h featlink/*.cpp games/*
      skin/*.h skin/*.cpp config/core/* config/*/core/*
      osd/osd_core.* osd/osd_style.*)
mapfile -t agent_core < <(ls agent/*.h agent/*.cpp | grep -v '^agent/tray_icon\.')
hits=$(grep -l -E '#include <Q' "${core[@]}" "${agent_core[@]}" 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "Qt headers in core code:"; echo "$hits"; exit 1
fi
echo "core code is free of Qt"
