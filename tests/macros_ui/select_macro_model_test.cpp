// SPDX-License-Identifier: MIT
#include "config/macros_ui/core/select_macro_model.h"

#include <gtest/gtest.h>

#include <cstring>

#include "config/macros_ui/core/drop_down_geometry.h"
#include "tests/macros_ui/macro_fakes.h"

namespace orvel {
namespace {

using testing::MacroNamed;

KeyEntry SingleKeyEntry() {
    KeyEntry e;
    std::memset(&e, 0, sizeof e);
    e.functionKind = kKindKeys;
    e.functionGroup = kGroupSingleKey;
    e.macroIndex = 4;
    e.keyCode1 = 0x04;
    e.displayName.assign(u"A");
    return e;
}

MacroLibrary TwoMacros() {
    MacroLibrary lib;
    tagElement first = MacroNamed(u"First");
    tagElement second = MacroNamed(u"Second");
    second.eventCount = 2;
    second.events[0] = {0x04, 1, 50};
    second.events[1] = {0x04, 2, 0};
    second.repeatCount = 9;
    lib.Append(first);
    lib.Append(second);
    return lib;
}

TEST(SelectMacroModelTest, AnotherFunctionBecomesAMacroEntryWithNoneChosen) {
    KeyEntry entry = SingleKeyEntry();
    const KeyEntry before = entry;
    SelectMacroModel model;
    model.ShowPage(entry, TwoMacros());
    const auto* bytes = reinterpret_cast<const uint8_t*>(&entry);
    EXPECT_EQ(bytes[1] | bytes[2] << 8, 0x0503);
    EXPECT_EQ(model.selectedIndex(), -1);
    EXPECT_TRUE(model.caption().empty());
    // Everything past the two bytes is the former function's.
    EXPECT_EQ(
        std::memcmp(bytes + 3, reinterpret_cast<const uint8_t*>(&before) + 3, sizeof entry - 3), 0);
}

TEST(SelectMacroModelTest, AMacroEntryShowsTheMacroItPlaysWhateverItsStoredIndex) {
    const MacroLibrary lib = TwoMacros();
    // The stored index is stale once a macro before it was deleted; the name is what the key
    // plays, found as every refresh of the copies finds it.
    struct Case {
        std::u16string name;
        int index;
        int shown;
        std::u16string caption;
    } cases[] = {{u"Second", 0, 1, u"Second"},
                 {u"first", 1, 0, u"First"},
                 {u"Second", 7, 1, u"Second"},
                 {u"Own copy", 1, -1, u""}};
    for (const Case& c : cases) {
        KeyEntry entry = SingleKeyEntry();
        entry.functionKind = kKindMacro;
        entry.functionGroup = kGroupMacro;
        entry.macroIndex = c.index;
        entry.displayName.assign(c.name);
        SelectMacroModel model;
        model.ShowPage(entry, lib);
        EXPECT_EQ(model.selectedIndex(), c.shown);
        EXPECT_EQ(model.caption(), c.caption);
        EXPECT_EQ(entry.displayName.str(), c.name);  // the key still plays its own copy
        EXPECT_EQ(entry.macroIndex, c.index);
    }
}

TEST(SelectMacroModelTest, ChoosingCopiesTheMacroButNotItsRepeatCount) {
    const MacroLibrary lib = TwoMacros();
    KeyEntry entry = SingleKeyEntry();
    entry.macroRepeat = 3;
    SelectMacroModel model;
    model.ShowPage(entry, lib);
    model.Choose(1, entry, lib);
    EXPECT_EQ(model.caption(), u"Second");
    EXPECT_EQ(entry.macroIndex, 1);
    EXPECT_EQ(entry.displayName.str(), u"Second");
    EXPECT_EQ(entry.macroEventCount(), 2);
    EXPECT_EQ(entry.macroEvents[1].action, kMacroActionReleased);
    EXPECT_EQ(entry.macroRepeat, 3);
}

TEST(SelectMacroModelTest, ChoosingARowWithoutAMacroLeavesTheEntry) {
    const MacroLibrary lib = TwoMacros();
    KeyEntry entry = SingleKeyEntry();
    SelectMacroModel model;
    model.ShowPage(entry, lib);
    model.Choose(0, entry, lib);
    const KeyEntry before = entry;
    model.Choose(5, entry, lib);
    EXPECT_EQ(model.selectedIndex(), 5);
    EXPECT_TRUE(model.caption().empty());
    EXPECT_EQ(std::memcmp(&entry, &before, sizeof entry), 0);
}

TEST(DropDownGeometryTest, TenRowsAtMostOf24Pixels) {
    EXPECT_EQ(DropDownHeight(DropDownVisibleRows(3)), 72);
    EXPECT_EQ(DropDownHeight(DropDownVisibleRows(25)), 240);
    EXPECT_EQ(DropDownVisibleRows(0), 0);
}

}  // namespace
}  // namespace orvel
