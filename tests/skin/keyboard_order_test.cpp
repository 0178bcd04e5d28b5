// SPDX-License-Identifier: MIT
// The keyboard picture's ordinary keys are numbered in the order of the factory key map: the
// legend printed on key 40 + i is the key that sends factoryKeyMap[i].
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "settings/record_defaults.h"

namespace orvel {
namespace {

// BUTTONPOS key -> legend, from "key=key,x,y,w,h,legend" lines of the main page's layout.
std::map<int, std::string> Legends() {
    std::ifstream in(ORVEL_SOURCE_DIR "/data/skins/main.layout");
    std::map<int, std::string> legends;
    for (std::string line; std::getline(in, line);) {
        std::size_t eq = line.find('=');
        if (eq == std::string::npos || line.compare(eq + 1, 4, "key,") != 0) continue;
        std::size_t at = eq;
        for (int commas = 0; commas < 5 && at != std::string::npos; ++commas)
            at = line.find(',', at + 1);
        if (at == std::string::npos) continue;
        legends[std::stoi(line.substr(0, eq))] = line.substr(at + 1);
    }
    return legends;
}

// Legends that follow from a code alone: letters, digits, the function-key row and the keypad
// digits; enough of every row to show a shifted or swapped key.
std::string LegendOf(uint8_t code) {
    if (code >= 0x04 && code <= 0x1D) return std::string(1, char('A' + code - 0x04));
    if (code >= 0x1E && code <= 0x26) return std::string(1, char('1' + code - 0x1E));
    if (code == 0x27 || code == 0x62) return "0";
    if (code >= 0x59 && code <= 0x61) return std::string(1, char('1' + code - 0x59));
    if (code >= 0xD0 && code <= 0xDB) return "F" + std::to_string(code - 0xD0 + 1);
    static const std::map<uint8_t, std::string> named = {
        {0x29, "Esc"},       {0x2B, "Tab"},  {0x39, "Caps"}, {0x2A, "Backspace"},
        {0xDC, "Fn"},        {0xE0, "Ctrl"}, {0xE4, "Ctrl"}, {0xE1, "Shift"},
        {0xE5, "Shift"},     {0xE2, "Alt"},  {0xE6, "Alt"},  {0x49, "Ins"},
        {0x4C, "Del"},       {0x4A, "Home"}, {0x4D, "End"},  {0x4B, "PgUp"},
        {0x4E, "PgDn"},      {0x53, "Num"},  {0x54, "/"},    {0x55, "*"},
        {0x56, "-"},         {0x57, "+"},    {0x63, "."},    {0x46, "PrtSc"},
    };
    auto it = named.find(code);
    return it == named.end() ? std::string() : it->second;
}

TEST(KeyboardPicture, OrdinaryKeysFollowTheFactoryKeyMap) {
    std::map<int, std::string> legends = Legends();
    ASSERT_EQ(legends.size(), std::size_t(kOrdinaryKeyCount));
    for (int i = 0; i < kOrdinaryKeyCount; ++i) {
        std::string expected = LegendOf(factoryKeyMap[i]);
        if (expected.empty()) continue;
        EXPECT_EQ(legends[40 + i], expected) << "key " << 40 + i;
    }
}

}  // namespace
}  // namespace orvel
