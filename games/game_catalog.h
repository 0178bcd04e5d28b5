// SPDX-License-Identifier: MIT
#pragma once
// Every installed game of every library, as the link chooser and `orvel games` list them.

#include <optional>
#include <string_view>
#include <vector>

#include "games/installed_game.h"
#include "games/user_folders.h"

namespace orvel::games {

// Sorted by name without regard to ASCII case, each link once (a Steam game that Lutris
// starts too is listed from Steam). Reads files only; may take a while on a slow disk, so a
// window asks for it away from its own thread.
std::vector<InstalledGame> ListInstalledGames(const UserFolders& folders);

// The games of `games` a link names; nullptr when the library no longer has it.
const InstalledGame* FindGameByLink(const std::vector<InstalledGame>& games,
                                    std::string_view link);

}  // namespace orvel::games
