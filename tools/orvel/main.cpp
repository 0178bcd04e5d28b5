#include <iostream>

#include "tools/orvel/cli.h"
#include "platform/file_size_signal.h"

int main(int argc, char** argv) {
    orvel::IgnoreFileSizeLimitSignal();
    std::vector<std::string> args(argv + 1, argv + argc);
    return orvel::tool::RunOrvel(args, std::cout, std::cerr);
}
