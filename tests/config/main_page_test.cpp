// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>

#include "config/core/main_page_model.h"
#include "tests/config/config_fakes.h"

namespace orvel {
namespace {

class MainPageTest : public ::testing::Test, public testing::SessionFixture {
  protected:
    void SetUp() override { session.Start(); }
};

TEST_F(MainPageTest, KeyAssignmentWriteBackRule) {
    struct Case {
        const char* what;
        int key;
        uint8_t kind, group;
        uint16_t code1;
        bool accepted;
    } cases[] = {
        {"single key", 0, kKindKeys, kGroupSingleKey, 0x04, true},
        {"no code, not a macro", 0, kKindKeys, kGroupSingleKey, 0, false},
        {"media with no code", 7, kKindKeys, kGroupMedia, 0, false},
        {"macro with no code", 2, kKindMacro, kGroupMacro, 0, true},
        {"factory function of key 6", 5, kKindFactory, kGroupFactory, 0, true},
        {"factory function of key 20", 19, kKindFactory, kGroupFactory, 0, true},
        {"keys 1..5 have no code-less factory", 0, kKindFactory, kGroupFactory, 0, false},
    };
    for (const Case& c : cases) {
        testing::SessionFixture f;
        testing::AddMacro(f.macros.library(), u"New");
        ASSERT_TRUE(SaveMacroLibrary(f.macros.library(), f.macros.path));
        // A key of another profile that plays a lost macro shows whether the keys were synced.
        testing::MakeMacroKey(f.shared.block->profiles[2].keys[0], u"Gone");
        f.session.Start();
        f.dialogs.keyDialog = [&](KeyEntry& e, int k) {
            EXPECT_EQ(k, c.key);
            e.functionKind = c.kind;
            e.functionGroup = c.group;
            e.keyCode1 = c.code1;
            e.keyCode2 = 0;
            e.displayName.assign(u"New");
            return true;
        };
        f.session.ClickProgrammableKey(c.key);
        const KeyEntry& stored = f.session.edit().profiles[0].keys[c.key];
        EXPECT_EQ(stored.displayName.str() == u"New", c.accepted) << c.what;
        bool synced = f.session.edit().profiles[2].keys[0].functionKind != kKindMacro;
        EXPECT_EQ(synced, c.accepted) << c.what;
        EXPECT_EQ(f.session.edit().keyChanged[0][c.key], c.accepted ? 1 : 0) << c.what;
        EXPECT_EQ(f.view.keyRefreshes.size(), c.accepted ? 1u : 0u) << c.what;
    }
}

TEST_F(MainPageTest, EveryKeyTheSyncChangesIsRedrawn) {
    // Key 5 plays a macro that is gone: confirming key 0 resets it as well.
    SessionFixture f;
    testing::MakeMacroKey(f.shared.block->profiles[0].keys[5], u"Gone");
    f.session.Start();
    f.view.keyRefreshes.clear();
    f.dialogs.keyDialog = [](KeyEntry& e, int) {
        e.functionGroup = kGroupSingleKey;
        e.keyCode1 = 0x04;
        return true;
    };
    f.session.ClickProgrammableKey(0);
    EXPECT_EQ(f.session.edit().profiles[0].keys[5].functionKind, kKindFactory);
    std::vector<int> redrawn = f.view.keyRefreshes;
    std::sort(redrawn.begin(), redrawn.end());
    EXPECT_EQ(redrawn, (std::vector<int>{0, 5}));
}

TEST_F(MainPageTest, CancelledKeyDialogChangesNothing) {
    dialogs.keyDialog = [](KeyEntry& e, int) {
        e.keyCode1 = 0x04;
        return false;
    };
    session.ClickProgrammableKey(3);
    EXPECT_NE(session.edit().profiles[0].keys[3].keyCode1, 0x04);
}

TEST_F(MainPageTest, RemapBackToFactoryRestoresPicturesWhileFlagFollowsCommitted) {
    // Q and W: keys of the keyboard's matrix, which it can remap.
    const int q =
        int(std::find(factoryKeyMap.begin(), factoryKeyMap.end(), 0x14) - factoryKeyMap.begin());
    const int w =
        int(std::find(factoryKeyMap.begin(), factoryKeyMap.end(), 0x1A) - factoryKeyMap.begin());
    session.SelectProfile(2);
    session.editForTest().profiles[2].keyMap[q] = 0x04;
    session.editForTest().profiles[2].keyMap[w] = 0x05;
    session.ApplySettings(0);
    session.OnApplyDone();
    ASSERT_TRUE(session.mainPage().remapped[q]);

    dialogs.ordinaryDialog = [](uint8_t& code, int i) {
        EXPECT_EQ(code, 0x04);
        code = factoryKeyMap[i];
        return true;
    };
    session.ClickOrdinaryKey(q);
    EXPECT_FALSE(session.mainPage().remapped[q]);
    EXPECT_TRUE(session.mainPage().remapped[w]);
    EXPECT_EQ(view.ordinaryRefreshes, std::vector<int>{q});
    EXPECT_EQ(session.edit().keyMapChanged[2], 1) << "the committed copy still holds 0x04";

    // Back to what was committed: nothing left to send.
    dialogs.ordinaryDialog = [](uint8_t& code, int) { return code = 0x04, true; };
    session.ClickOrdinaryKey(q);
    EXPECT_EQ(session.edit().keyMapChanged[2], 0);
}

TEST_F(MainPageTest, AllZeroKeyMapShowsEveryKeyRemappedAndEmptyNamesEmptyCaptions) {
    tagPROFILE profile = session.edit().profiles[0];
    std::fill(std::begin(profile.keyMap), std::end(profile.keyMap), 0);
    for (auto& key : profile.keys) key.displayName.clear();
    profile.keys[4].displayName.assign(u"Five");
    MainPageView page = MakeMainPageView(profile);
    for (int i = 0; i < kOrdinaryKeyCount; ++i) EXPECT_TRUE(page.remapped[i]) << i;
    EXPECT_EQ(page.captions[0], u"");
    EXPECT_EQ(page.captions[4], u"Five");
}

TEST_F(MainPageTest, ProfileSwitchChangesCaptionsAndPicturesTogether) {
    session.editForTest().profiles[3].keys[0].displayName.assign(u"Other");
    session.editForTest().profiles[3].keyMap[50] = 0;
    MainPageView before = session.mainPage();
    session.SelectProfile(3);
    MainPageView after = session.mainPage();
    EXPECT_EQ(before.captions[0], u"S50");
    EXPECT_EQ(after.captions[0], u"Other");
    EXPECT_FALSE(before.remapped[50]);
    EXPECT_TRUE(after.remapped[50]);
}

TEST_F(MainPageTest, DialogResultGoesToTheProfileItWasOpenedFor) {
    dialogs.keyDialog = [&](KeyEntry& e, int) {
        shared.block->currentProfile = 4;
        session.OnSettingsChanged();  // the agent switched profiles while the dialog was open
        e.keyCode1 = 0x2C;
        return true;
    };
    session.ClickProgrammableKey(0);
    EXPECT_EQ(session.edit().profiles[0].keys[0].keyCode1, 0x2C);
    EXPECT_NE(session.edit().profiles[4].keys[0].keyCode1, 0x2C);
}

}  // namespace
}  // namespace orvel
