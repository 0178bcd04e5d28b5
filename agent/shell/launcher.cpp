#include "agent/shell/launcher.h"

#include "platform/debug_output.h"
#include "platform/on_screen_keyboard.h"
#include "platform/spawn.h"

namespace orvel {

void ProcessLauncher::StartProgram(const std::filesystem::path& program) {
    if (!SpawnProgram(program)) DebugPrintf("Tessel: could not start %s\n", program.c_str());
}

void ProcessLauncher::StartOnScreenKeyboard() {
    std::optional<std::filesystem::path> program = FindOnScreenKeyboard();
    if (!program) {
        DebugOutput("Tessel: no on-screen keyboard found\n");
        return;
    }
    StartProgram(*program);
}

}  // namespace orvel
