// SPDX-License-Identifier: MIT
#pragma once
// Where sway's IPC listens. sway names its socket after its own pid
// ($XDG_RUNTIME_DIR/sway-ipc.<uid>.<pid>.sock) and says it in SWAYSOCK to the programs it
// starts. A program that outlives its sway (the agent does, having no display connection of
// its own there) keeps the old name after sway is started again: the socket of the sway that
// runs now is then found beside it.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace orvel {

struct SwaySocketFile {
    std::string path;
    uid_t uid = 0;            // from the name
    pid_t pid = 0;            // from the name
    bool ownerRunning = false;
    long long modified = 0;   // any clock: only compared
};

// The socket to use: `named` (SWAYSOCK) while it is among `present` or nothing else is; else
// the newest socket of a running sway of `uid` in the same folder. Nothing when `named` is
// empty.
std::optional<std::string> ChooseSwaySocket(const std::string& named,
                                            const std::vector<SwaySocketFile>& present, uid_t uid);

// The sockets named as sway names them in `folder`, with whether their sway still runs.
std::vector<SwaySocketFile> ListSwaySockets(const std::string& folder);

// ChooseSwaySocket over $SWAYSOCK and its folder, for the user its name gives.
std::optional<std::string> CurrentSwaySocket();

}  // namespace orvel
