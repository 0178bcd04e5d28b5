// SPDX-License-Identifier: MIT
#include "tools/orvel/games_command.h"

#include <nlohmann/json.hpp>

#include "games/game_catalog.h"

namespace orvel::tool {

const char* const kGamesHelp =
    "usage: orvel games [--json]\n"
    "\n"
    "Lists the games installed in Steam, Lutris and Heroic, as the link chooser does: one\n"
    "game per line, its name, library and link separated by tabs. The link is the text a\n"
    "profile linked to the game holds (steam:<appid>, heroic:<appName>, or the path of the\n"
    "game's executable). --json prints an array of {\"name\", \"library\", \"link\"}.\n";

int GamesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const bool json = args.size() == 1 && args[0] == "--json";
    if (!args.empty() && !json) {
        err << kGamesHelp;
        return 2;
    }
    const auto games = games::ListInstalledGames(games::UserFolders::FromEnvironment());
    if (json) {
        nlohmann::json list = nlohmann::json::array();
        for (const games::InstalledGame& g : games)
            list.push_back({{"name", g.name},
                            {"library", games::LibraryKey(g.library)},
                            {"link", g.link}});
        out << list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return 0;
    }
    for (const games::InstalledGame& g : games)
        out << g.name << '\t' << games::LibraryKey(g.library) << '\t' << g.link << '\n';
    return 0;
}

}  // namespace orvel::tool
