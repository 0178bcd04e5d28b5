// SPDX-License-Identifier: MIT
#include "settings/change_flags.h"

#include <cstring>

namespace orvel {
namespace {

template <typename T>
bool Differs(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) != 0;
}

bool SettingsDiffer(const tagPROFILE& c, const tagPROFILE& e) {
    // stateWords[3] is outside change detection; the other eight words are in.
    for (int i = 0; i < 9; ++i) {
        if (i != 3 && c.stateWords[i] != e.stateWords[i]) return true;
    }
    return Differs(c.stateBlocks, e.stateBlocks) || c.deviceSetting2000 != e.deviceSetting2000 ||
           Differs(c.stateTail, e.stateTail);
}

// Callers pass currentProfile, which comes from a record nobody validates.
bool IsProfileIndex(int p) {
    return p >= 0 && p < kProfileCount;
}

}  // namespace

void ComputeChangeFlags(const SettingsRecord& committed, SettingsRecord& edit) {
    edit.profileSwitched = committed.currentProfile != edit.currentProfile;
    int stateWordChanged = 0;
    for (int p = 0; p < kProfileCount; ++p) {
        const tagPROFILE& c = committed.profiles[p];
        const tagPROFILE& e = edit.profiles[p];
        for (int k = 0; k < kKeyFlagSlots; ++k) {
            edit.keyChanged[p][k] = k < kProgrammableKeyCount && Differs(c.keys[k], e.keys[k]);
        }
        edit.keyMapChanged[p] = Differs(c.keyMap, e.keyMap);
        edit.blockBChanged[p] = Differs(c.stateBlockB, e.stateBlockB);
        edit.settingsChanged[p] = SettingsDiffer(c, e);
        edit.pairChanged[p] = Differs(c.statePair, e.statePair);
        edit.spareChanged[p] = 0;
        if (c.stateWord != e.stateWord) stateWordChanged = 1;
    }
    edit.stateWordChanged = stateWordChanged;
}

void ClearChangeFlags(SettingsRecord& r) {
    std::memset(r.keyChanged, 0, sizeof r.keyChanged);
    std::memset(r.settingsChanged, 0, sizeof r.settingsChanged);
    r.profileSwitched = 0;
    std::memset(r.keyMapChanged, 0, sizeof r.keyMapChanged);
    std::memset(r.blockBChanged, 0, sizeof r.blockBChanged);
    std::memset(r.importedProfile, 0, sizeof r.importedProfile);
    std::memset(r.spareChanged, 0, sizeof r.spareChanged);
    std::memset(r.pairChanged, 0, sizeof r.pairChanged);
}

void MarkAllChanged(SettingsRecord& r) {
    for (int p = 0; p < kProfileCount; ++p) {
        for (auto& f : r.keyChanged[p]) f = 1;
        r.settingsChanged[p] = r.keyMapChanged[p] = r.blockBChanged[p] = 1;
        r.spareChanged[p] = r.pairChanged[p] = 1;
    }
    r.profileSwitched = 1;
}

void MarkProfileChanged(SettingsRecord& r, int p) {
    if (!IsProfileIndex(p)) return;
    for (auto& f : r.keyChanged[p]) f = 1;
    r.settingsChanged[p] = r.keyMapChanged[p] = r.blockBChanged[p] = 1;
    r.spareChanged[p] = r.pairChanged[p] = 1;
    r.profileSwitched = 1;
}

void MarkImportedProfile(SettingsRecord& r, int p) {
    if (!IsProfileIndex(p)) return;
    for (int k = 0; k < kProgrammableKeyCount; ++k) r.keyChanged[p][k] = 1;
    r.settingsChanged[p] = r.keyMapChanged[p] = r.blockBChanged[p] = 1;
    r.importedProfile[p] = 1;
}

}  // namespace orvel
