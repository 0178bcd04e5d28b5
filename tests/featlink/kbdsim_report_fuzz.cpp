// SPDX-License-Identifier: MIT
// kbdsim reads whatever a client sends: feature reports of any length and content, reads
// and control commands. Input: packets, each a length byte and that many bytes; what is left
// at the end is a control command with NUL-separated arguments. Then the state is printed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/kbdsim/sim_keyboard.h"
#include "tools/kbdsim/state_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace orvel::kbdsim;
    SimKeyboard keyboard([](const std::string&) {}, {[](uint16_t, uint16_t) {}, [](bool) {}});
    std::size_t i = 0;
    while (i < size && i + 1 + data[i] <= size) {
        std::span<const uint8_t> packet(data + i + 1, data[i]);
        keyboard.Set(packet);
        keyboard.Get(packet);
        i += 1 + data[i];
    }
    std::vector<std::string> args(1);
    for (; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += char(data[i]);
        }
    }
    if (args.size() > 1 || !args[0].empty()) keyboard.Control(args);
    FormatStateText(keyboard.state(), keyboard.plugged());
    FormatStateJson(keyboard.state(), keyboard.plugged());
    return 0;
}
