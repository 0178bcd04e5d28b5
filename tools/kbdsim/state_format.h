// SPDX-License-Identifier: MIT
#pragma once
// `kbdsim state`: what the keyboard holds, for people (text) and for scripts (JSON).

#include <string>

#include "tools/kbdsim/keyboard_state.h"

namespace orvel::kbdsim {

std::string FormatStateText(const KeyboardState& state, bool plugged);
std::string FormatStateJson(const KeyboardState& state, bool plugged);

}  // namespace orvel::kbdsim
