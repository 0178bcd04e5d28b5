// SPDX-License-Identifier: MIT
#pragma once
// The desktop's on-screen keyboard, started by the agent when the keyboard asks for it and by
// the configuration application's button.

#include <filesystem>
#include <optional>

namespace orvel {

// $ORVEL_OSK when set (a program name looked up on PATH, or a path), else the first of a few
// common on-screen keyboards found on PATH.
std::optional<std::filesystem::path> FindOnScreenKeyboard();

// Starts it, never through a shell. False when none was found or it could not be started.
bool StartOnScreenKeyboard();

}  // namespace orvel
