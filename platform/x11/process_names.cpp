// SPDX-License-Identifier: MIT
#include "platform/x11/process_names.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <string_view>

namespace orvel {
namespace {

// Reads a small /proc file whole; /proc files report size 0, so read until the end.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    std::array<char, 512> buffer;
    while (text.size() < limit) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer.data(), std::size_t(n));
    }
    ::close(fd);
    if (text.size() > limit) text.resize(limit);
    return text;
}

}  // namespace

std::optional<ProcessNames> ReadProcessNames(pid_t pid, const std::filesystem::path& procRoot) {
    if (pid <= 0) return std::nullopt;
    const std::filesystem::path dir = procRoot / std::to_string(pid);
    // comm is readable for every process of every user, so it tells whether the process exists.
    auto comm = ReadSmallFile(dir / "comm", 64);
    if (!comm) return std::nullopt;

    ProcessNames names;
    if (!comm->empty() && comm->back() == '\n') comm->pop_back();
    names.comm = std::move(*comm);

    std::error_code ec;
    const auto exe = std::filesystem::read_symlink(dir / "exe", ec);
    if (!ec) {
        std::string target = exe.string();
        // A replaced or removed executable still names its old path, marked at the end.
        constexpr std::string_view kDeleted = " (deleted)";
        if (target.ends_with(kDeleted)) target.resize(target.size() - kDeleted.size());
        names.exeName = PathFileName(target);
    }

    // Arguments are separated by zero bytes; the first one is all we need.
    if (auto cmdline = ReadSmallFile(dir / "cmdline", 4096)) {
        const std::string_view args(*cmdline);
        names.argv0Name = PathFileName(args.substr(0, args.find('\0')));
    }
    return names;
}

std::optional<uint64_t> ReadProcessStartTime(pid_t pid, const std::filesystem::path& procRoot) {
    if (pid <= 0) return std::nullopt;
    const auto stat = ReadSmallFile(procRoot / std::to_string(pid) / "stat", 4096);
    if (!stat) return std::nullopt;
    // The name in parentheses (field 2) may hold blanks and ')': the fields that follow begin
    // after the last ')', with the state, field 3.
    const auto close = stat->rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::string_view rest = std::string_view(*stat).substr(close + 1);
    constexpr int kFieldsBeforeStartTime = 22 - 3;
    for (int field = 0; field < kFieldsBeforeStartTime; ++field) {
        const auto begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos) return std::nullopt;
        const auto end = rest.find(' ', begin);
        if (end == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(end);
    }
    const auto begin = rest.find_first_not_of(' ');
    if (begin == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(begin);
    uint64_t startTime = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), startTime);
    if (error != std::errc() || end == rest.data()) return std::nullopt;
    return startTime;
}

}  // namespace orvel
