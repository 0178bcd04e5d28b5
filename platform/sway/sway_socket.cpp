// SPDX-License-Identifier: MIT
#include "platform/sway/sway_socket.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace orvel {
namespace {

bool OwnerRunning(pid_t pid) {
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

}  // namespace

std::optional<std::string> ChooseSwaySocket(const std::string& named,
                                            const std::vector<SwaySocketFile>& present,
                                            uid_t uid) {
    if (named.empty()) return std::nullopt;
    const std::string folder = std::filesystem::path(named).parent_path().string();
    const SwaySocketFile* newest = nullptr;
    bool namedThere = false;
    for (const SwaySocketFile& f : present) {
        if (f.path == named) namedThere = f.ownerRunning;
        if (f.uid != uid || !f.ownerRunning) continue;
        if (std::filesystem::path(f.path).parent_path().string() != folder) continue;
        if (!newest || f.modified > newest->modified) newest = &f;
    }
    if (namedThere || !newest) return named;
    return newest->path;
}

std::vector<SwaySocketFile> ListSwaySockets(const std::string& folder) {
    std::vector<SwaySocketFile> found;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        unsigned long uid = 0, pid = 0;
        int end = 0;
        if (std::sscanf(name.c_str(), "sway-ipc.%lu.%lu.sock%n", &uid, &pid, &end) != 2 ||
            std::size_t(end) != name.size())
            continue;
        struct stat st {};
        if (lstat(it->path().c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        SwaySocketFile f;
        f.path = it->path().string();
        f.uid = uid_t(uid);
        f.pid = pid_t(pid);
        f.ownerRunning = OwnerRunning(f.pid);
        f.modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        found.push_back(std::move(f));
    }
    return found;
}

std::optional<std::string> CurrentSwaySocket() {
    const char* env = std::getenv("SWAYSOCK");
    if (!env || !*env) return std::nullopt;
    const std::string named = env;
    // The sway that started us is the session's: its successor runs as the same user, which
    // its socket's name says (a test may run its sway as another user than its agent).
    unsigned long uid = getuid(), pid = 0;
    std::sscanf(std::filesystem::path(named).filename().c_str(), "sway-ipc.%lu.%lu.sock", &uid,
                &pid);
    return ChooseSwaySocket(named, ListSwaySockets(std::filesystem::path(named).parent_path()),
                            uid_t(uid));
}

}  // namespace orvel
