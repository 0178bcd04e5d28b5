#include <iostream>

#include "tools/orvel/cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return orvel::tool::RunOrvel(args, std::cout, std::cerr);
}
