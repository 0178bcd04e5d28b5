// SPDX-License-Identifier: MIT
#include "config/assign/core/shortcut_model.h"

#include <gtest/gtest.h>

#include <array>

#include "capture_fakes.h"
#include "platform/keyboard/mapped_layout.h"

namespace orvel {
namespace {

using testing::Bytes;
using testing::FilledEntry;

constexpr int64_t kReleased = 0x80;
constexpr uint64_t kVkLeftShift = 0xA0, kVkLeftCtrl = 0xA2, kVkRightCtrl = 0xA3;

std::array<uint16_t, 4> Slots(const KeyEntry& e) {
    return {e.keyCode1, e.keyCode2, e.keyCode3, e.keyCode4};
}

class ShortcutModelTest : public ::testing::Test {
  protected:
    // The page as the dialog leaves it on activation: an empty combination, capture started.
    void SetUp() override {
        model.ShowPage(*us);
        model.StartCapture();
    }
    void Press(std::initializer_list<std::pair<uint64_t, int64_t>> keys) {
        for (auto [vk, flags] : keys) model.OnKeyCaptured(vk, flags, *us);
    }

    std::unique_ptr<MappedKeyboardLayout> us = FixedUsLayout();
    testing::MapStrings strings;
    KeyEntry entry = FilledEntry(0x5A, kGroupMedia);
    ShortcutModel model{entry, strings};
};

TEST_F(ShortcutModelTest, KeysJoinInTheOrderPressed) {
    EXPECT_TRUE(model.OnKeyCaptured(kVkLeftCtrl, 0, *us));
    EXPECT_TRUE(model.OnKeyCaptured(0x43, 0, *us));
    EXPECT_EQ(Slots(entry), (std::array<uint16_t, 4>{0xE0, 0x06, 0, 0}));
    EXPECT_EQ(entry.lastKeyIndex, 1);
    EXPECT_EQ(model.Text(), u"Ctrl+C");
    EXPECT_EQ(entry.displayName.str(), u"Ctrl+C");
    EXPECT_EQ(entry.functionKind, kKindKeys);
    EXPECT_EQ(entry.functionGroup, kGroupCombination);
}

TEST_F(ShortcutModelTest, ReleasesAndRepeatsAddNothing) {
    // Shift held, A pressed, both let go: each key once.
    Press({{kVkLeftShift, 0}, {0x41, 0}, {0x41, 0}, {0x41, kReleased}, {kVkLeftShift, kReleased}});
    EXPECT_EQ(Slots(entry), (std::array<uint16_t, 4>{0xE1, 0x04, 0, 0}));
    EXPECT_EQ(model.Text(), u"Shift+A");
    EXPECT_EQ(model.CaptureCount(), 2);
}

TEST_F(ShortcutModelTest, LeftAndRightModifiersAreTwoKeysOfOneName) {
    Press({{kVkLeftCtrl, 0}, {kVkRightCtrl, 0x01}});
    EXPECT_EQ(Slots(entry), (std::array<uint16_t, 4>{0xE0, 0xE4, 0, 0}));
    EXPECT_EQ(model.Text(), u"Ctrl+Ctrl");
}

TEST_F(ShortcutModelTest, AFifthKeyIsIgnored) {
    Press({{0x41, 0}, {0x42, 0}, {0x43, 0}, {0x44, 0}});
    EXPECT_FALSE(model.OnKeyCaptured(0x45, 0, *us));
    EXPECT_EQ(Slots(entry), (std::array<uint16_t, 4>{0x04, 0x05, 0x06, 0x07}));
    EXPECT_EQ(entry.lastKeyIndex, 3);
    EXPECT_EQ(model.Text(), u"A+B+C+D");
    // An unknown key is ignored as well, before and after the limit.
    model.Clear(*us);
    EXPECT_FALSE(model.OnKeyCaptured(0x07, 0, *us));
    EXPECT_EQ(model.CaptureCount(), 0);
}

TEST_F(ShortcutModelTest, AStoredCombinationIsShownAndANewOneReplacesIt) {
    // The factory function of key 0: left Ctrl with 1.
    std::memset(&entry, 0, sizeof entry);
    entry.functionKind = kKindKeys;
    entry.functionGroup = kGroupCombination;
    entry.keyCode1 = 0xE0;
    entry.keyCode2 = 0x1E;
    entry.lastKeyIndex = 1;
    model.ShowPage(*us);
    EXPECT_EQ(model.Text(), u"Ctrl+1");
    EXPECT_EQ(entry.displayName.str(), u"Ctrl+1");

    model.StartCapture();
    ASSERT_TRUE(model.OnKeyCaptured(0x41, 0, *us));
    EXPECT_EQ(Slots(entry), (std::array<uint16_t, 4>{0x04, 0, 0, 0}));
    EXPECT_EQ(entry.lastKeyIndex, 0);
    EXPECT_EQ(model.Text(), u"A");
}

TEST_F(ShortcutModelTest, OtherGroupsBecomeAnEmptyCombination) {
    for (uint8_t group : {uint8_t(kGroupFactory), uint8_t(kGroupSingleKey), uint8_t(kGroupMacro),
                          uint8_t(0), uint8_t(200)}) {
        SCOPED_TRACE(int(group));
        entry = FilledEntry(0x5A, group);
        model.ShowPage(*us);
        KeyEntry expected;
        std::memset(&expected, 0, sizeof expected);
        expected.functionKind = kKindKeys;
        expected.functionGroup = kGroupCombination;
        EXPECT_EQ(Bytes(entry), Bytes(expected));
        EXPECT_EQ(model.Text(), u"");
    }
}

TEST_F(ShortcutModelTest, ImportedEntryClaimingMoreThanFourKeysIsNamedFromFourSlots) {
    entry.keyCode1 = 0xE0;
    entry.keyCode2 = 0xE2;
    entry.keyCode3 = 0xE1;
    entry.keyCode4 = 0x04;
    entry.lastKeyIndex = 9;
    model.ShowPage(*us);
    EXPECT_EQ(model.Text(), u"Ctrl+Alt+Shift+A");
    EXPECT_EQ(entry.lastKeyIndex, 3);
}

TEST_F(ShortcutModelTest, FactoryCombinationLeftByAMacroSyncIsShownWithBothKeys) {
    // What a key whose macro left the library holds: the four factory fields, all else zero.
    std::memset(&entry, 0, sizeof entry);
    entry.functionKind = kKindKeys;
    entry.functionGroup = kGroupCombination;
    entry.keyCode1 = 0xE0;
    entry.keyCode2 = 0x21;
    model.ShowPage(*us);
    EXPECT_EQ(model.Text(), u"Ctrl+4");
    EXPECT_EQ(entry.displayName.str(), u"Ctrl+4");
    EXPECT_EQ(entry.lastKeyIndex, 1);
}

TEST_F(ShortcutModelTest, SpecialCodesFromTheMenu) {
    EXPECT_TRUE(model.ChooseSpecial(1004, *us));
    EXPECT_EQ(entry.keyCode1, 245);
    EXPECT_EQ(model.DropDownCaption(), u"Full");
    EXPECT_EQ(model.Text(), u"Full");
    // Chosen again: nothing added, but the button still names it.
    model.ChooseSpecial(1001, *us);
    EXPECT_TRUE(model.ChooseSpecial(1004, *us));
    EXPECT_EQ(Slots(entry), (std::array<uint16_t, 4>{245, 241, 0, 0}));
    EXPECT_EQ(model.DropDownCaption(), u"Full");
    EXPECT_EQ(model.Text(), u"Full+E9");

    // Commands the page knows but the menu has no row for give the first code.
    EXPECT_EQ(SpecialComboCode(1008), 241);
    EXPECT_EQ(SpecialComboCode(1010), 241);
    EXPECT_EQ(SpecialComboCode(1005), 244);
    EXPECT_EQ(SpecialComboCode(1011), 0);
    EXPECT_EQ(SpecialComboCode(1000), 0);
    EXPECT_FALSE(model.ChooseSpecial(1011, *us));
    EXPECT_EQ(model.DropDownCaption(), u"Full");
}

TEST_F(ShortcutModelTest, WithFourKeysASpecialCodeOnlyRenamesTheButton) {
    Press({{0x41, 0}, {0x42, 0}, {0x43, 0}, {0x44, 0}});
    KeyEntry before = entry;
    EXPECT_TRUE(model.ChooseSpecial(1006, *us));
    EXPECT_EQ(Bytes(entry), Bytes(before));
    EXPECT_EQ(model.DropDownCaption(), u"F8 special");
    // Showing the page again empties the button.
    model.ShowPage(*us);
    EXPECT_EQ(model.DropDownCaption(), u"");
    EXPECT_EQ(model.Text(), u"A+B+C+D");
}

TEST_F(ShortcutModelTest, ClearLeavesAnEmptyCombination) {
    Press({{kVkLeftCtrl, 0}, {0x43, 0}});
    model.Clear(*us);
    EXPECT_EQ(Slots(entry), (std::array<uint16_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(entry.lastKeyIndex, 0);
    EXPECT_EQ(entry.displayName.str(), u"");
    EXPECT_EQ(model.Text(), u"");
    EXPECT_EQ(entry.functionKind, kKindKeys);
    EXPECT_EQ(entry.functionGroup, kGroupCombination);
    // The next key starts a new combination.
    ASSERT_TRUE(model.OnKeyCaptured(0x43, 0, *us));
    EXPECT_EQ(model.Text(), u"C");
}

TEST_F(ShortcutModelTest, ResetCombinationLeavesNameAndLastIndexToTheCaller) {
    Press({{kVkLeftCtrl, 0}, {0x43, 0}});
    model.ResetCombination();
    EXPECT_EQ(Slots(entry), (std::array<uint16_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(model.CaptureCount(), 0);
    EXPECT_EQ(model.Text(), u"");
    EXPECT_EQ(entry.displayName.str(), u"Ctrl+C");
    EXPECT_EQ(entry.lastKeyIndex, 1);
}

}  // namespace
}  // namespace orvel
