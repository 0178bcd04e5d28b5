// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/keyboard/locale_case.h"
#include "platform/keyboard/xkb_layout.h"

namespace orvel {
namespace {

TEST(LinuxKeys, TranslatesTheKeysCaptureReports) {
    struct Case {
        uint32_t linuxCode, vk, scan;
        bool extended;
    };
    const Case cases[] = {
        {28, 0x0D, 0x1C, false},  // Enter
        {96, 0x0D, 0x1C, true},   // keypad Enter
        {30, 0x41, 0x1E, false},  {97, 0xA3, 0x1D, true},  {69, 0x90, 0x45, true},
        {119, 0x13, 0x45, false}, {99, 0x2C, 0x37, true},  {113, 0xAD, 0x20, true},
        {86, 0xE2, 0x56, false},  {82, 0x60, 0x52, false}, {111, 0x2E, 0x53, true},
    };
    for (const Case& c : cases) {
        const LinuxKey* key = FindLinuxKey(c.linuxCode);
        ASSERT_NE(key, nullptr) << c.linuxCode;
        EXPECT_EQ(key->virtualKey, c.vk);
        EXPECT_EQ(key->scanCode, c.scan);
        EXPECT_EQ(key->extended, c.extended);
    }
    EXPECT_EQ(FindLinuxKey(0), nullptr);
    EXPECT_EQ(FindLinuxKey(116), nullptr);  // power: no place in the tables
    EXPECT_EQ(FindLinuxKey(100000), nullptr);
}

// Letters, digits and punctuation keys must share out their virtual keys one to one, or two
// keys would convert to the same key code.
TEST(Layouts, CharacterKeysHaveDistinctVirtualKeys) {
    std::vector<std::unique_ptr<MappedKeyboardLayout>> layouts;
    layouts.push_back(FixedUsLayout());
    for (const char* name : {"us", "fr", "de", "ru", "us(dvorak)"}) {
        std::string n = name;
        LayoutNames names{n.substr(0, n.find('(')), "", "pc105", ""};
        if (n.find('(') != std::string::npos) names.variant = "dvorak";
        layouts.push_back(LoadNamedKeyboardLayout(names));
        ASSERT_TRUE(layouts.back()) << name;
    }
    for (const auto& layout : layouts) {
        std::set<uint32_t> vks;
        for (const LinuxKey& key : kLinuxKeys) {
            if (key.role == KeyRole::kFixed) continue;
            uint32_t vk = layout->VirtualKeyOfLinuxKey(key.linuxCode);
            EXPECT_NE(vk, 0u);
            EXPECT_TRUE(vks.insert(vk).second) << "vk 0x" << std::hex << vk << " twice";
        }
    }
}

TEST(Layouts, FixedUsMatchesTheCompiledUsLayout) {
    auto fixed = FixedUsLayout();
    auto us = LoadNamedKeyboardLayout({"us", "", "pc105", ""});
    ASSERT_TRUE(us);
    for (const LinuxKey& key : kLinuxKeys) {
        if (key.role == KeyRole::kFixed) continue;
        EXPECT_EQ(fixed->VirtualKeyOfLinuxKey(key.linuxCode),
                  us->VirtualKeyOfLinuxKey(key.linuxCode));
        EXPECT_EQ(fixed->TypedText(key.virtualKey), us->TypedText(key.virtualKey))
            << std::hex << key.virtualKey;
    }
    EXPECT_EQ(us->ScanCodeOf(0x0D), 0x1Cu);  // the main Enter, not the keypad one
    EXPECT_EQ(us->VirtualKeyOf(0x1C | kExtendedScanPrefix), 0x0Du);
    EXPECT_EQ(us->VirtualKeyOf(0x1D), 0xA2u);
    EXPECT_EQ(us->VirtualKeyOf(0x1D | kExtendedScanPrefix), 0xA3u);
    EXPECT_EQ(us->VirtualKeyOf(0), 0u);
}

TEST(Layouts, UnknownNameDoesNotCompile) {
    EXPECT_EQ(LoadNamedKeyboardLayout({"no-such-layout", "", "", ""}), nullptr);
}

TEST(Layouts, SystemSettingFile) {
    auto dir = std::filesystem::temp_directory_path() / ("orvel-kbd-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "keyboard";
    std::ofstream(file) << "# KEYBOARD CONFIGURATION FILE\nXKBMODEL=\"pc105\"\nXKBLAYOUT=\"de\"\n"
                           "XKBVARIANT=\"nodeadkeys\"\nXKBOPTIONS=\"\"\n\nBACKSPACE=\"guess\"\n";
    LayoutNames names = ReadKeyboardSettingFile(file);
    EXPECT_EQ(names.layout, "de");
    EXPECT_EQ(names.variant, "nodeadkeys");
    EXPECT_EQ(names.model, "pc105");
    EXPECT_EQ(names.options, "");

    unsetenv("XKB_DEFAULT_LAYOUT");
    auto layout = LoadConfiguredKeyboardLayout(file);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->TypedText('Z'), u"Z");
    EXPECT_EQ(layout->ScanCodeOf('Z'), 0x15u);  // where Y is on a US keyboard

    // The environment comes first.
    setenv("XKB_DEFAULT_LAYOUT", "fr", 1);
    layout = LoadConfiguredKeyboardLayout(file);
    unsetenv("XKB_DEFAULT_LAYOUT");
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->ScanCodeOf('A'), 0x10u);

    EXPECT_EQ(LoadConfiguredKeyboardLayout(dir / "missing"), nullptr);
    std::filesystem::remove_all(dir);
}

TEST(LocaleCase, UpperCasesBeyondAscii) {
    EXPECT_EQ(UpperCaseForUser(u"a\u00E9\u00FC\u00DF1"), u"A\u00C9\u00DC\u00DF1");
    EXPECT_EQ(UpperCaseForUser(u"\U0001D41A"), u"\U0001D41A");  // surrogate pair kept whole
    // Locales whose own tables stop at ASCII, as a session without LANG has.
    for (const char* locale : {"C", "POSIX", "C.UTF-8", "no-such-locale"})
        EXPECT_EQ(UpperCaseInLocale(u"a\u00E9\u00FC\u00DF\u0434\U00010428", locale),
                  u"A\u00C9\u00DC\u00DF\u0414\U00010400")
            << locale;
}

}  // namespace
}  // namespace orvel
