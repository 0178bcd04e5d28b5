// SPDX-License-Identifier: MIT
#include "config/core/key_tooltip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/keyboard/mapped_layout.h"
#include "settings/key_tables.h"
#include "settings/macro_library.h"
#include "settings/record_defaults.h"
#include "skin/language_module.h"

namespace orvel {
namespace {

// The texts a user reads: the English module of the bundle.
const LanguageModule& English() {
    static LanguageModule m = LanguageModule::Load(std::string(ORVEL_BUNDLE_DIR) + "/lang/lan-en.dll");
    return m;
}

KeyEntry Entry(uint8_t kind, uint8_t group, const char16_t* name, int repeat = 1) {
    KeyEntry e;
    std::memset(&e, 0, sizeof e);
    e.functionKind = kind;
    e.functionGroup = group;
    e.keyCode1 = 0x04;
    e.displayName.assign(name);
    e.macroRepeat = repeat;
    return e;
}

const LanguageModule& German() {
    static LanguageModule m = LanguageModule::Load(std::string(ORVEL_BUNDLE_DIR) + "/lang/lan-de.dll");
    return m;
}

// Keys read as the user's language and keyboard name them: the modifiers as a German keycap
// says, the special codes by what the desktop does when the keyboard sends them.
TEST(KeyTooltip, KeyNamesFollowTheLanguage) {
    auto us = FixedUsLayout();
    KeyEntry factoryG1;
    LoadKeyDefault(factoryG1, 0, German());
    EXPECT_EQ(ProgrammableKeyTooltip(factoryG1, 0, *us, German()), u"G1: Strg+1");
    KeyEntry combo = Entry(kKindKeys, kGroupCombination, u"");
    combo.keyCode1 = 0xE1;  // left Shift
    combo.keyCode2 = 0xE6;  // right Alt
    combo.keyCode3 = 0xF9;
    combo.lastKeyIndex = 2;
    EXPECT_EQ(ProgrammableKeyTooltip(combo, 1, *us, German()), u"G2: Umschalt+Alt+Bildschirm sperren");
    EXPECT_EQ(ProgrammableKeyTooltip(combo, 1, *us, English()), u"G2: Shift+Alt+Lock Screen");
    const std::pair<uint32_t, const char16_t*> special[] = {
        {0xF1, u"Back"},      {0xF2, u"Forward"}, {0xF3, u"Stop Loading"}, {0xF4, u"Find"},
        {0xF5, u"Scroll Up"}, {0xF8, u"Sleep"},   {0xF9, u"Lock Screen"},
    };
    for (auto [code, name] : special) EXPECT_EQ(KeyCodeName(code, *us, English()), name) << code;
    // One name per key, the keycap's.
    EXPECT_EQ(KeyCodeName(0x2A, *us, English()), u"Backspace");
    EXPECT_EQ(KeyCodeName(0x65, *us, English()), u"Menu");
}

TEST(KeyTooltip, ProgrammableKeysGiveTheirNumberAndWholeFunction) {
    auto us = FixedUsLayout();
    KeyEntry factoryG1;
    LoadKeyDefault(factoryG1, 0, English());
    struct Case {
        KeyEntry entry;
        int key;
        std::u16string expected;
    } cases[] = {
        {Entry(kKindKeys, kGroupCombination, u"Ctrl+Shift+A"), 1, u"G2: Ctrl+Shift+A"},
        {Entry(kKindMacro, kGroupMacro, u"Jump Shot", 3), 3, u"G4: macro Jump Shot, 3 times"},
        {Entry(kKindMacro, kGroupMacro, u"Dash", 1), 0, u"G1: macro Dash"},
        {Entry(kKindMacro, kGroupMacro, u"Dash", 0), 0, u"G1: macro Dash"},  // played once
        {Entry(0x24, kGroupMedia, u"Volume Up"), 2, u"G3: Volume Up"},
        {Entry(kKindKeys, kGroupSingleKey, u"F12"), 19, u"G20: F12"},
        {Entry(kKindFactory, kGroupFactory, u"G7"), 6, u"G7: factory function"},
        {Entry(kKindKeys, kGroupMedia, u""), 4, u"G5: no function"},
        // The factory caption is only the key's name: the keys it sends say more.
        {factoryG1, 0, u"G1: Ctrl+1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgrammableKeyTooltip(c.entry, c.key, *us, English()), c.expected)
            << std::string(c.expected.begin(), c.expected.end());
    }
    // A function name longer than any caption arrives whole.
    std::u16string longName(99, u'x');
    EXPECT_EQ(ProgrammableKeyTooltip(Entry(kKindKeys, kGroupSingleKey, longName.c_str()), 9,
                                     *us, English()),
              u"G10: " + longName);
}

// A key whose macro left the library goes back to its factory combination with its caption
// empty; the keyboard is sent both codes, and the tip must name both.
TEST(KeyTooltip, KeyResetByMacroSyncNamesTheCombinationItSends) {
    auto us = FixedUsLayout();
    auto record = std::make_unique<SettingsRecord>();
    MakeDefaultRecord(*record, English());
    KeyEntry& g4 = record->profiles[1].keys[3];
    g4 = Entry(kKindMacro, kGroupMacro, u"Renamed Away", 2);
    MacroLibrary empty;
    SyncKeyMacros(*record, empty);
    ASSERT_EQ(g4.functionGroup, kGroupCombination);
    EXPECT_EQ(ProgrammableKeyTooltip(g4, 3, *us, English()), u"G4: Ctrl+4");
}

TEST(KeyTooltip, RemappedOrdinaryKeysNameTheirTarget) {
    auto us = FixedUsLayout();
    tagPROFILE profile;
    std::memset(&profile, 0, sizeof profile);
    std::copy(factoryKeyMap.begin(), factoryKeyMap.end(), profile.keyMap);
    int a = -1;
    for (int i = 0; i < kOrdinaryKeyCount; ++i)
        if (factoryKeyMap[std::size_t(i)] == 0x04) a = i;  // the key that types A
    ASSERT_GE(a, 0);
    EXPECT_EQ(OrdinaryKeyTooltip(profile, a, *us, English()), u"") << "sends its own code";
    profile.keyMap[a] = 0x05;
    EXPECT_EQ(OrdinaryKeyTooltip(profile, a, *us, English()), u"A -> B");
}

}  // namespace
}  // namespace orvel
