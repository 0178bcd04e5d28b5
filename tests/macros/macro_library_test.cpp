// SPDX-License-Identifier: MIT
// Finding macros by name and keeping the keys' copies in step with the library.
#include "settings/macro_library.h"

#include <gtest/gtest.h>

#include <memory>

#include "../settings/test_strings.h"
#include "settings/macro_text.h"
#include "settings/record_defaults.h"
#include "test_support.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

using testing::MakeMacro;
using testing::SameBytes;

KeyEntry MacroKey(std::u16string_view name, int repeat, std::initializer_list<MacroEvent> events) {
    KeyEntry e;
    std::memset(&e, 0, sizeof e);
    e.functionKind = kKindMacro;
    e.functionGroup = kGroupMacro;
    e.macroIndex = -1;
    e.displayName.assign(name);
    e.macroRepeat = repeat;
    e.setMacroEventCount(uint16_t(events.size()));
    std::copy(events.begin(), events.end(), e.macroEvents);
    return e;
}

TEST(MacroTextTest, TrimAndCaseRules) {
    EXPECT_EQ(TrimWhiteSpace(u" \t M 1 \r\n\u3000"), u"M 1");
    EXPECT_EQ(TrimWhiteSpace(u"   "), u"");
    struct {
        std::u16string_view a, b;
        bool equal;
    } cases[] = {
        {u"copy", u"COPY", true},      {u"\u00e9t\u00e9", u"\u00c9T\u00c9", true},
        {u"\u0436", u"\u0416", true},  {u"\u03c9", u"\u03a9", true},
        {u"copy", u"copy ", false},    {u"a", u"b", false},
        {u"\u00d7", u"\u00f7", false},  // multiplication and division signs are not letters
    };
    for (const auto& c : cases) EXPECT_EQ(EqualsIgnoreCase(c.a, c.b), c.equal);
}

TEST(MacroLibraryTest, MacroNameExistsTrimsOnlyTheLibrarySide) {
    MacroLibrary lib;
    lib.Append(MakeMacro(u"  Fire Ball\t", 1, {}));
    EXPECT_TRUE(MacroNameExists(lib, u"fire ball"));
    EXPECT_TRUE(MacroNameExists(lib, u"FIRE BALL"));
    EXPECT_FALSE(MacroNameExists(lib, u" Fire Ball")) << "the text itself is not trimmed";
    EXPECT_FALSE(MacroNameExists(lib, u"Fire"));
    EXPECT_FALSE(MacroNameExists(MacroLibrary(), u""));
}

TEST(MacroLibraryTest, FindMacroForKeyFirstMatchWinsAndKeySideIsNotTrimmed) {
    MacroLibrary lib;
    lib.Append(MakeMacro(u"Other", 1, {}));
    lib.Append(MakeMacro(u" Jump ", 2, {{0x2C, 1, 5}}));
    lib.Append(MakeMacro(u"JUMP", 9, {}));  // only a hand-edited file has both
    MacroMatch m = FindMacroForKey(lib, MacroKey(u"jump", 2, {{0x2C, 1, 5}}));
    EXPECT_TRUE(m.found);
    EXPECT_EQ(m.index, 1);
    EXPECT_TRUE(m.identical);

    m = FindMacroForKey(lib, MacroKey(u"Jump ", 2, {{0x2C, 1, 5}}));
    EXPECT_FALSE(m.found);
    EXPECT_EQ(m.index, -1);
}

TEST(MacroLibraryTest, FindMacroForKeyIdenticalComparesCountRepeatAndUsedEvents) {
    MacroLibrary lib;
    tagElement macro = MakeMacro(u"M", 3, {{0x04, 1, 10}, {0x04, 2, 0}});
    macro.events[5] = {0x99, 1, 1};  // beyond eventCount: ignored
    lib.Append(macro);
    struct {
        const char* what;
        KeyEntry key;
        bool identical;
    } cases[] = {
        {"same", MacroKey(u"M", 3, {{0x04, 1, 10}, {0x04, 2, 0}}), true},
        {"repeat", MacroKey(u"M", 4, {{0x04, 1, 10}, {0x04, 2, 0}}), false},
        {"count", MacroKey(u"M", 3, {{0x04, 1, 10}}), false},
        {"code", MacroKey(u"M", 3, {{0x05, 1, 10}, {0x04, 2, 0}}), false},
        {"action", MacroKey(u"M", 3, {{0x04, 1, 10}, {0x04, 1, 0}}), false},
        {"delay high byte", MacroKey(u"M", 3, {{0x04, 1, 10 + 256}, {0x04, 2, 0}}), false},
    };
    for (auto& c : cases) {
        MacroMatch m = FindMacroForKey(lib, c.key);
        EXPECT_TRUE(m.found) << c.what;
        EXPECT_EQ(m.identical, c.identical) << c.what;
    }
}

class SyncTest : public ::testing::Test {
  protected:
    void SetUp() override {
        record_ = std::make_unique<SettingsRecord>();
        MakeDefaultRecord(*record_, testing::NumberedStrings());
        ClearFlags();
    }
    void ClearFlags() { std::memset(record_->keyChanged, 0, sizeof record_->keyChanged); }
    KeyEntry& key(int p, int k) { return record_->profiles[p].keys[k]; }
    std::unique_ptr<SettingsRecord> record_;
};

TEST_F(SyncTest, FoundMacroRefreshesTheCopyAndFlagsTheKey) {
    MacroLibrary lib;
    lib.Append(MakeMacro(u"Zero", 1, {}));
    lib.Append(MakeMacro(u" Combo ", 7, {{0x1E, 1, 30}, {0x1E, 2, 0}}));
    KeyEntry& k = key(2, 4);
    k = MacroKey(u"COMBO", 1, {{0x04, 1, 1}});
    k.displayName.units[20] = u'x';  // stale unit after the terminator
    k.macroIndex = 0;
    SyncKeyMacros(*record_, lib);

    EXPECT_EQ(k.displayName.str(), u" Combo ") << "the library's name as stored";
    EXPECT_EQ(k.displayName.units[20], 0) << "the whole name field is rewritten";
    EXPECT_EQ(k.macroEventCount(), 2);
    EXPECT_EQ(k.macroRepeat, 7);
    EXPECT_EQ(0, std::memcmp(k.macroEvents, lib[1].events, sizeof k.macroEvents));
    EXPECT_EQ(k.macroIndex, 0) << "positions are not renumbered; keys find macros by name";
    EXPECT_EQ(record_->keyChanged[2][4], 1);
    EXPECT_EQ(record_->keyChanged[2][3], 0) << "keys without a macro are not visited";
}

TEST_F(SyncTest, MissingMacroResetsToTheFactoryFunctionWithAnEmptyCaption) {
    MacroLibrary lib;
    lib.Append(MakeMacro(u"Kept", 1, {{0x07, 1, 0}}));
    key(0, 2) = MacroKey(u"Renamed away", 1, {{0x04, 1, 1}});
    key(4, 12) = MacroKey(u"Deleted", 1, {});
    key(1, 0) = MacroKey(u"Kept", 1, {{0x07, 1, 0}});
    SyncKeyMacros(*record_, lib);

    for (auto [p, k] : {std::pair{0, 2}, std::pair{4, 12}}) {
        const KeyEntry& e = key(p, k);
        const auto& row = programmableKeyDefaults[k];
        EXPECT_EQ(e.functionKind, row.functionKind);
        EXPECT_EQ(e.functionGroup, row.functionGroup);
        EXPECT_EQ(e.keyCode1, row.keyCode1);
        EXPECT_EQ(e.keyCode2, row.keyCode2);
        EXPECT_TRUE(e.displayName.empty()) << "not the key's default name";
        EXPECT_EQ(e.lastKeyIndex, 0);
        EXPECT_EQ(e.macroIndex, 0);
        EXPECT_EQ(record_->keyChanged[p][k], 1);
    }
    EXPECT_EQ(key(1, 0).functionKind, kKindMacro) << "a key of another macro keeps its copy";
}

TEST_F(SyncTest, DeletingAMacroKeepsLaterKeysFoundByName) {
    MacroLibrary lib;
    lib.Append(MakeMacro(u"A", 1, {}));
    lib.Append(MakeMacro(u"B", 2, {{0x05, 1, 0}}));
    key(0, 0) = MacroKey(u"A", 1, {});
    key(0, 1) = MacroKey(u"B", 2, {{0x05, 1, 0}});
    key(0, 1).macroIndex = 1;
    lib.Remove(0);
    SyncKeyMacros(*record_, lib);
    EXPECT_EQ(key(0, 0).functionKind, kKindKeys);
    EXPECT_EQ(key(0, 1).functionKind, kKindMacro);
    EXPECT_EQ(key(0, 1).displayName.str(), u"B");
    EXPECT_EQ(key(0, 1).macroIndex, 1);
}

TEST_F(SyncTest, EmptyCaptionOrOtherKindIsLeftAlone) {
    MacroLibrary lib;
    key(0, 5) = MacroKey(u"", 1, {{0x04, 1, 0}});
    key(0, 6) = MacroKey(u"X", 1, {});
    key(0, 6).functionKind = kKindKeys;
    const KeyEntry before5 = key(0, 5), before6 = key(0, 6);
    SyncKeyMacros(*record_, lib);
    EXPECT_EQ(0, std::memcmp(&key(0, 5), &before5, sizeof before5));
    EXPECT_EQ(0, std::memcmp(&key(0, 6), &before6, sizeof before6));
    EXPECT_EQ(record_->keyChanged[0][5] + record_->keyChanged[0][6], 0);
}

TEST_F(SyncTest, OutOfRangeEventCountFromAFileIsBoundedInTheKey) {
    MacroLibrary lib;
    tagElement m = MakeMacro(u"Long", 1, {});
    m.eventCount = 70000;
    lib.Append(m);
    key(0, 0) = MacroKey(u"Long", 1, {});
    SyncKeyMacros(*record_, lib);
    EXPECT_EQ(key(0, 0).macroEventCount(), kMacroEventCapacity);
}

class MergeTest : public testing::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        record_ = std::make_unique<SettingsRecord>();
        MakeDefaultRecord(*record_, testing::NumberedStrings());
    }
    KeyEntry& key(int p, int k) { return record_->profiles[p].keys[k]; }
    fs::path file() const { return dir_ / "sequence.dat"; }
    std::unique_ptr<SettingsRecord> record_;
};

TEST_F(MergeTest, KnownNameWithOtherEventsOverwritesTheLibraryMacroAndKeepsItsName) {
    MacroLibrary lib;
    lib.Append(MakeMacro(u"Zero", 1, {}));
    lib.Append(MakeMacro(u"Dash ", 1, {{0x04, 1, 0}}));
    key(3, 7) = MacroKey(u"dash", 5, {{0x2C, 1, 15}, {0x2C, 2, 0}});
    ASSERT_TRUE(MergeImportedMacros(*record_, lib, file()));
    ASSERT_EQ(lib.size(), 2u);
    EXPECT_EQ(lib[1].name.str(), u"Dash ");
    EXPECT_EQ(lib[1].eventCount, 2);
    EXPECT_EQ(lib[1].repeatCount, 5);
    EXPECT_EQ(0, std::memcmp(lib[1].events, key(3, 7).macroEvents, sizeof lib[1].events));
    EXPECT_EQ(key(3, 7).macroIndex, 1);

    MacroLibrary onDisk;
    LoadMacroLibrary(onDisk, file());
    ASSERT_EQ(onDisk.size(), 2u);
    EXPECT_TRUE(SameBytes(onDisk[1], lib[1])) << "the merge saves the library";
}

TEST_F(MergeTest, UnknownNamesAreAppendedAndTrailingBlanksMakeASecondMacro) {
    MacroLibrary lib;
    lib.Append(MakeMacro(u"Heal", 1, {{0x0B, 1, 0}}));
    key(0, 0) = MacroKey(u"Shield", 4, {{0x16, 1, 25}});
    key(1, 0) = MacroKey(u"Heal ", 1, {{0x0B, 1, 0}});
    key(1, 1) = MacroKey(u"Shield", 4, {{0x16, 1, 25}});  // the first import added it
    key(2, 0) = MacroKey(u"Ignored", 1, {});
    key(2, 0).functionGroup = kGroupCombination;  // kind 3 outside the macro group
    ASSERT_TRUE(MergeImportedMacros(*record_, lib, file()));

    ASSERT_EQ(lib.size(), 3u);
    EXPECT_EQ(lib[1].name.str(), u"Shield");
    EXPECT_EQ(lib[1].repeatCount, 4);
    EXPECT_EQ(lib[1].eventCount, 1);
    EXPECT_EQ(lib[1].events[0].delay, 25);
    EXPECT_EQ(lib[2].name.str(), u"Heal ");
    EXPECT_TRUE(MacroNameExists(lib, u"heal"));
    EXPECT_EQ(key(0, 0).macroIndex, 1);
    EXPECT_EQ(key(1, 0).macroIndex, 2);
    EXPECT_EQ(key(1, 1).macroIndex, 1);
    EXPECT_EQ(key(2, 0).macroIndex, -1);
}

TEST_F(MergeTest, IdenticalMacroIsOnlyPointedAt) {
    MacroLibrary lib;
    lib.Append(MakeMacro(u"Same", 2, {{0x04, 1, 3}}));
    const tagElement before = lib[0];
    key(4, 19) = MacroKey(u"SAME", 2, {{0x04, 1, 3}});
    key(4, 19).macroIndex = 42;
    ASSERT_TRUE(MergeImportedMacros(*record_, lib, file()));
    EXPECT_EQ(lib.size(), 1u);
    EXPECT_TRUE(SameBytes(lib[0], before));
    EXPECT_EQ(key(4, 19).macroIndex, 0);
}

TEST(MacroLibraryTest, AddMacroFromKeyBoundsTheEventCount) {
    MacroLibrary lib;
    KeyEntry k = MacroKey(u"Big", 1, {});
    k.setMacroEventCount(500);  // from a profile file: not validated
    for (auto& e : k.macroEvents) e = {0x04, 1, 1};
    AddMacroFromKey(lib, k);
    ASSERT_EQ(lib.size(), 1u);
    EXPECT_EQ(lib[0].eventCount, kMacroEventCapacity);
    EXPECT_EQ(lib[0].events[49].code, 0x04);
}

TEST(MacroLibraryTest, RecordsKeepTheirAddressWhileOthersAreAppended) {
    MacroLibrary lib;
    tagElement& first = lib.Append(MakeMacro(u"First", 1, {}));
    for (int i = 0; i < 100; ++i) lib.Append(EmptyMacro());
    EXPECT_EQ(&first, &lib[0]);
    MacroLibrary copy = lib;
    EXPECT_NE(&copy[0], &lib[0]);
    EXPECT_TRUE(SameBytes(copy[0], lib[0]));
}

}  // namespace
}  // namespace orvel
