// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "settings/change_flags.h"
#include "settings/record_defaults.h"

namespace orvel {
namespace {

struct Records {
    SettingsRecord committed;
    SettingsRecord edit;
};

// Both copies start as the same default record, flags clear.
std::unique_ptr<Records> MakeRecords() {
    auto r = std::make_unique<Records>();
    MakeDefaultRecord(r->committed, NoLanguageStrings());
    r->edit = r->committed;
    return r;
}

int SumFlags(const SettingsRecord& r) {
    // Every flag of the header lives between keyChanged and the profiles.
    const int32_t* f = r.keyChanged[0];
    int n = int((offsetof(SettingsRecord, profiles) - offsetof(SettingsRecord, keyChanged)) / 4);
    int sum = 0;
    for (int i = 0; i < n; ++i) sum += f[i];
    return sum;
}

struct EditCase {
    const char* what;
    std::function<void(SettingsRecord&)> edit;
    std::function<int(const SettingsRecord&)> flag;  // the one flag the edit must raise
};

TEST(ComputeChangeFlags, EachEditRaisesExactlyItsFlag) {
    const EditCase cases[] = {
        {"current profile", [](auto& e) { e.currentProfile = 3; },
         [](auto& e) { return e.profileSwitched; }},
        {"key 7 of profile 2", [](auto& e) { e.profiles[2].keys[7].keyCode1 = 0x04; },
         [](auto& e) { return e.keyChanged[2][7]; }},
        {"reserved tail of a key entry", [](auto& e) { e.profiles[0].keys[0].reserved428[5] = 1; },
         [](auto& e) { return e.keyChanged[0][0]; }},
        {"key map", [](auto& e) { e.profiles[4].keyMap[50] = 0x68; },
         [](auto& e) { return e.keyMapChanged[4]; }},
        {"block B", [](auto& e) { e.profiles[1].stateBlockB[23] = 9; },
         [](auto& e) { return e.blockBChanged[1]; }},
        {"device setting 2000", [](auto& e) { e.profiles[3].deviceSetting2000 = 5; },
         [](auto& e) { return e.settingsChanged[3]; }},
        {"device setting 9000", [](auto& e) { e.profiles[3].deviceSetting9000() = 5; },
         [](auto& e) { return e.settingsChanged[3]; }},
        {"state tail", [](auto& e) { e.profiles[0].stateTail[19] = 1; },
         [](auto& e) { return e.settingsChanged[0]; }},
        {"state blocks", [](auto& e) { e.profiles[0].stateBlocks[5][31] = 1; },
         [](auto& e) { return e.settingsChanged[0]; }},
        {"state pair", [](auto& e) { e.profiles[2].statePair[1] = 1; },
         [](auto& e) { return e.pairChanged[2]; }},
        {"state word", [](auto& e) { e.profiles[4].stateWord = 1; },
         [](auto& e) { return e.stateWordChanged; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = MakeRecords();
        c.edit(r->edit);
        ComputeChangeFlags(r->committed, r->edit);
        EXPECT_EQ(c.flag(r->edit), 1);
        EXPECT_EQ(SumFlags(r->edit), 1);
    }
}

TEST(ComputeChangeFlags, FieldsOutsideDetectionRaiseNothing) {
    const std::function<void(SettingsRecord&)> edits[] = {
        [](auto& e) { e.profiles[0].profileName.assign(u"Racing"); },
        [](auto& e) { e.profiles[1].linkedProgram.assign(u"/usr/bin/game"); },
        [](auto& e) { e.profiles[2].stateWords[3] = 77; },
        [](auto& e) { e.profiles[3].stateFlag = 0; },
        [](auto& e) { e.profiles[4].reserved1500[0] = 1; },
        [](auto& e) { e.reservedA = 9; },
    };
    for (const auto& edit : edits) {
        auto r = MakeRecords();
        edit(r->edit);
        ComputeChangeFlags(r->committed, r->edit);
        EXPECT_EQ(SumFlags(r->edit), 0);
    }
}

TEST(ComputeChangeFlags, IdenticalRecordsClearComputedFlagsButKeepImported) {
    auto r = MakeRecords();
    MarkAllChanged(r->edit);
    r->edit.importedProfile[2] = 1;
    r->edit.stateWordChanged = 1;
    ComputeChangeFlags(r->committed, r->edit);
    EXPECT_EQ(r->edit.importedProfile[2], 1);
    EXPECT_EQ(SumFlags(r->edit), 1);
}

TEST(ChangeFlags, ClearKeepsStateWordChanged) {
    auto r = MakeRecords();
    MarkAllChanged(r->edit);
    r->edit.importedProfile[0] = 1;
    r->edit.stateWordChanged = 1;
    ClearChangeFlags(r->edit);
    EXPECT_EQ(r->edit.stateWordChanged, 1);
    EXPECT_EQ(SumFlags(r->edit), 1);
}

TEST(ChangeFlags, MarkOperationsSetTheirFlags) {
    auto r = MakeRecords();
    MarkAllChanged(r->edit);
    // 150 key flags, 5 x 5 per-profile flags, profileSwitched; not imported or stateWord.
    EXPECT_EQ(SumFlags(r->edit), 150 + 25 + 1);

    auto p = MakeRecords();
    MarkProfileChanged(p->edit, 3);
    EXPECT_EQ(SumFlags(p->edit), 30 + 5 + 1);
    EXPECT_EQ(p->edit.keyChanged[3][29], 1);
    EXPECT_EQ(p->edit.spareChanged[3], 1);

    auto i = MakeRecords();
    MarkImportedProfile(i->edit, 1);
    EXPECT_EQ(SumFlags(i->edit), 20 + 4);
    EXPECT_EQ(i->edit.keyChanged[1][20], 0);
    EXPECT_EQ(i->edit.importedProfile[1], 1);
    EXPECT_EQ(i->edit.profileSwitched, 0);

    // A current profile from a damaged file names no profile: nothing is marked, nothing
    // outside the flags is touched.
    auto bad = MakeRecords();
    for (int index : {-1, 5, 1000}) {
        MarkProfileChanged(bad->edit, index);
        MarkImportedProfile(bad->edit, index);
    }
    EXPECT_EQ(std::memcmp(&bad->edit, &bad->committed, sizeof(SettingsRecord)), 0);
}

}  // namespace
}  // namespace orvel
