// SPDX-License-Identifier: MIT
#pragma once
// The names by which a running process can be recognised, read from /proc.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvel {

// File names only, no folders. Any of them may be empty when it cannot be read (the
// executable link of another user's process, for example).
struct ProcessNames {
    std::string exeName;    // file name of /proc/PID/exe
    std::string comm;       // /proc/PID/comm, which the kernel cuts to 15 bytes
    std::string argv0Name;  // file name of the first argument, split at '/' and at '\'
};

// nullopt when the process does not exist (or /proc cannot be read).
std::optional<ProcessNames> ReadProcessNames(pid_t pid,
                                             const std::filesystem::path& procRoot = "/proc");

// When the process started (field 22 of /proc/PID/stat, clock ticks since boot): with the pid,
// it names one process, while a pid alone may be reused by a later one. nullopt when the
// process does not exist.
std::optional<uint64_t> ReadProcessStartTime(pid_t pid,
                                             const std::filesystem::path& procRoot = "/proc");

// What follows the last '/' or '\' (and a leading drive letter such as "C:").
inline std::string PathFileName(std::string_view path) {
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (drive) path.remove_prefix(2);
    const auto slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    return std::string(path);
}

}  // namespace orvel
