#include "agent/shell/launcher.h"

#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/debug_output.h"

extern char** environ;

namespace orvel {
namespace {

// The agent ignores SIGCHLD (see main), so children are reaped by the kernel.
bool Spawn(const std::string& program, bool searchPath) {
    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    int rc = searchPath ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                        : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) DebugPrintf("Tessel: could not start %s\n", program.c_str());
    return rc == 0;
}

bool OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string all = path;
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::string dir = all.substr(start, end - start);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

void ProcessLauncher::StartProgram(const std::filesystem::path& program) {
    Spawn(program.string(), false);
}

void ProcessLauncher::StartOnScreenKeyboard() {
    if (const char* chosen = std::getenv("ORVEL_OSK"); chosen && *chosen) {
        Spawn(chosen, true);
        return;
    }
    for (const char* name : {"onboard", "florence", "matchbox-keyboard", "squeekboard"}) {
        if (OnPath(name)) {
            Spawn(name, true);
            return;
        }
    }
    DebugOutput("Tessel: no on-screen keyboard found\n");
}

}  // namespace orvel
