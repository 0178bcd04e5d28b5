// SPDX-License-Identifier: MIT
#include "config/assign/core/media_functions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "tests/settings/test_strings.h"

namespace orvel {
namespace {

testing::NumberedStrings strings;

KeyEntry Filled(uint8_t byte) {
    KeyEntry e;
    std::memset(&e, byte, sizeof e);
    return e;
}

TEST(MediaFunctions, IdentifiersAndDeviceCodesNameOneRowEach) {
    std::set<int> ids, codes;
    for (const MediaFunction& f : mediaFunctions) {
        ids.insert(f.mediaId);
        codes.insert(f.deviceCode);
        EXPECT_GE(f.deviceCode, 0x68);
        EXPECT_LE(f.deviceCode, 0x7F);
    }
    EXPECT_EQ(ids.size(), mediaFunctions.size());
    EXPECT_EQ(codes.size(), mediaFunctions.size());
    for (uint8_t gap : {0x6D, 0x6E, 0x74, 0x78, 0x7A, 0x7B})
        EXPECT_FALSE(MediaRowByDeviceCode(gap)) << int(gap);
}

TEST(MediaFunctions, CommandsOutsideTheTableActAsTheFirstWithinThePagesRange) {
    struct {
        int command;
        std::optional<int> row;
    } cases[] = {{1001, 0}, {1010, 9}, {1018, 17},          {1000, 0},
                 {1019, 0}, {1020, 0}, {999, std::nullopt}, {1021, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(MediaRowForCommand(c.command), c.row) << c.command;
}

TEST(MediaPage, AMediaEntryIsShownAsItIs) {
    for (uint8_t id : {0x21, 0x99}) {  // a known identifier, and one no row has
        SCOPED_TRACE(int(id));
        KeyEntry entry = Filled(0x5A);
        entry.functionGroup = kGroupMedia;
        entry.functionKind = id;
        KeyEntry before = entry;
        int row = ShowMediaPage(entry, strings);
        EXPECT_EQ(mediaFunctions[row].nameString, id == 0x21 ? 1011 : 1003);
        EXPECT_EQ(std::memcmp(&entry, &before, sizeof entry), 0);
    }
}

TEST(MediaPage, AnEntryOfAnotherGroupBecomesTheFirstFunctionOnAZeroedEntry) {
    KeyEntry entry = Filled(0x5A);
    entry.functionGroup = kGroupSingleKey;
    EXPECT_EQ(ShowMediaPage(entry, strings), 0);

    KeyEntry expected;
    std::memset(&expected, 0, sizeof expected);
    expected.functionKind = 0xA4;
    expected.functionGroup = kGroupMedia;
    expected.keyCode1 = 0x7C;
    expected.displayName.assign(u"S1003");
    EXPECT_EQ(std::memcmp(&entry, &expected, sizeof entry), 0);
}

TEST(MediaPage, ChoosingAFunctionWritesItsIdentifierCodeAndName) {
    KeyEntry entry = Filled(0);
    ShowMediaPage(entry, strings);
    SetMediaFunction(entry, *MediaRowForCommand(1010), strings);
    EXPECT_EQ(entry.functionKind, 0x25);
    EXPECT_EQ(entry.keyCode1, 0x7F);
    EXPECT_EQ(entry.displayName.str(), u"S1012");
    EXPECT_EQ(entry.functionGroup, kGroupMedia);
}

TEST(NormalMediaPage, ACodeOutsideTheTableBecomesTheFirstFunctionsCode) {
    uint8_t code = 0x6D;
    EXPECT_EQ(ShowNormalMediaPage(code), 0);
    EXPECT_EQ(code, 0x7C);

    code = 0x79;
    EXPECT_EQ(mediaFunctions[ShowNormalMediaPage(code)].nameString, 1016);
    EXPECT_EQ(code, 0x79);
    SetNormalMediaFunction(code, *MediaRowForCommand(1002));
    EXPECT_EQ(code, 0x72);
}

}  // namespace
}  // namespace orvel
