// SPDX-License-Identifier: MIT
// Seeds of the language module fuzzer that no resource compiler makes: many block entries
// sharing one block of long strings. Written at build time, beside the built modules, so that
// the source holds no prebuilt module.
//   lan_seeds <folder>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/skin/pe_fixture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lan_seeds <folder>\n");
        return 2;
    }
    const std::vector<std::u16string> longStrings(16, std::u16string(300, u'x'));
    const auto shared = orvel::testing::PeFixture::MakeShared(64, 32, longStrings);
    const std::string path = std::string(argv[1]) + "/shared_blocks.dll";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(shared.bytes.data()),
              std::streamsize(shared.bytes.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "lan_seeds: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
