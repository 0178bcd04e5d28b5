// SPDX-License-Identifier: MIT
#pragma once
// Copies of a program of the agent's that an agent no longer keeps: an osd left running by an
// agent that ended without ending it (killed, or an older agent) still holds the notice
// window's name in the runtime folder, so the next agent's osd ends at once, and it draws for
// a desktop that may be gone. The new agent ends such copies before it starts its own.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/process_table.h"

namespace orvel {

struct StaleCopyQuery {
    pid_t self = 0;                      // the agent asking
    uid_t uid = 0;                       // its user
    std::filesystem::path agentProgram;  // what a live agent runs
    std::filesystem::path program;       // the program whose copies are looked for
    std::optional<std::string> runtimeDir;  // the agent's world of named objects
};

// The copies of `query.program` run by the same user in the same runtime folder whose parent
// is neither the asking agent nor another live agent.
std::vector<pid_t> StaleCopies(const std::vector<ProcessEntry>& table,
                               const StaleCopyQuery& query);

}  // namespace orvel
