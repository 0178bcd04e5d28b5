// SPDX-License-Identifier: MIT
#include <iostream>

#include "platform/common_options.h"
#include "platform/file_size_signal.h"
#include "tools/orvel/bus_agent_link.h"
#include "tools/orvel/cli.h"

int main(int argc, char** argv) {
    orvel::IgnoreFileSizeLimitSignal();
    if (auto answered = orvel::AnswerCommonOptions(
            argc, argv, {"orvel", orvel::tool::kMainHelp, orvel::OptionReach::FirstArgument}))
        return *answered;
    std::vector<std::string> args(argv + 1, argv + argc);
    orvel::tool::BusAgentLink agent;
    return orvel::tool::RunOrvel(args, std::cout, std::cerr, &agent);
}
