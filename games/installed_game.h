// SPDX-License-Identifier: MIT
#pragma once
// A game installed in one of the game libraries, with the text a profile stores to follow it.

#include <filesystem>
#include <string>
#include <string_view>

namespace orvel::games {

enum class GameLibrary { kSteam, kLutris, kHeroic };

struct InstalledGame {
    std::string name;
    GameLibrary library = GameLibrary::kSteam;
    // What a link to the game holds: "steam:<appid>", "heroic:<appName>", or the path of the
    // game's executable.
    std::string link;
    std::filesystem::path icon;  // a picture the library keeps of the game; may be empty
};

// "Steam", "Lutris", "Heroic": the library as the user knows it.
std::string_view LibraryTitle(GameLibrary library);
// "steam", "lutris", "heroic": the library as scripts name it.
std::string_view LibraryKey(GameLibrary library);

// The link prefixes of games known by their library's id rather than by an executable.
inline constexpr std::string_view kSteamLinkPrefix = "steam:";
inline constexpr std::string_view kHeroicLinkPrefix = "heroic:";

}  // namespace orvel::games
