// SPDX-License-Identifier: MIT
#pragma once
// The games Lutris has installed: the rows of its database (pga.db) marked installed, each
// linked by the executable its game file names (game: exe:), or, for a game Lutris starts
// through Steam, by its Steam app id (game: appid:). Native and Flatpak data folders.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "games/installed_game.h"
#include "games/user_folders.h"

namespace orvel::games {

struct LutrisFolders {
    std::filesystem::path data;    // holds pga.db (and, in newer versions, games/*.yml)
    std::filesystem::path config;  // holds games/*.yml in older versions
};
std::vector<LutrisFolders> LutrisRoots(const UserFolders& folders);

// One row of the games table, as read.
struct LutrisRow {
    std::string name, slug, runner, configPath, directory;
};
// The installed games of the database at `database`, opened read-only and immutable: the
// reader writes nothing, not even a journal, and waits for no lock. nullopt when the file is
// missing or is not a Lutris database (said in the debug output).
std::optional<std::vector<LutrisRow>> ReadLutrisDatabase(const std::filesystem::path& database);

// The game a row describes, given its game file's text; nullopt when the file names nothing
// to recognise the game by.
std::optional<InstalledGame> LutrisGame(const LutrisRow& row, std::string_view gameFile);

std::vector<InstalledGame> ReadLutrisGames(const UserFolders& folders);

}  // namespace orvel::games
