// SPDX-License-Identifier: MIT
#include "platform/host_pid.h"

#include <charconv>
#include <fstream>
#include <string>
#include <system_error>

namespace orvel {
namespace fs = std::filesystem;
namespace {

std::optional<pid_t> ParsePid(std::string_view text) {
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
    if (error != std::errc() || end != text.data() + text.size() || pid <= 0) return std::nullopt;
    return pid;
}

}  // namespace

std::vector<pid_t> NamespacePids(pid_t pid, const fs::path& procRoot) {
    std::vector<pid_t> pids;
    std::ifstream status(procRoot / std::to_string(pid) / "status");
    std::string line;
    while (std::getline(status, line)) {
        if (!line.starts_with("NSpid:")) continue;
        std::string_view rest = std::string_view(line).substr(6);
        while (!rest.empty()) {
            const auto start = rest.find_first_not_of(" \t");
            if (start == std::string_view::npos) break;
            rest.remove_prefix(start);
            const auto end = rest.find_first_of(" \t");
            auto value = ParsePid(rest.substr(0, end));
            if (!value) return {};
            pids.push_back(*value);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
        }
        break;
    }
    return pids;
}

std::optional<pid_t> HostPid(std::optional<pid_t> windowPid, std::optional<pid_t> serverPid,
                             const fs::path& procRoot) {
    if (windowPid && *windowPid <= 0) windowPid.reset();
    if (serverPid && *serverPid <= 0) serverPid.reset();
    if (serverPid) {
        if (!windowPid || *windowPid == *serverPid) return serverPid;
        // Both known and different: the server's client when it calls itself by the window's
        // pid inside its namespace, or when that pid names no process here; otherwise the
        // window's own word (a program may make a window for another one of ours).
        const std::vector<pid_t> inside = NamespacePids(*serverPid, procRoot);
        std::error_code ec;
        if ((!inside.empty() && inside.back() == *windowPid) ||
            !fs::exists(procRoot / std::to_string(*windowPid), ec))
            return serverPid;
        return windowPid;
    }
    if (!windowPid) return std::nullopt;
    // Without the server's word: look for the sandboxed process that has this pid inside.
    std::optional<pid_t> found;
    std::error_code ec;
    for (fs::directory_iterator it(procRoot, ec), end; !ec && it != end; it.increment(ec)) {
        const auto pid = ParsePid(it->path().filename().string());
        if (!pid) continue;
        const std::vector<pid_t> pids = NamespacePids(*pid, procRoot);
        if (pids.size() < 2 || pids.back() != *windowPid) continue;
        if (found) return windowPid;  // two sandboxes with such a process: no telling which
        found = pid;
    }
    return found ? found : windowPid;
}

}  // namespace orvel
