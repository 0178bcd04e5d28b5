// SPDX-License-Identifier: MIT
#pragma once
// The games of every Steam library folder: the folders that libraryfolders.vdf lists under
// each of Steam's usual roots (native, Debian's package, Flatpak, Snap), and the
// appmanifest_<id>.acf of each game in them. Steam's own tools and runtimes are left out.

#include <filesystem>
#include <string_view>
#include <vector>

#include "games/installed_game.h"
#include "games/user_folders.h"
#include "games/vdf.h"

namespace orvel::games {

// The folders Steam may live in, in the order they are searched.
std::vector<std::filesystem::path> SteamRoots(const UserFolders& folders);

// The library folders that a libraryfolders.vdf names (both its layouts: a block with a
// "path" per library, and the older bare path per number).
std::vector<std::filesystem::path> LibraryFoldersOf(const VdfNode& document);

// True for what Steam installs for itself rather than as a game: Proton, the Steam Linux
// Runtime, Steamworks' redistributables.
bool IsSteamTool(std::string_view appId, std::string_view name);

std::vector<InstalledGame> ReadSteamGames(const UserFolders& folders);

}  // namespace orvel::games
