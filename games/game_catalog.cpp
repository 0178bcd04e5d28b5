// SPDX-License-Identifier: MIT
#include "games/game_catalog.h"

#include <algorithm>
#include <set>
#include <string>

#include "games/heroic_library.h"
#include "games/lutris_library.h"
#include "games/steam_library.h"

namespace orvel::games {
namespace {

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool FoldedLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return FoldAscii(x) < FoldAscii(y); });
}

// The libraries, in the order their games win when two name the same link.
using LibraryReader = std::vector<InstalledGame> (*)(const UserFolders&);
constexpr LibraryReader kReaders[] = {ReadSteamGames, ReadHeroicGames, ReadLutrisGames};

}  // namespace

std::string_view LibraryTitle(GameLibrary library) {
    switch (library) {
        case GameLibrary::kSteam:
            return "Steam";
        case GameLibrary::kLutris:
            return "Lutris";
        case GameLibrary::kHeroic:
            return "Heroic";
    }
    return {};
}

std::string_view LibraryKey(GameLibrary library) {
    switch (library) {
        case GameLibrary::kSteam:
            return "steam";
        case GameLibrary::kLutris:
            return "lutris";
        case GameLibrary::kHeroic:
            return "heroic";
    }
    return {};
}

std::vector<InstalledGame> ListInstalledGames(const UserFolders& folders) {
    std::vector<InstalledGame> games;
    std::set<std::string> links;
    for (LibraryReader read : kReaders) {
        for (InstalledGame& game : read(folders))
            if (links.insert(game.link).second) games.push_back(std::move(game));
    }
    std::stable_sort(games.begin(), games.end(),
                     [](const InstalledGame& a, const InstalledGame& b) {
                         if (FoldedLess(a.name, b.name)) return true;
                         if (FoldedLess(b.name, a.name)) return false;
                         return a.library < b.library;
                     });
    return games;
}

const InstalledGame* FindGameByLink(const std::vector<InstalledGame>& games,
                                    std::string_view link) {
    auto it = std::find_if(games.begin(), games.end(),
                           [&](const InstalledGame& g) { return g.link == link; });
    return it == games.end() ? nullptr : &*it;
}

}  // namespace orvel::games
