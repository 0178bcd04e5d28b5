// SPDX-License-Identifier: MIT
#include "platform/process_environment.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace orvel {

std::map<std::string, std::string> ReadEnvironmentValues(
    pid_t pid, std::span<const std::string_view> names, const std::filesystem::path& procRoot) {
    std::map<std::string, std::string> found;
    if (pid <= 0 || names.empty()) return found;
    const std::filesystem::path path = procRoot / std::to_string(pid) / "environ";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return found;
    std::string text;
    std::array<char, 8192> buffer;
    while (text.size() < kMaxEnvironmentBytes) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer.data(), std::size_t(n));
    }
    ::close(fd);
    // NAME=value entries, each ended by a zero byte; the first of a name counts, as getenv's.
    std::string_view rest(text);
    while (!rest.empty()) {
        const auto end = rest.find('\0');
        const std::string_view entry = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const auto equals = entry.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view name = entry.substr(0, equals);
        if (std::find(names.begin(), names.end(), name) != names.end())
            found.emplace(std::string(name), std::string(entry.substr(equals + 1)));
    }
    return found;
}

}  // namespace orvel
