// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>

#include "settings/record_defaults.h"
#include "test_strings.h"

namespace orvel {
namespace {

TEST(RecordDefaults, FirstAndLastProgrammableKeys) {
    tagPROFILE p;
    std::memset(&p, 0xAB, sizeof p);
    LoadProfileDefaults(p, testing::NumberedStrings());

    const KeyEntry& k1 = p.keys[0];
    EXPECT_EQ(k1.functionKind, 2);
    EXPECT_EQ(k1.functionGroup, 8);
    EXPECT_EQ(k1.keyCode1, 0x00E0);
    EXPECT_EQ(k1.keyCode2, 0x001E);
    EXPECT_EQ(k1.lastKeyIndex, 1);
    EXPECT_EQ(k1.displayName.str(), u"S50");

    const KeyEntry& k20 = p.keys[19];
    EXPECT_EQ(k20.functionKind, 1);
    EXPECT_EQ(k20.functionGroup, 9);
    EXPECT_EQ(k20.keyCode1, 0);
    EXPECT_EQ(k20.keyCode2, 0);
    EXPECT_EQ(k20.displayName.str(), u"S69");
    EXPECT_EQ(k20.macroIndex, 0);
    EXPECT_EQ(k20.reserved428[519], 0);

    EXPECT_EQ(0, std::memcmp(p.keyMap, factoryKeyMap.data(), kOrdinaryKeyCount));
    EXPECT_EQ(p.stateFlag, 1);
    // The rest of the device-state area is left as it was.
    EXPECT_EQ(p.stateWord, int32_t(0xABABABAB));
    EXPECT_EQ(p.stateBlockB[0], 0xAB);
}

TEST(RecordDefaults, LongNameKeepsOldCharactersAfterTerminator) {
    tagPROFILE p{};
    p.profileName.assign(u"A long profile name");
    LoadProfileDefaults(p, NoLanguageStrings());
    EXPECT_TRUE(p.profileName.empty());
    EXPECT_EQ(p.profileName.units[1], u' ');
    EXPECT_EQ(p.profileName.units[2], u'l');
}

TEST(RecordDefaults, DefaultRecordHeaderAndAllFiveProfiles) {
    static SettingsRecord r;
    std::memset(&r, 0x5A, sizeof r);
    MakeDefaultRecord(r, testing::NumberedStrings());
    EXPECT_EQ(r.currentProfile, 0);
    EXPECT_EQ(r.reservedA, 4);
    EXPECT_EQ(r.reservedB, 1);
    for (int v : r.presetIndex) EXPECT_EQ(v, 0);
    EXPECT_EQ(r.keyChanged[4][29], 0);
    for (const auto& p : r.profiles) {
        EXPECT_EQ(p.keys[4].keyCode2, 0x22);
        EXPECT_EQ(p.keyMap[103], 0x58);
        EXPECT_EQ(p.stateWord, 0);
    }
}

TEST(KeyEntryCodes, IndexReachesTheFourFieldsInOrder) {
    KeyEntry e{};
    for (int i = 0; i < 4; ++i) e.setKeyCode(i, uint16_t(0x1E + i));
    EXPECT_EQ(e.keyCode1, 0x1E);
    EXPECT_EQ(e.keyCode4, 0x21);
    EXPECT_EQ(e.keyCode(1), e.keyCode2);
    EXPECT_EQ(e.displayName.units[0], 0) << "nothing written past keyCode4";
}

TEST(Utf16Text, NeverReadsOrWritesPastCapacity) {
    Utf16Text<4> t;
    for (auto& u : t.units) u = u'x';  // no terminator, as a file may hold
    EXPECT_EQ(t.str(), u"xxxx");
    t.assign(u"abcdef");
    EXPECT_EQ(t.str(), u"abc");
    EXPECT_EQ(t.units[3], 0);
}

}  // namespace
}  // namespace orvel
