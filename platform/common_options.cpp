// SPDX-License-Identifier: MIT
#include "platform/common_options.h"

#include <cstring>
#include <string_view>

namespace orvel {

const char* OrvelVersion() { return ORVEL_VERSION; }

std::optional<int> AnswerCommonOptions(int argc, const char* const* argv, const ProgramUsage& program,
                                       std::FILE* out, std::FILE* err) {
    const int last = program.reach == OptionReach::FirstArgument ? std::min(argc, 2) : argc;
    for (int i = 1; i < last; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") {
            std::fputs(program.usage, out);
            return 0;
        }
        if (arg == "--version") {
            std::fprintf(out, "%s (Orvel) %s\n", program.name, OrvelVersion());
            return 0;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(err, "%s: unknown option '%s' (see '%s --help')\n", program.name, argv[i],
                         program.name);
            return 2;
        }
    }
    return std::nullopt;
}

}  // namespace orvel
