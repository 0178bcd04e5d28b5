// SPDX-License-Identifier: MIT
#pragma once
// The windows sway shows now, asked once over its IPC: for lists of the desktop's programs,
// where X11 knows only the Xwayland ones.

#include <chrono>
#include <string>
#include <vector>

#include "platform/foreground_source.h"

namespace orvel::sway {

// Every client window of sway's tree; none when no sway answers at `socketPath` (empty: the
// one $SWAYSOCK names) within `limit`.
std::vector<ForegroundWindow> ListWindows(
    std::string socketPath = {}, std::chrono::milliseconds limit = std::chrono::seconds(1));

}  // namespace orvel::sway
