// SPDX-License-Identifier: MIT
#include "platform/process_table.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "platform/process_environment.h"

namespace orvel {
namespace fs = std::filesystem;

namespace {

std::optional<std::string> ReadSmallFile(const fs::path& file) {
    // A process that ends while it is read makes the read fail, which the stream may report
    // by throwing.
    try {
        std::ifstream in(file);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The fourth field of /proc/PID/stat, after the command name in parentheses (which may hold
// spaces and parentheses itself).
std::optional<pid_t> ParentOf(const std::string& stat) {
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    long parent = -1;
    if (!(rest >> state >> parent) || parent < 0) return std::nullopt;
    return pid_t(parent);
}

}  // namespace

std::optional<ProcessEntry> ReadProcess(pid_t pid, const fs::path& procRoot) {
    const fs::path dir = procRoot / std::to_string(pid);
    struct stat info{};
    if (::stat(dir.c_str(), &info) != 0) return std::nullopt;
    const auto stat = ReadSmallFile(dir / "stat");
    if (!stat) return std::nullopt;
    const auto parent = ParentOf(*stat);
    if (!parent) return std::nullopt;
    ProcessEntry entry;
    entry.pid = pid;
    entry.parent = *parent;
    entry.uid = info.st_uid;
    std::error_code ec;
    entry.exe = fs::read_symlink(dir / "exe", ec);
    if (ec) entry.exe.clear();
    static constexpr std::array<std::string_view, 1> kNames{"XDG_RUNTIME_DIR"};
    const auto values = ReadEnvironmentValues(pid, kNames, procRoot);
    if (auto it = values.find("XDG_RUNTIME_DIR"); it != values.end()) entry.runtimeDir = it->second;
    return entry;
}

std::vector<ProcessEntry> ReadProcessTable(uid_t uid, const fs::path& procRoot) {
    std::vector<ProcessEntry> table;
    std::error_code ec;
    for (fs::directory_iterator it(procRoot, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        struct stat info{};
        if (::stat(it->path().c_str(), &info) != 0 || info.st_uid != uid) continue;
        if (auto entry = ReadProcess(pid_t(std::stol(name)), procRoot)) table.push_back(*entry);
    }
    return table;
}

bool AnyProcessRuns(const std::string& comm, const fs::path& procRoot) {
    std::error_code ec;
    for (fs::directory_iterator it(procRoot, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto text = ReadSmallFile(it->path() / "comm");
        if (text && *text == comm + "\n") return true;
    }
    return false;
}

ParentWatch EndWithParent(const fs::path& parentProgram) {
    const pid_t parent = getppid();
    const auto entry = ReadProcess(parent);
    std::error_code ec;
    if (!entry || entry->exe.empty() || !fs::equivalent(entry->exe, parentProgram, ec))
        return ParentWatch::OtherProgram;
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) return ParentWatch::OtherProgram;
    // Another parent now (init, a subreaper): the one that was watched ended in between.
    return getppid() == parent ? ParentWatch::Watched : ParentWatch::Gone;
}

}  // namespace orvel
