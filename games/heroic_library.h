// SPDX-License-Identifier: MIT
#pragma once
// The games Heroic has installed: GOG (gog_store/installed.json, named from Heroic's GOG
// library cache), Epic through legendary (installed.json) and the side-loaded apps
// (sideload_apps/library.json); native and Flatpak configuration folders. Each is linked as
// "heroic:<appName>", the name Heroic gives the game's process in HEROIC_APP_NAME.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "games/installed_game.h"
#include "games/user_folders.h"

namespace orvel::games {

// The folders holding Heroic's own files.
std::vector<std::filesystem::path> HeroicRoots(const UserFolders& folders);

// Each reads one file's text; nullopt when it is not the file it should be.
std::optional<std::vector<InstalledGame>> HeroicGogInstalled(
    std::string_view text, const std::map<std::string, std::string>& titles);
std::optional<std::vector<InstalledGame>> LegendaryInstalled(std::string_view text);
std::optional<std::vector<InstalledGame>> HeroicSideloaded(std::string_view text);
// app name -> title, from a library cache ({"games": [{"app_name", "title"}]}).
std::optional<std::map<std::string, std::string>> HeroicLibraryTitles(std::string_view text);

std::vector<InstalledGame> ReadHeroicGames(const UserFolders& folders);

}  // namespace orvel::games
