// SPDX-License-Identifier: MIT
#include "agent/stale_copies.h"

#include <algorithm>

namespace orvel {

std::vector<pid_t> StaleCopies(const std::vector<ProcessEntry>& table,
                               const StaleCopyQuery& query) {
    const auto liveAgent = [&](pid_t pid) {
        return std::any_of(table.begin(), table.end(), [&](const ProcessEntry& e) {
            return e.pid == pid && e.exe == query.agentProgram;
        });
    };
    std::vector<pid_t> stale;
    for (const ProcessEntry& e : table) {
        if (e.pid == query.self || e.uid != query.uid || e.exe != query.program) continue;
        // Another runtime folder is another session's (or test's) world: not ours to end.
        if (e.runtimeDir != query.runtimeDir) continue;
        if (e.parent == query.self || liveAgent(e.parent)) continue;
        stale.push_back(e.pid);
    }
    return stale;
}

}  // namespace orvel
