// SPDX-License-Identifier: MIT
#include "config/assign/core/single_key_model.h"

#include <gtest/gtest.h>

#include "capture_fakes.h"
#include "platform/keyboard/xkb_layout.h"

namespace orvel {
namespace {

using testing::Bytes;
using testing::FilledEntry;

constexpr int64_t kExtended = 0x01;
constexpr int64_t kReleased = 0x80;

class SingleKeyModelTest : public ::testing::Test {
  protected:
    std::unique_ptr<MappedKeyboardLayout> us = FixedUsLayout();
    testing::MapStrings strings;
    KeyEntry entry = FilledEntry(0x5A, kGroupSingleKey);
    SingleKeyModel model{entry, strings};
};

TEST_F(SingleKeyModelTest, KeysBecomeTheirCodeAndName) {
    struct Case {
        uint64_t vk;
        int64_t flags;
        uint16_t code;
        std::u16string name;
    } cases[] = {
        {0x0D, 0, 0x28, u"Enter"},              // main Enter
        {0x0D, kExtended, 0x58, u"Num_Enter"},  // keypad Enter
        {0x0D, kExtended | kReleased, 0x58, u"Num_Enter"},
        {0xA3, kExtended, 0xE4, u"Ctrl"},  // right Ctrl alone
        {0xA0, 0, 0xE1, u"Shift"},
        {0x41, kReleased, 0x04, u"A"},  // a release counts like a press
        {0x70, 0, 0x3A, u"F1"},
        {0x6B, 0, 0x57, u"Num_+"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        ASSERT_TRUE(model.OnKeyCaptured(c.vk, c.flags, *us));
        EXPECT_EQ(entry.keyCode1, c.code);
        EXPECT_EQ(model.Text(), c.name);
        EXPECT_EQ(entry.displayName.str(), c.name);
        EXPECT_EQ(entry.functionKind, kKindKeys);
        EXPECT_EQ(entry.functionGroup, kGroupSingleKey);
    }
}

TEST_F(SingleKeyModelTest, CaptureWritesOnlyKindGroupCodeAndName) {
    KeyEntry expected = entry;
    expected.functionKind = kKindKeys;
    expected.functionGroup = kGroupSingleKey;
    expected.keyCode1 = 0x05;
    expected.displayName.assign(u"B");
    ASSERT_TRUE(model.OnKeyCaptured(0x42, 0, *us));
    EXPECT_EQ(Bytes(entry), Bytes(expected));
    // functionKind and functionGroup are the 16-bit 0x0302 at offset 1.
    EXPECT_EQ(Bytes(entry)[1], 0x02);
    EXPECT_EQ(Bytes(entry)[2], 0x03);
}

TEST_F(SingleKeyModelTest, LastReportedKeyWins) {
    // A then B, each pressed and released: B.
    for (auto [vk, flags] : {std::pair{0x41, 0}, {0x41, kReleased}, {0x42, 0}, {0x42, kReleased}})
        model.OnKeyCaptured(vk, flags, *us);
    EXPECT_EQ(entry.keyCode1, 0x05);
    // A held while B goes down and up: A's release comes last.
    for (auto [vk, flags] : {std::pair{0x41, 0}, {0x42, 0}, {0x42, kReleased}, {0x41, kReleased}})
        model.OnKeyCaptured(vk, flags, *us);
    EXPECT_EQ(entry.keyCode1, 0x04);
    EXPECT_EQ(model.Text(), u"A");
}

TEST_F(SingleKeyModelTest, UnknownKeyChangesNothing) {
    ASSERT_TRUE(model.OnKeyCaptured(0x43, 0, *us));
    KeyEntry before = entry;
    for (uint64_t vk : {uint64_t(0x07), uint64_t(0xFF), uint64_t(0x100000041)}) {
        SCOPED_TRACE(vk);
        EXPECT_FALSE(model.OnKeyCaptured(vk, 0, *us));
        EXPECT_EQ(Bytes(entry), Bytes(before));
        EXPECT_EQ(model.Text(), u"C");
    }
}

TEST_F(SingleKeyModelTest, ShowPageAdoptsASingleKeyAndKeepsItsName) {
    entry.functionKind = 7;
    entry.keyCode1 = 0x0129;  // only the low byte names the key
    model.ShowPage(*us);
    EXPECT_EQ(model.Text(), u"Esc");
    EXPECT_EQ(entry.functionKind, kKindKeys);
    EXPECT_EQ(entry.keyCode1, 0x0129);
    EXPECT_EQ(entry.displayName.str(), u"stored name");
}

TEST_F(SingleKeyModelTest, ShowPageTurnsOtherGroupsIntoAnEmptySingleKey) {
    for (uint8_t group : {uint8_t(kGroupMedia), uint8_t(kGroupMacro), uint8_t(kGroupCombination),
                          uint8_t(kGroupFactory), uint8_t(0)}) {
        SCOPED_TRACE(int(group));
        entry = FilledEntry(0x5A, group);
        model.OnKeyCaptured(0x41, 0, *us);  // a text left from before
        entry.functionGroup = group;
        model.ShowPage(*us);
        KeyEntry expected;
        std::memset(&expected, 0, sizeof expected);
        expected.functionKind = kKindKeys;
        expected.functionGroup = kGroupSingleKey;
        EXPECT_EQ(Bytes(entry), Bytes(expected));
        EXPECT_EQ(model.Text(), u"");
    }
}

TEST_F(SingleKeyModelTest, KeysAreNamedOnTheUserLayout) {
    std::unique_ptr<MappedKeyboardLayout> fr = LoadNamedKeyboardLayout({"fr", "", "", ""});
    if (!fr) GTEST_SKIP() << "no layout data for fr";
    // On AZERTY the key that types Q sits where US has A: its code is A's position.
    ASSERT_TRUE(model.OnKeyCaptured(0x51, 0, *fr));
    EXPECT_EQ(entry.keyCode1, 0x04);
    EXPECT_EQ(model.Text(), u"Q");
    model.ShowPage(*fr);
    EXPECT_EQ(model.Text(), u"Q");
}

}  // namespace
}  // namespace orvel
