// SPDX-License-Identifier: MIT
#include "games/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace orvel::games {
namespace {

// Only an absolute path counts, as the XDG rules say.
std::filesystem::path AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return value;
}

}  // namespace

UserFolders UserFolders::Under(const std::filesystem::path& home) {
    return {home, home / ".local/share", home / ".config"};
}

UserFolders UserFolders::FromEnvironment() {
    std::filesystem::path home = AbsoluteVariable("HOME");
    if (home.empty()) {
        if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) home = user->pw_dir;
    }
    UserFolders folders = Under(home);
    if (auto data = AbsoluteVariable("XDG_DATA_HOME"); !data.empty()) folders.dataHome = data;
    if (auto config = AbsoluteVariable("XDG_CONFIG_HOME"); !config.empty())
        folders.configHome = config;
    return folders;
}

}  // namespace orvel::games
