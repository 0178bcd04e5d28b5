// SPDX-License-Identifier: MIT
#pragma once
// The user's processes as /proc shows them: enough to tell which program a process runs, who
// started it and which runtime folder (which world of named objects) it lives in.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvel {

struct ProcessEntry {
    pid_t pid = 0;
    pid_t parent = 0;
    uid_t uid = 0;
    std::filesystem::path exe;              // empty where it cannot be read
    std::optional<std::string> runtimeDir;  // its XDG_RUNTIME_DIR as it started, if set
};

// The processes of user `uid` that can be read; one that ends while it is read is left out.
std::vector<ProcessEntry> ReadProcessTable(uid_t uid,
                                           const std::filesystem::path& procRoot = "/proc");
std::optional<ProcessEntry> ReadProcess(pid_t pid,
                                        const std::filesystem::path& procRoot = "/proc");

// Whether a process whose command name (/proc/PID/comm) is `comm` runs, whoever's it is (an
// Xwayland runs as its compositor's user, which need not be ours).
bool AnyProcessRuns(const std::string& comm, const std::filesystem::path& procRoot = "/proc");

enum class ParentWatch {
    OtherProgram,  // the parent runs something else: nothing asked
    Watched,       // this process gets SIGTERM when the parent ends
    Gone,          // the parent ended before the kernel was asked
};

// When the parent of this process runs `parentProgram`, asks the kernel to send this process
// SIGTERM when the parent ends.
ParentWatch EndWithParent(const std::filesystem::path& parentProgram);

}  // namespace orvel
