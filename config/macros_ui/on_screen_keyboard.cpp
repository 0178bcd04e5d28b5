#include "config/macros_ui/on_screen_keyboard.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/debug_output.h"
#include "platform/spawn.h"

namespace orvel {

void StartOnScreenKeyboard() {
    std::optional<std::filesystem::path> program;
    if (const char* chosen = std::getenv("ORVEL_OSK"); chosen && *chosen) {
        program = std::string(chosen).find('/') != std::string::npos
                      ? std::optional<std::filesystem::path>(chosen)
                      : FindProgramOnPath(chosen);
    } else {
        for (const char* name : {"onboard", "florence", "matchbox-keyboard", "squeekboard"}) {
            if ((program = FindProgramOnPath(name))) break;
        }
    }
    if (!program || !SpawnProgram(*program)) DebugOutput("config: no on-screen keyboard\n");
}

}  // namespace orvel
