// SPDX-License-Identifier: MIT
#include <iostream>

#include "platform/common_options.h"
#include "tools/orvel/cli.h"
#include "platform/file_size_signal.h"

int main(int argc, char** argv) {
    orvel::IgnoreFileSizeLimitSignal();
    if (auto answered = orvel::AnswerCommonOptions(
            argc, argv, {"orvel", orvel::tool::kMainHelp, orvel::OptionReach::FirstArgument}))
        return *answered;
    std::vector<std::string> args(argv + 1, argv + argc);
    return orvel::tool::RunOrvel(args, std::cout, std::cerr);
}
