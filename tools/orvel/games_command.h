// SPDX-License-Identifier: MIT
#pragma once
// `orvel games [--json]`: the installed games that the link chooser lists, for scripts.

#include <ostream>
#include <string>
#include <vector>

namespace orvel::tool {

extern const char* const kGamesHelp;

// Games of the libraries found from $HOME and the XDG folders.
int GamesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace orvel::tool
