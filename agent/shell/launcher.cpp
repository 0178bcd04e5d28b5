#include "agent/shell/launcher.h"

#include <cstdlib>

#include "platform/debug_output.h"
#include "platform/spawn.h"

namespace orvel {

void ProcessLauncher::StartProgram(const std::filesystem::path& program) {
    if (!SpawnProgram(program)) DebugPrintf("Tessel: could not start %s\n", program.c_str());
}

void ProcessLauncher::StartOnScreenKeyboard() {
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
    if (!program) {
        DebugOutput("Tessel: no on-screen keyboard found\n");
        return;
    }
    StartProgram(*program);
}

}  // namespace orvel
