// SPDX-License-Identifier: MIT
#include "tools/kbdsim/key_names.h"

#include <array>
#include <cstdio>
#include <utility>

namespace orvel::kbdsim {

namespace {

struct NamedRange {
    uint8_t first;
    std::initializer_list<const char*> names;
};

// USB HID keyboard usages, then the codes the keyboard uses for its function-key row.
// clang-format off
const NamedRange kRanges[] = {
    {0x04, {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
            "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
            "1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
            "Enter", "Esc", "Backspace", "Tab", "Space", "-", "=", "[", "]", "\\",
            "Non-US #", ";", "'", "`", ",", ".", "/", "Caps Lock",
            "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
            "Print Screen", "Scroll Lock", "Pause", "Insert", "Home", "Page Up", "Delete",
            "End", "Page Down", "Right", "Left", "Down", "Up", "Num Lock",
            "Keypad /", "Keypad *", "Keypad -", "Keypad +", "Keypad Enter",
            "Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4", "Keypad 5", "Keypad 6",
            "Keypad 7", "Keypad 8", "Keypad 9", "Keypad 0", "Keypad .", "Non-US \\",
            "Application"}},
    {0xD0, {"F1 (device)", "F2 (device)", "F3 (device)", "F4 (device)", "F5 (device)",
            "F6 (device)", "F7 (device)", "F8 (device)", "F9 (device)", "F10 (device)",
            "F11 (device)", "F12 (device)", "Win (device)"}},
    {0xE0, {"Left Ctrl", "Left Shift", "Left Alt", "Left GUI", "Right Ctrl", "Right Shift",
            "Right Alt", "Right GUI"}},
};
// clang-format on

}  // namespace

std::string KeyName(uint8_t code) {
    for (const auto& range : kRanges) {
        if (code >= range.first && code - range.first < int(range.names.size()))
            return range.names.begin()[code - range.first];
    }
    char text[16];
    std::snprintf(text, sizeof text, "code 0x%02X", code);
    return text;
}

}  // namespace orvel::kbdsim
