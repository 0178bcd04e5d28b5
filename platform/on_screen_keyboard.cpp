// SPDX-License-Identifier: MIT
#include "platform/on_screen_keyboard.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/spawn.h"

namespace orvel {

std::optional<std::filesystem::path> FindOnScreenKeyboard() {
    if (const char* chosen = std::getenv("ORVEL_OSK"); chosen && *chosen) {
        if (std::string(chosen).find('/') != std::string::npos) {
            // A path names a program only where one is there to run.
            if (::access(chosen, X_OK) != 0) return std::nullopt;
            return std::filesystem::path(chosen);
        }
        return FindProgramOnPath(chosen);
    }
    for (const char* name : {"onboard", "florence", "matchbox-keyboard", "squeekboard"}) {
        if (auto program = FindProgramOnPath(name)) return program;
    }
    return std::nullopt;
}

bool StartOnScreenKeyboard() {
    std::optional<std::filesystem::path> program = FindOnScreenKeyboard();
    return program && SpawnProgram(*program);
}

}  // namespace orvel
