// SPDX-License-Identifier: MIT
#pragma once
// Where a user's game libraries keep their files: the home folder and the XDG data and
// configuration folders, from the environment or, for tests, all under one home.

#include <filesystem>

namespace orvel::games {

struct UserFolders {
    std::filesystem::path home;
    std::filesystem::path dataHome;    // $XDG_DATA_HOME, else ~/.local/share
    std::filesystem::path configHome;  // $XDG_CONFIG_HOME, else ~/.config

    static UserFolders FromEnvironment();
    // The defaults under `home`, as for a user who set none of the variables.
    static UserFolders Under(const std::filesystem::path& home);
};

}  // namespace orvel::games
