// SPDX-License-Identifier: MIT
#pragma once
// Starting another program of the system (or the desktop's on-screen keyboard) by path,
// never through a shell: the arguments reach the program exactly as given.
//
// The started program is detached: the caller never waits for it. So that it leaves no zombie
// when it ends, a small thread of the caller waits for that one child and then ends; it waits
// for that pid only, so other code that starts and reaps children (QProcess, tests) is not
// disturbed, and SIGCHLD keeps its default. If the caller ends first, the child is adopted and
// reaped by the system as usual.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

// Starts `program` with `args` as argv[1..] (argv[0] is the path) and this process's
// environment. The child gets none of the caller's descriptors beyond 0, 1 and 2, an empty
// signal mask and default signal actions. True when the program was started; `pid` then
// holds its process id.
bool SpawnProgram(const std::filesystem::path& program, const std::vector<std::string>& args = {},
                  pid_t* pid = nullptr);

// The same, except that the caller reaps the child (waitid or waitpid on `pid`) and so learns
// how it ended. A child the caller stops watching goes to ReapInBackground.
bool SpawnChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                pid_t* pid);

// Reaps the child `pid` on a small thread of its own once it ends.
void ReapInBackground(pid_t pid);

// The first executable file called `name` in the folders of PATH; nullopt when none.
std::optional<std::filesystem::path> FindProgramOnPath(std::string_view name);

}  // namespace orvel
