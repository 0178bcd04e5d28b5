// SPDX-License-Identifier: MIT
#pragma once
// The commands that look at and steer the running agent: status, use, name, link. Exit
// status 0 done, 2 a wrong command line or input (nothing changed), 3 the agent is not
// running or cannot be reached, 4 the keyboard is not connected, 1 anything else that failed.

#include <ostream>
#include <string>
#include <vector>

#include "tools/orvel/agent_link.h"

namespace orvel::tool {

inline constexpr int kExitNoAgent = 3;
inline constexpr int kExitNoKeyboard = 4;

// True for the first word of a control command.
bool IsControlCommand(const std::string& word);

// `args` begins with the command's word. The help of each command comes with --help.
int RunControlCommand(const std::vector<std::string>& args, AgentLink& agent, std::ostream& out,
                      std::ostream& err);

}  // namespace orvel::tool
