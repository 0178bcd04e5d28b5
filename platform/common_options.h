// SPDX-License-Identifier: MIT
#pragma once
// --help and --version, answered the same way by every program before it starts anything
// (no lock, no window, no agent), and unknown options refused.

#include <cstdio>
#include <optional>

namespace orvel {

// The system's version, the one the build was configured with.
const char* OrvelVersion();

// Which arguments are options to check.
enum class OptionReach {
    EveryArgument,  // the program takes options and plain words (Tessel's "1")
    FirstArgument,  // a tool whose first word is a command that parses the rest itself
};

struct ProgramUsage {
    const char* name;   // as the user types it
    const char* usage;  // the whole --help text, ending in a newline
    OptionReach reach = OptionReach::EveryArgument;
};

// Returns the exit status when the command line is answered here: 0 after --help (usage on
// `out`) or --version, 2 after an unknown option (named on `err`). std::nullopt: go on.
// An argument after "--" is never an option.
std::optional<int> AnswerCommonOptions(int argc, const char* const* argv, const ProgramUsage& program,
                                       std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace orvel
