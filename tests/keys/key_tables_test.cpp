// SPDX-License-Identifier: MIT
#include "settings/key_tables.h"

#include <gtest/gtest.h>

#include <map>

#include "../settings/test_strings.h"
#include "platform/keyboard/xkb_layout.h"

namespace orvel {
namespace {

std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out += char(c);
        } else {
            char buf[12];
            std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(c));
            out += buf;
        }
    }
    return out;
}

// Named by a plain string: a reference to the cache taken from a call with a temporary
// argument would look dangling to the compiler.
const KeyboardLayout& Layout(const char* name) {
    static std::map<std::string, std::unique_ptr<MappedKeyboardLayout>> cache;
    auto& slot = cache[name];
    if (!slot) slot = LoadNamedKeyboardLayout({name, "", "pc105", ""});
    if (!slot) ADD_FAILURE() << "layout " << name << " did not compile (xkb-data installed?)";
    return *slot;
}

// A layout that knows no key at all, as where the layout service answers nothing.
class EmptyLayout final : public KeyboardLayout {
public:
    uint32_t ScanCodeOf(uint32_t) const override { return 0; }
    uint32_t VirtualKeyOf(uint32_t) const override { return 0; }
    std::u16string TypedText(uint32_t) const override { return {}; }
};

TEST(KeyCodeTable, HasItsRowsInOrder) {
    ASSERT_EQ(keyCodeTable.size(), 135u);
    auto row = [](std::size_t i) {
        const KeyCodeRow& r = keyCodeTable[i];
        return std::array<uint32_t, 3>{r.virtualKey, r.keyCode, r.scanCode};
    };
    using R = std::array<uint32_t, 3>;
    EXPECT_EQ(row(0), (R{0x41, 0x04, 0x1E}));
    EXPECT_EQ(row(25), (R{0x5A, 0x1D, 0x2C}));
    EXPECT_EQ(row(35), (R{0x30, 0x27, 0x0B}));
    EXPECT_EQ(row(45), (R{0xDC, 0x31, 0x2B}));
    EXPECT_EQ(row(46), (R{0xBA, 0x33, 0x27}));
    EXPECT_EQ(row(64), (R{0x7B, 0x45, 0x58}));
    EXPECT_EQ(row(65), (R{0x2C, 0x46, 0}));
    EXPECT_EQ(row(83), (R{0x6C, 0x58, 0}));
    EXPECT_EQ(row(89), (R{0x67, 0x5F, 0}));
    EXPECT_EQ(row(90), (R{0x66, 0x5E, 0}));
    EXPECT_EQ(row(105), (R{0x801, 0xAC, 0}));
    EXPECT_EQ(row(123), (R{0xB7, 0x81, 0}));
    EXPECT_EQ(row(126), (R{0xF2, 0x88, 0}));
    EXPECT_EQ(row(134), (R{0xF5, 0xF5, 0}));
    // The runs of consecutive codes, and where scan codes stop.
    struct Run {
        std::size_t first, last;
        uint32_t virtualKey, keyCode;  // of the first row; 0: not a run of virtual keys
    };
    for (Run run : {Run{0, 25, 0x41, 0x04}, Run{26, 34, 0x31, 0x1E}, Run{53, 64, 0x70, 0x3A},
                    Run{65, 88, 0, 0x46}, Run{91, 96, 0, 0x60}, Run{97, 104, 0, 0xE0},
                    Run{106, 123, 0xA6, 0x70}, Run{130, 134, 0xF1, 0xF1}}) {
        for (std::size_t i = run.first; i <= run.last; ++i) {
            if (run.virtualKey) {
                EXPECT_EQ(keyCodeTable[i].virtualKey, run.virtualKey + (i - run.first)) << i;
            }
            EXPECT_EQ(keyCodeTable[i].keyCode, run.keyCode + (i - run.first)) << i;
        }
    }
    for (std::size_t i = 0; i < keyCodeTable.size(); ++i) {
        EXPECT_EQ(keyCodeTable[i].scanCode != 0, i <= 64) << i;
        if (i >= 26 && i <= 35) {
            EXPECT_EQ(keyCodeTable[i].scanCode, 0x02 + (i - 26)) << i;
        }
    }
    // Scan codes are unique where present, so a scan code names exactly one row.
    std::map<uint32_t, int> seen;
    for (const KeyCodeRow& r : keyCodeTable) {
        if (r.scanCode) {
            EXPECT_EQ(++seen[r.scanCode], 1) << std::hex << r.scanCode;
        }
    }
}

// Rows 65..96 join a virtual key and a key code that each name table names on its own; both
// must name the same key. The keypad's names differ only by an underscore. The 102nd key's
// virtual key is named after what it types instead ("<" on a US layout).
TEST(KeyCodeTable, BothNameTablesNameEachFixedRowAlike) {
    const KeyboardLayout& us = Layout("us");
    const std::map<uint32_t, std::pair<const char*, const char*>> differ = {
        {0x48, {"Pause", "Break"}}, {0x58, {"NumRet", "Num_Enter"}}};
    for (std::size_t i = 65; i <= 96; ++i) {
        const KeyCodeRow& row = keyCodeTable[i];
        if (row.keyCode == 0x64) continue;
        std::string byCode = Narrow(KeyCodeName(row.keyCode, us, NoLanguageStrings()));
        std::string byVk = Narrow(VkName(row.virtualKey, us));
        if (auto it = differ.find(row.keyCode); it != differ.end()) {
            EXPECT_EQ(byVk, it->second.first) << i;
            EXPECT_EQ(byCode, it->second.second) << i;
            continue;
        }
        std::erase(byCode, '_');
        EXPECT_FALSE(byCode.empty()) << i;
        EXPECT_EQ(byVk, byCode) << "row " << i;
    }
}

struct NameCase {
    const char* layout;
    uint32_t keyCode;
    const char* name;
};

TEST(KeyCodeName, FollowsTheLayout) {
    const NameCase cases[] = {
        {"us", 0x04, "A"},
        {"fr", 0x04, "Q"},
        {"de", 0x04, "A"},
        {"us", 0x1C, "Y"},
        {"de", 0x1C, "Z"},
        {"fr", 0x1C, "Y"},
        {"us", 0x1D, "Z"},
        {"de", 0x1D, "Y"},
        {"fr", 0x1D, "W"},
        {"fr", 0x14, "A"},
        {"fr", 0x33, "M"},
        {"fr", 0x10, ","},
        {"us", 0x1E, "1"},
        {"fr", 0x1E, "&"},
        {"fr", 0x1F, "\\u00C9"},
        {"us", 0x2D, "-"},
        {"de", 0x2D, "\\u00DF"},
        {"de", 0x38, "-"},
        {"us", 0x2F, "["},
        {"de", 0x2F, "\\u00DC"},
        {"fr", 0x2F, "^"},
        {"de", 0x2E, "\\u00B4"},
        {"de", 0x35, "^"},
        {"us", 0x35, "`"},
        {"us", 0x31, "\\"},
        {"us", 0x34, "'"},
        {"de", 0x34, "\\u00C4"},
        // Keys with a name of their own keep it on every layout.
        {"fr", 0x28, "Enter"},
        {"de", 0x2C, "Space"},
        {"fr", 0x39, "Caps Lock"},
        {"de", 0x2A, "Backspace"},
        {"us", 0x29, "Esc"},
        {"fr", 0x2B, "Tab"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(Narrow(KeyCodeName(c.keyCode, Layout(c.layout), NoLanguageStrings())), c.name)
            << c.layout << " 0x" << std::hex << c.keyCode;
}

TEST(KeyCodeName, FixedNamesAndLanguageStrings) {
    const KeyboardLayout& us = Layout("us");
    testing::NumberedStrings strings;
    const std::pair<uint32_t, const char*> cases[] = {
        {0x3A, "F1"},
        {0x45, "F12"},
        {0x46, "Print Screen"},
        {0x48, "Break"},
        {0x52, "Up Arrow"},
        {0x54, "Num_/"},
        {0x58, "Num_Enter"},
        {0x59, "Num_1"},
        {0x61, "Num_9"},
        {0x62, "Num_0"},
        {0x63, "Num_."},
        {0x64, "\\"},
        {0x65, "Menu"},
        {0x82, "Sleep"},
        {0x88, "Kana/Roma"},
        {0xB7, "L Button"},
        {0xC1, "Scroll Down"},
        {0xDD, "]"},
        // Modifiers without their side, named by the language module.
        {0xE0, "S1402"},
        {0xE4, "S1402"},
        {0xE1, "S1403"},
        {0xE5, "S1403"},
        {0xE2, "S1404"},
        {0xE6, "S1404"},
        {0xE3, "S1405"},
        {0xE7, "S1405"},
        {0xDC, "S1118"},
        {0xF1, "S1043"},
        {0xF2, "S1044"},
        {0xF3, "S1045"},
        {0xF4, "S1047"},
        {0xF5, "S1046"},
        {0xF8, "S1048"},
        {0xF9, "S1049"},
        // No row and no name: empty.
        {0x32, ""},
        {0x66, ""},
        {0xD0, ""},
        {0xDB, ""},
        {0xF6, ""},
        {0xF7, ""},
        {0xEA, ""},
        {0x00, ""},
        {0xFF, ""},
        {0x1234, ""},
        // The Japanese rows without a scan code keep their own virtual key's name.
        {0xE8, "Caps Lock"},
        {0xEB, "Full/Half Width"},
        {0xEC, "EC"},
        {0xED, "Full/HalfWidth"},
    };
    for (auto [code, name] : cases)
        EXPECT_EQ(Narrow(KeyCodeName(code, us, strings)), name) << std::hex << code;
}

TEST(KeyCodeName, ModifiersKeepTheirEnglishNamesWhereTheModuleHasNone) {
    // A translation made before the modifiers were named by it: not an empty combination text.
    const KeyboardLayout& us = Layout("us");
    EXPECT_EQ(Narrow(KeyCodeName(0xE0, us, NoLanguageStrings())), "Ctrl");
    EXPECT_EQ(Narrow(KeyCodeName(0xE5, us, NoLanguageStrings())), "Shift");
    EXPECT_EQ(Narrow(KeyCodeName(0xE6, us, NoLanguageStrings())), "Alt");
    EXPECT_EQ(Narrow(KeyCodeName(0xE7, us, NoLanguageStrings())), "Win");
}

TEST(KeyConversions, EdgeCases) {
    const KeyboardLayout& us = Layout("us");
    EXPECT_EQ(VkToKeyCode(0x0D, us).keyCode, 0x28u);
    EXPECT_EQ(VkToKeyCode(0x6C, us).keyCode, 0x58u);
    EXPECT_EQ(VkToKeyCode(0xF2, us).keyCode, 0x88u);
    EXPECT_EQ(KeyCodeToVk(0xF2, us).virtualKey, 0xF2u);
    EXPECT_FALSE(VkToKeyCode(0xFF, us).found);
    EXPECT_FALSE(VkToKeyCode(0, us).found);
    VirtualKeyResult none = KeyCodeToVk(0x32, us);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.virtualKey, 0u);
    EXPECT_TRUE(VkToKeyCode(0x2C, us).found);
    EXPECT_EQ(VkToKeyCode(0x2C, us).keyCode, 0x46u);
}

// Where the layout cannot place a key, its own code stands; scan code 0 must not pick the
// first row without a scan code (Print Screen, 0x46).
TEST(KeyConversions, UnplacedKeyKeepsItsOwnCode) {
    EmptyLayout empty;
    const std::pair<uint32_t, uint32_t> cases[] = {{0x41, 0x04}, {0xBA, 0x33}, {0x70, 0x3A},
                                                   {0xF0, 0xE8}, {0xF3, 0xEB}, {0x0D, 0x28}};
    for (auto [vk, code] : cases) {
        KeyCodeResult r = VkToKeyCode(vk, empty);
        EXPECT_TRUE(r.found);
        EXPECT_EQ(r.keyCode, code) << std::hex << vk;
        EXPECT_EQ(KeyCodeToVk(code, empty).virtualKey, vk) << std::hex << code;
    }
    EXPECT_EQ(Narrow(KeyCodeName(0x04, empty, NoLanguageStrings())), "");
}

TEST(KeyConversions, PositionsFollowTheLayout) {
    // The key that types A sits where Q is on a US keyboard, on a French one.
    EXPECT_EQ(VkToKeyCode('A', Layout("fr")).keyCode, 0x14u);
    EXPECT_EQ(KeyCodeToVk(0x14, Layout("fr")).virtualKey, uint32_t('A'));
    EXPECT_EQ(VkToKeyCode('Z', Layout("de")).keyCode, 0x1Cu);
    EXPECT_EQ(VkToKeyCode('M', Layout("fr")).keyCode, 0x33u);
    // Layout-independent codes do not move.
    EXPECT_EQ(VkToKeyCode(0x26, Layout("fr")).keyCode, 0x52u);
}

TEST(KeyConversions, EveryTableKeyRoundTrips) {
    for (const char* name : {"us", "fr", "de"}) {
        const KeyboardLayout& layout = Layout(name);
        for (const KeyCodeRow& row : keyCodeTable) {
            KeyCodeResult code = VkToKeyCode(row.virtualKey, layout);
            ASSERT_TRUE(code.found);
            VirtualKeyResult vk = KeyCodeToVk(code.keyCode, layout);
            EXPECT_TRUE(vk.found);
            EXPECT_EQ(vk.virtualKey, row.virtualKey)
                << name << " vk 0x" << std::hex << row.virtualKey << " code 0x" << code.keyCode;
        }
    }
}

TEST(VkName, TableNamesThenTypedCharacter) {
    const KeyboardLayout& us = Layout("us");
    const std::pair<uint32_t, const char*> cases[] = {
        {0x08, "Backspace"},
        {0x0C, "Clr"},
        {0x10, "Shift"},
        {0x2A, "Print Screen"},
        {0x2C, "Print Screen"},
        {0x5B, "Left Windows Button"},
        {0x60, "Num0"},
        {0x69, "Num9"},
        {0x6C, "NumRet"},
        {0x7B, "F12"},
        {0xA5, "Right Alt"},
        {0xF0, "Caps Lock"},
        {0xF5, "Full/HalfWidth"},
        {0x41, "A"},
        {0xBF, "/"},
        {0x31, "1"},
        // Keys that type nothing printable, and virtual keys no key produces.
        {0xAD, ""},
        {0x801, ""},
        {0xFF, ""},
    };
    for (auto [vk, name] : cases) EXPECT_EQ(Narrow(VkName(vk, us)), name) << std::hex << vk;
}

}  // namespace
}  // namespace orvel
