// SPDX-License-Identifier: MIT
#pragma once
// The orvel command line, runnable in-process: arguments without the program name, output
// and errors to the given streams. Exit status 0 on success, 1 when a file cannot be read or
// written, 2 for a wrong command line or an input file that does not describe what it should;
// the commands that steer the agent add 3 and 4 (control_commands.h).

#include <ostream>
#include <string>
#include <vector>

#include "tools/orvel/agent_link.h"

namespace orvel::tool {

// The tool's --help text.
extern const char* const kMainHelp;

// `agent` is how the commands that steer the running agent reach it; without one they fail.
int RunOrvel(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             AgentLink* agent = nullptr);

}  // namespace orvel::tool
