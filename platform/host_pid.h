// SPDX-License-Identifier: MIT
#pragma once
// Which process of ours owns a window. A client in a sandbox (Flatpak, Steam's runtime
// container, any pid namespace) writes its own view of its pid into _NET_WM_PID: a number
// that names another process here, or none. The X server saw the client connect and knows its
// pid as we do; /proc/PID/status's NSpid line gives every process's pid in each namespace it
// is in, innermost last.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace orvel {

// The pids of the process in each of its pid namespaces, ours first; empty when unknown.
std::vector<pid_t> NamespacePids(pid_t pid, const std::filesystem::path& procRoot = "/proc");

// The owner as we know it, from what the window says (`windowPid`) and what the server saw
// (`serverPid`). Where they differ, the server's, which is in our view, when its process is
// `windowPid` inside its own namespace or `windowPid` names no process here. Without the
// server's word, the one process of a nested namespace that calls itself `windowPid`, when
// there is exactly one; else `windowPid` as it stands.
std::optional<pid_t> HostPid(std::optional<pid_t> windowPid, std::optional<pid_t> serverPid,
                             const std::filesystem::path& procRoot = "/proc");

}  // namespace orvel
