// SPDX-License-Identifier: MIT
// The simulated keyboard's reading of the reports it receives.

#include <gtest/gtest.h>

#include "settings/device_key_matrix.h"
#include "tools/kbdsim/keyboard_state.h"
#include "tools/kbdsim/report_decode.h"
#include "tools/kbdsim/sim_keyboard.h"
#include "tools/kbdsim/state_format.h"

namespace orvel::kbdsim {
namespace {

struct KeyFunctionCase {
    KeyFunctionBytes bytes;
    const char* kind;
    const char* text;
};

// One row for each way the agent encodes a key entry.
const KeyFunctionCase kKeyFunctionCases[] = {
    {{0x06, 0x7C, 0, 0, 0}, "media", "media code 0x7C"},  // group 4, any kind
    {{0x01, 0, 0, 0, 0}, "factory", "factory function"},  // kind 1
    {{0x02, 0x04, 0, 0, 0}, "key", "key A"},              // kind 2, single key
    {{0x02, 0xE0, 0x1E, 0, 0}, "combination", "combination Left Ctrl + 1"},
    {{0x02, 0xE0, 0xE1, 0xE2, 0x29},
     "combination",
     "combination Left Ctrl + Left Shift + Left Alt + Esc"},  // kind 2 or 48, four keys
    {{0x02, 0, 0, 0, 0}, "combination", "empty combination"},
    {{0x03, 0x00, 100, 0, 0}, "macro", "macro slot 100"},  // kind 3
    {{0x03, 0x01, 1, 0, 0}, "macro", "macro slot 1 (flags 0x01)"},
    {{0x0B, 0x2A, 0, 0, 0}, "other", "function type 11 (0x0B), bytes 0x2A 0x00 0x00 0x00"},
    {{0x04, 0x01, 0, 0, 0}, "other", "function type 4 (0x04), bytes 0x01 0x00 0x00 0x00"},
    {{0x04, 0x03, 0, 0, 0}, "other", "function type 4 (0x04), bytes 0x03 0x00 0x00 0x00"},
    {{0x02, 0xE2, 0x3D, 0, 0}, "combination", "combination Left Alt + F4"},   // 49
    {{0x02, 0xE3, 0x07, 0, 0}, "combination", "combination Left GUI + D"},    // 52
    {{0x02, 0xE0, 0x06, 0, 0}, "combination", "combination Left Ctrl + C"},   // 58
    {{0x02, 0xE0, 0x1B, 0, 0}, "combination", "combination Left Ctrl + X"},   // 59
    {{0x02, 0xE0, 0x19, 0, 0}, "combination", "combination Left Ctrl + V"},   // 60
    {{0x02, 0xE0, 0x1D, 0, 0}, "combination", "combination Left Ctrl + Z"},   // 61
    {{0x02, 0xE2, 0x2B, 0, 0}, "combination", "combination Left Alt + Tab"},  // 64
    {{0x02, 0xE3, 0x08, 0, 0}, "combination", "combination Left GUI + E"},    // 65
    {{0x02, 0xE0, 0xE1, 0x29, 0}, "combination", "combination Left Ctrl + Left Shift + Esc"},
    {{0x00, 0, 0, 0, 0}, "other", "function type 0 (0x00)"},  // any other kind t
    {{0xA7, 0, 0, 0, 0}, "other", "function type 167 (0xA7)"},
};

TEST(KbdsimDecode, KeyFunctionsInWords) {
    for (const auto& c : kKeyFunctionCases) {
        auto d = DescribeKeyFunction(c.bytes);
        EXPECT_EQ(d.kind, c.kind) << c.text;
        EXPECT_EQ(d.text, c.text);
    }
}

TEST(KbdsimDecode, KeyNamesAtTheEdgesOfTheTables) {
    EXPECT_EQ(CodeName(0x04), "A");
    EXPECT_EQ(CodeName(0x29), "Esc");
    EXPECT_EQ(CodeName(0x65), "Application");
    EXPECT_EQ(CodeName(0x68), "media code 0x68");
    EXPECT_EQ(CodeName(0xD1), "F2 (device)");
    EXPECT_EQ(CodeName(0xE7), "Right GUI");
    EXPECT_EQ(CodeName(0x98), "code 0x98");
}

// A macro report as the agent builds it, pairs from byte 30.
std::vector<uint8_t> MacroReport(uint8_t profile, uint8_t slot, uint8_t repeat, const char* name,
                                 uint8_t statedPairs, const std::vector<MacroPair>& pairs) {
    std::vector<uint8_t> r(130, 0);
    r[0] = 0x09;
    r[1] = 0x82;
    r[2] = profile;
    r[3] = slot;
    r[4] = repeat;
    for (int i = 0; name[i] && i < 23; ++i) r[5 + i] = uint8_t(name[i]);
    r[29] = statedPairs;
    for (std::size_t k = 0; k < pairs.size() && k < 50; ++k) {
        r[30 + 2 * k] = pairs[k].timing;
        r[31 + 2 * k] = pairs[k].code;
    }
    return r;
}

TEST(KbdsimDecode, MacroWithLongDelayPairs) {
    // Recorded: press A, 36 ms; release A, 1636 ms; press B, 5 ms (before it starts again).
    const std::vector<MacroPair> pairs = {
        {0x01, 0x04},  // press A after the last event's 5 ms
        {0x87, 0x04},  // release A after 36 ms (7 units)
        {0x10, 0x02},  // long delay: 16 x 100 ms
        {0x07, 0x05},  // press B after 1600 + 35 ms
    };
    KeyboardState state;
    ASSERT_EQ(ApplyReport(state, MacroReport(2, 45, 3, "Combo", 4, pairs)), ReportVerdict::Applied);
    ASSERT_EQ(state.macros.count(45), 1u);
    const auto& m = state.macros.at(45);
    EXPECT_EQ(m.profile, 2);
    EXPECT_EQ(m.name, "Combo");
    EXPECT_EQ(m.repeat, 3);

    auto events = DecodeMacroEvents(m.pairs);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].code, 0x04);
    EXPECT_FALSE(events[0].released);
    EXPECT_EQ(events[0].delayMs, 35);
    EXPECT_TRUE(events[1].released);
    EXPECT_EQ(events[1].delayMs, 1635);
    EXPECT_EQ(events[2].code, 0x05);
    EXPECT_EQ(events[2].delayMs, 5);

    auto text = FormatStateText(state, true);
    EXPECT_NE(text.find("profile 3:\n"), std::string::npos);
    EXPECT_NE(text.find("    slot 45 \"Combo\", repeat 3, 4 pairs\n"
                        "      press A, then 35 ms\n"
                        "      release A, then 1635 ms\n"
                        "      press B, then 5 ms\n"),
              std::string::npos)
        << text;
}

TEST(KbdsimDecode, MacroCutAfterFiftyPairsSaysSo) {
    // 50 events all longer than 635 ms: 60 pairs counted, 50 carried.
    std::vector<MacroPair> pairs;
    for (int k = 0; k < 50; ++k) {
        if (k < 10) pairs.push_back({7, 0x02});
        pairs.push_back({uint8_t(k % 2 ? 0x81 : 0x01), 0x04});
    }
    KeyboardState state;
    ASSERT_EQ(ApplyReport(state, MacroReport(0, 1, 1, "Long", 60, pairs)), ReportVerdict::Applied);
    const auto& m = state.macros.at(1);
    EXPECT_EQ(m.statedPairs, 60);
    EXPECT_EQ(m.pairs.size(), 50u);
    EXPECT_EQ(DecodeMacroEvents(m.pairs).size(), 40u);
    EXPECT_NE(FormatStateText(state, true).find("60 pairs (50 sent)"), std::string::npos);
}

TEST(KbdsimDecode, KeyMapShowsOnlyChangedKeys) {
    std::vector<uint8_t> r(240, 0);
    r[0] = 0x06;
    r[1] = 0xF0;
    r[2] = 4;
    std::copy(orvel::deviceMatrix.begin(), orvel::deviceMatrix.end(), r.begin() + 64);
    KeyboardState state;
    ASSERT_EQ(ApplyReport(state, r), ReportVerdict::Applied);
    EXPECT_TRUE(KeyMapDifferences(*state.profiles[4].matrix).empty());

    r[64 + 64] = 0x04;   // Q now sends A
    r[64 + 111] = 0x7C;  // Space now a media function
    ASSERT_EQ(ApplyReport(state, r), ReportVerdict::Applied);
    auto diffs = KeyMapDifferences(*state.profiles[4].matrix);
    ASSERT_EQ(diffs.size(), 2u);
    EXPECT_EQ(diffs[0].factoryCode, 0x14);
    EXPECT_EQ(diffs[0].code, 0x04);
    auto text = FormatStateText(state, true);
    EXPECT_NE(text.find("    Q -> A (position 64)\n    Space -> media code 0x7C (position 111)\n"),
              std::string::npos)
        << text;
}

TEST(KbdsimDecode, MalformedReportsChangeNothing) {
    auto sized = [](std::initializer_list<uint8_t> head, std::size_t size) {
        std::vector<uint8_t> r(head);
        r.resize(size, 0);
        return r;
    };
    const std::vector<std::vector<uint8_t>> malformed = {
        {},
        {0x05},
        {0x05, 0x04, 0x05, 0x05},      // profile 6
        {0x05, 0x08, 0x00, 0x05},      // wrong length byte
        sized({0x04, 0x00, 0x00}, 8),  // sync begin without FF
        sized({0x10, 0x08, 0x01}, 7),  // one byte short
        sized({0x06, 0xF0, 0x00}, 239),
        sized({0x08, 0x68, 0x07}, 104),        // no such profile
        sized({0x09, 0x82, 0x00, 0x00}, 130),  // slot 0
        sized({0x09, 0x82, 0x00, 101}, 130),   // slot 101
        sized({0x09, 0x82, 0x00, 1}, 64),
    };
    for (const auto& r : malformed) {
        KeyboardState state;
        EXPECT_EQ(ApplyReport(state, r), ReportVerdict::Malformed) << r.size();
        EXPECT_FALSE(state.currentProfile || state.linkState || !state.macros.empty());
        for (const auto& p : state.profiles) EXPECT_FALSE(p.matrix || p.keys);
    }
    KeyboardState state;
    EXPECT_EQ(ApplyReport(state, std::vector<uint8_t>{0x7E, 1, 2}), ReportVerdict::UnknownId);
}

TEST(KbdsimKeyboard, MalformedReportsAreLoggedAndAccepted) {
    std::vector<std::string> log;
    SimKeyboard keyboard([&](const std::string& l) { log.push_back(l); },
                         {[](uint16_t, uint16_t) {}, [](bool) {}});
    const uint8_t shortMacro[] = {0x09, 0x82};
    EXPECT_TRUE(keyboard.Set(shortMacro));
    const uint8_t shortStatus[] = {0x04};
    auto answer = keyboard.Get(shortStatus);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->size(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"SET 09 82", "GET 04"}));
}

TEST(KbdsimKeyboard, NumbersAreDecimalOrHex) {
    struct Case {
        const char* text;
        std::optional<unsigned long> value;
    };
    const Case cases[] = {{"0", 0},      {"4096", 4096}, {"0x1000", 0x1000}, {"0XfFfF", 0xFFFF},
                          {"65536", {}}, {"0x", {}},     {"-1", {}},         {"12ab", {}},
                          {"", {}},      {" 1", {}},     {"0x+1", {}}};
    for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text, 0xFFFF), c.value) << c.text;
}

}  // namespace
}  // namespace orvel::kbdsim

namespace orvel::kbdsim {
namespace {

TEST(KbdsimKeyboard, ProfileChosenOnTheKeyboardIsItsCurrentProfile) {
    std::vector<std::pair<uint16_t, uint16_t>> told;
    SimKeyboard keyboard([](const std::string&) {},
                         {[&](uint16_t c, uint16_t v) { told.emplace_back(c, v); }, [](bool) {}});
    EXPECT_EQ(keyboard.Control({"event", "0x1000", "3"}).status, 0);
    EXPECT_EQ(keyboard.state().currentProfile, 2);
    EXPECT_EQ(keyboard.Control({"event", "0x1000", "6"}).status, 0);  // no such profile
    EXPECT_EQ(keyboard.Control({"event", "0x2000", "1"}).status, 0);  // another event
    EXPECT_EQ(keyboard.state().currentProfile, 2);
    EXPECT_EQ(told.size(), 3u);
}

}  // namespace
}  // namespace orvel::kbdsim
