// SPDX-License-Identifier: MIT
#pragma once
// A few variables of a running process's environment, as it was when the process started
// (/proc/PID/environ): how a game's launcher tells which game a process runs.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace orvel {

// Far above the environment of any real program (the kernel bounds it by the argument space).
inline constexpr std::size_t kMaxEnvironmentBytes = 4u << 20;

// The values of those of `names` that the process has; empty when it has none of them or its
// environment cannot be read (another user's process).
std::map<std::string, std::string> ReadEnvironmentValues(
    pid_t pid, std::span<const std::string_view> names,
    const std::filesystem::path& procRoot = "/proc");

}  // namespace orvel
