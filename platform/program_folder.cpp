// SPDX-License-Identifier: MIT
#include "platform/program_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace orvel {
namespace {
std::mutex g_mutex;
std::filesystem::path g_override;

// Whether files can be written into `dir`: it is a folder we may write, or it is not there yet
// and the nearest folder above it that is there is one. Nothing is made: finding where the
// files live is no write, and a command that only reads leaves a new user's home untouched;
// whoever writes a file makes its folder then.
bool CanHoldFiles(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::path p = dir;
    while (!std::filesystem::exists(p, ec)) {
        if (p.empty() || p == p.parent_path()) return false;
        p = p.parent_path();
    }
    return std::filesystem::is_directory(p, ec) && ::access(p.c_str(), W_OK | X_OK) == 0;
}

std::filesystem::path UserConfigHome() {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') return x;
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".config";
    return "/tmp";
}

}  // namespace

std::filesystem::path ProgramFolder() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_override.empty()) return g_override;
    }
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

void OverrideProgramFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(g_mutex);
    g_override = folder;
}

std::filesystem::path InstalledProgramFolder() { return ORVEL_INSTALLED_PROGRAM_FOLDER; }

bool IsInstalledFolder(const std::filesystem::path& programFolder,
                       const std::filesystem::path& installedFolder) {
    std::error_code ec1, ec2;
    auto a = std::filesystem::weakly_canonical(programFolder, ec1);
    auto b = std::filesystem::weakly_canonical(installedFolder, ec2);
    if (ec1 || ec2) return false;
    return a == b;
}

std::filesystem::path ConfigFolderOf(const std::filesystem::path& programFolder,
                                     const std::filesystem::path& installedFolder) {
    if (!IsInstalledFolder(programFolder, installedFolder)) {
        auto local = programFolder / "Config";
        if (CanHoldFiles(local)) return local;
    }
    return UserConfigHome() / "orvel" / "Config";
}

std::filesystem::path ConfigFolder() {
    return ConfigFolderOf(ProgramFolder(), InstalledProgramFolder());
}

std::optional<std::filesystem::path> SystemConfigFolder() {
    if (!IsInstalledFolder(ProgramFolder())) return std::nullopt;
    return std::filesystem::path(ORVEL_SYSTEM_CONFIG_FOLDER);
}

}  // namespace orvel
